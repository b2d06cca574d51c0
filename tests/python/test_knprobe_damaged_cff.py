"""knprobe over damaged CFF fonts: every CFF font of the fixtures (tables laid out byte by byte by
fixtures_cff.py, sound and damaged, name-keyed and CID-keyed) and every CFF font a fuzz run or a report
found (fuzz/reproducers/draw_text/cff-*), drawn into PDFs by draw-text and by a proof's export. Cairo
read such tables trusting them and ended the program (a Top DICT without a Private DICT, a charstring
whose stray hint masks hid a subroutine call). Every run must end with a PDF that poppler reads and
renders, with the text in an embedded font when the table is sound and drawn as outlines otherwise,
the console saying why; or the font left out with the reason. knprobe is CI's sanitizer build, so
any report of the sanitizers fails the test."""
import json
import subprocess

import pytest

from conftest import BUILD, ROOT
from pdf_ink import Raster
from test_knprobe_robustness import clean, run_knprobe

FONTS = sorted((BUILD / "fixtures" / "damaged").glob("cff-*.otf"))
REPRODUCERS = sorted((ROOT / "fuzz" / "reproducers" / "draw_text").glob("cff-*"))
TEXT = "Hamburgefonstiv ABC abc fi \u00e1"
OUTLINES = "its glyphs are drawn as outlines, not embedded"
# The mutants whose damage HarfBuzz's rewrite mends: the drawing copy's table is sound and embedded.
MENDED = {"top-operands-left", "private-operands-left"}
# The mutants left out when the font is opened: no CharStrings INDEX to count the glyphs of.
LEFT_OUT = {"top-without-charstrings": "the CFF table's glyphs cannot be read"}


def cases():
    found = []
    for path in FONTS:
        name = path.stem[len("cff-"):]
        outcome = ("embedded" if name.endswith("sound") or name in MENDED else
                   "left out" if name in LEFT_OUT else "outlines")
        found.append(pytest.param("damaged/" + path.name, None, outcome, id=name))
    found += [pytest.param(None, path, "outlines", id=path.name) for path in REPRODUCERS]
    return found


def font_and_text(fixtures, tmp_path, fixture, reproducer):
    """The font file and the text of a case: a fixture with the test's text, or a draw_text fuzz input
    (one byte of text length, the text, the font) with its own."""
    if fixture:
        return fixtures / fixture, TEXT
    data = reproducer.read_bytes()
    font = tmp_path / "font.otf"
    font.write_bytes(data[1 + data[0]:])
    return font, data[1:1 + data[0]].decode("utf-8", "replace") or TEXT


def embedded_fonts(pdf):
    listed = subprocess.run(["pdffonts", str(pdf)], capture_output=True, text=True)
    assert listed.returncode == 0, listed.stderr
    return listed.stdout.splitlines()[2:]


def assert_drawn(pdf, outcome, stderr, tmp_path):
    """The PDF reads, its text shows ink, and its fonts are embedded exactly when the table is sound."""
    fonts = embedded_fonts(pdf)
    if outcome == "embedded":
        assert fonts and all(" yes yes " in line for line in fonts), fonts
        assert OUTLINES not in stderr, stderr
    else:
        assert fonts == [], fonts
        assert OUTLINES in stderr and "table is damaged" in stderr, stderr
    assert Raster(pdf, 1, tmp_path).ink() > 0


@pytest.mark.parametrize("fixture, reproducer, outcome", cases())
def test_draw_text_of_a_damaged_cff_font_draws_or_says_why(fixtures, tmp_path, fixture, reproducer, outcome):
    font, text = font_and_text(fixtures, tmp_path, fixture, reproducer)
    pdf = tmp_path / "out.pdf"
    result = clean(run_knprobe(["draw-text", "--font", font, "--", text, pdf]))
    if outcome == "left out":
        assert result.returncode == 1 and not pdf.exists()
        assert LEFT_OUT[fixture[len("damaged/cff-"):-len(".otf")]] in result.stderr, result.stderr
        return
    assert result.returncode == 0, result.stderr
    assert_drawn(pdf, outcome, result.stderr, tmp_path)


@pytest.mark.parametrize("fixture, reproducer, outcome", [
    case for case in cases() if case.id in ("top-without-private", "cid-fd-without-private", "stray-hintmask-callsubr",
                                            "stems-after-hintmask", "cid-sound") or case.id.startswith("cff-")])
def test_a_proof_export_with_a_damaged_cff_font_draws_or_says_why(fixtures, tmp_path, fixture, reproducer, outcome):
    font, text = font_and_text(fixtures, tmp_path, fixture, reproducer)
    proof = tmp_path / "p.knproof"
    proof.write_text(json.dumps({
        "info": {"version": "5.3.1"},
        "sections": [{"active": True, "name": "Simple", "layout": "simple", "design": {},
                      "content": {"recipe": {"textInput": text}}}],
        "settings": {"units": {"layout": "pt", "typography": "pt"}, "pageSize": {"width": 792, "height": 612}},
        "fonts": {"default": 0, "styles": [{"active": True, "filePath": str(font)}]}}))
    home = tmp_path / "home"
    (home / "config").mkdir(parents=True)
    result = clean(run_knprobe(["export", proof, tmp_path / "out"],
                               {"HOME": str(home), "XDG_CONFIG_HOME": str(home / "config")}))
    assert result.returncode == 0, result.stderr
    assert json.loads(result.stdout)["status"] == "completedSuccessfully", result.stdout
    pdfs = sorted((tmp_path / "out").glob("*.pdf"))
    assert len(pdfs) == 1, pdfs
    assert_drawn(pdfs[0], outcome, result.stderr, tmp_path)
