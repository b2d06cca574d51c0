"""Fonts named and read truthfully by both engines: a variable font file without axis values under its
default's names, files that do not read as fonts left out and said, and labels in the project's one
default label font when the chosen one is not installed."""
import json
import pathlib
import subprocess

from conftest import isolatedProbe, ok
from pdf_ink import text

ENGINES = ("app", "python")


def write_proof(path, sections, styles, labels_font="DejaVuSans"):
    proof = {"info": {"version": "5.3.1"}, "sections": sections,
             "settings": {"units": {"layout": "pt", "typography": "pt"}, "pageSize": {"width": 612, "height": 792},
                          "labels": {"fontSize": 9, "font": labels_font, "currentFont": False},
                          "exportedFiles": {"fileName": "Font Proof", "multiplePDFs": False}},
             "fonts": {"default": 0, "styles": styles}}
    path.write_text(json.dumps(proof))
    return path


def section(name, layout, text_input):
    return {"active": True, "name": name, "layout": layout, "design": {}, "content": {"recipe": {"textInput": text_input}}}


def font(path, **keys):
    return dict({"active": True, "filePath": str(path)}, **keys)


def pdf_fonts(pdf):
    listing = subprocess.run(["pdffonts", str(pdf)], capture_output=True, text=True, check=True).stdout
    return listing.splitlines()[2:]


def test_a_variable_font_is_named_by_what_it_draws_in_both_engines(tmp_path, fixtures):
    """The fixture's first named instance is Thin, its default Regular: without axis values it is
    "Regular"; with axis values it is named by the instance there, or "Custom"."""
    thin_first = fixtures / "kn-variable-thin-first.ttf"
    cases = [
        ("default", {}, "Kerniva Variable Regular"),
        ("instance", {"namedInstance": "Bold"}, "Kerniva Variable Bold"),
        ("at an instance", {"axisValues": "wght 100"}, "Kerniva Variable Thin"),
        ("between instances", {"axisValues": "wght 250"}, "Kerniva Variable Custom"),
    ]
    probe = isolatedProbe(tmp_path / "home")
    for number, (what, keys, name) in enumerate(cases):
        folder = tmp_path / str(number)
        folder.mkdir()
        proof = write_proof(folder / "p.knproof", [section("Plain", "simple", "Hamburg")], [font(thin_first, **keys)])
        for engine in ENGINES:
            result = ok(probe("export", proof, folder / engine, "--engine", engine))
            assert result["status"] == "completedSuccessfully", (what, engine, result)
            printed = " ".join(text(result["exportedFiles"][0]).split())
            assert name in printed, (what, engine, printed)
            if what != "at an instance":
                assert "Thin" not in printed, (what, engine, printed)


def truncated_copy(source, target, fraction=0.4):
    data = pathlib.Path(source).read_bytes()
    target.write_bytes(data[:int(len(data) * fraction)])
    return target


def test_files_that_are_no_fonts_are_left_out_and_said_by_both_engines(tmp_path, fixtures):
    """A text file named as a font and a truncated font, beside a sound font: neither is drawn (in
    any font), and each engine names them and why."""
    garbage = tmp_path / "garbage.ttf"
    garbage.write_text("This is not a font, only some text.\n")
    cut = truncated_copy(fixtures / "kn-static.ttf", tmp_path / "Cut.ttf")
    styles = [font(fixtures / "kn-static.ttf"), font(garbage), font(cut)]
    proof = write_proof(tmp_path / "p.knproof", [section("Plain", "simple", "Hoi"), section("Styles", "styleComparison", "Hoi")],
                        styles)
    probe = isolatedProbe(tmp_path / "home")
    expected_garbage = "The font file \u201cgarbage.ttf\u201d: not a font file; the font is left out of the proof."
    expected_cut = "The font file \u201cCut.ttf\u201d: the font file is damaged: the "
    for engine in ENGINES:
        result = ok(probe("export", proof, tmp_path / engine, "--engine", engine))
        assert result["status"] == "completedSuccessfully", result
        notes = result["leftOut"] if engine == "app" else result["results"][0]["sectionGenerationErrors"]
        assert expected_garbage in notes, (engine, notes)
        assert any(n.startswith(expected_cut) and n.endswith("table runs past the end of the file; the font is left out "
                                                               "of the proof.") for n in notes), (engine, notes)
        pdf = result["exportedFiles"][0]
        printed = text(pdf)
        assert "garbage" not in printed and "Cut" not in printed and "(2)" not in printed, (engine, printed)
        # Only the sound font and the label font are in the PDF: nothing set in a substitute.
        assert all("KernivaStatic" in line or "DejaVuSans" in line for line in pdf_fonts(pdf)), (engine, pdf_fonts(pdf))

    # The default font alone damaged: no PDF at all, and the reason is given.
    alone = write_proof(tmp_path / "alone.knproof", [section("Plain", "simple", "Hoi")], [font(cut)])
    for engine in ENGINES:
        failed = probe("export", alone, tmp_path / ("alone-" + engine), "--engine", engine)
        assert failed.returncode == 1, failed.stderr
        answer = json.loads(failed.stdout)
        notes = answer["leftOut"] if engine == "app" else answer["results"][0]["sectionGenerationErrors"]
        assert any(n.startswith(expected_cut) for n in notes), (engine, answer)
        assert not list((tmp_path / ("alone-" + engine)).glob("**/*.pdf"))


def test_labels_not_installed_are_set_in_the_default_label_font_whatever_fontconfig_prefers(tmp_path, fixtures):
    """A fontconfig setup with preferences of its own (a fixture font first): a label font that is
    not installed is replaced by DejaVu Sans in both engines, not by fontconfig's best match."""
    conf = tmp_path / "fonts.conf"
    conf.write_text("""<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <dir>%s</dir>
  <cachedir>%s</cachedir>
  <alias binding="strong"><family>sans-serif</family><prefer><family>Kerniva Static</family></prefer></alias>
  <match target="pattern"><edit name="family" mode="prepend" binding="strong"><string>Kerniva Static</string></edit></match>
</fontconfig>
""" % (tmp_path / "fontdir", tmp_path / "cache"))
    (tmp_path / "fontdir").mkdir()
    (tmp_path / "fontdir" / "kn-static.ttf").write_bytes((fixtures / "kn-static.ttf").read_bytes())
    proof = write_proof(tmp_path / "p.knproof", [section("Plain", "simple", "Hamburg")],
                        [font("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf")], labels_font="AvenirNext-Regular")
    probe = isolatedProbe(tmp_path / "home")
    for engine in ENGINES:
        result = ok(probe("export", proof, tmp_path / engine, "--engine", engine, extra_env={"FONTCONFIG_FILE": str(conf)}))
        assert result["status"] == "completedSuccessfully", result
        fonts = pdf_fonts(result["exportedFiles"][0])
        assert any("DejaVuSans" in line and "Serif" not in line for line in fonts), (engine, fonts)
        assert not any("KernivaStatic" in line for line in fonts), (engine, fonts)
