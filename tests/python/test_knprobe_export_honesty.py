"""Exports that must show what the proof asks for, or say where they could not: named instances of
variable fonts at their weights in both engines, measured by the ink of each row of the PDF."""
import json
import pathlib

import pytest
from fontTools.ttLib import TTFont

from conftest import isolatedProbe, machine_font, ok
from pdf_ink import Raster, page_count, row_ink

INTER = pathlib.Path("/usr/share/fonts/truetype/inter-vf/Inter.var.ttf")
SAMPLE = "HoHo"


def write_proof(path, sections, styles, multiple=False):
    proof = {"info": {"version": "5.3.1"}, "sections": sections,
             "settings": {"units": {"layout": "pt", "typography": "pt"}, "pageSize": {"width": 612, "height": 792},
                          "labels": {"fontSize": 9, "font": "DejaVuSans", "currentFont": False},
                          "exportedFiles": {"fileName": "Font Proof", "multiplePDFs": multiple}},
             "fonts": {"default": 0, "styles": styles}}
    path.write_text(json.dumps(proof))
    return path


def section(name, layout, text, design=None):
    return {"active": True, "name": name, "layout": layout, "design": design or {},
            "content": {"recipe": {"textInput": text}}}


def instances(path, names):
    return [{"active": True, "filePath": str(path), "namedInstance": name} for name in names]


def export_both(tmp_path, proof):
    """The PDFs of the proof through the application's engine and the proof engine."""
    probe = isolatedProbe(tmp_path / "home")
    pdfs = {}
    for engine in ("app", "python"):
        result = ok(probe("export", proof, tmp_path / engine, "--engine", engine))
        assert result["status"] == "completedSuccessfully", result
        pdfs[engine] = [pathlib.Path(p) for p in result["exportedFiles"]]
    return pdfs


def assert_same_weights(app_rows, python_rows):
    assert len(app_rows) == len(python_rows) and app_rows, (app_rows, python_rows)
    for app, python in zip(app_rows, python_rows):
        assert python == pytest.approx(app, rel=0.12), (app_rows, python_rows)


def bold_first_copy(source, target):
    """The variable font with its named instances reordered so that the first is not the default."""
    font = TTFont(str(source))
    font["fvar"].instances.sort(key=lambda instance: -instance.coordinates["wght"])
    font.save(str(target))
    return target


def variable_fonts(fixtures):
    # Ink per word box height: every instance's box is the font's own ascender to descender, so the
    # fixture's Bold shows 1.24 times the Regular's ink.
    return [(fixtures / "kn-variable.ttf", ["Regular", "Bold", "SemiBold Condensed"], 1.2),
            (machine_font(INTER), ["Regular", "Bold", "Black", "Thin"], 1.3)]


def test_named_instances_of_a_style_comparison_keep_their_weights(tmp_path, fixtures):
    for number, (font, names, bolder) in enumerate(variable_fonts(fixtures)):
        folder = tmp_path / str(number)
        folder.mkdir()
        proof = write_proof(folder / "styles.knproof", [section("Styles", "styleComparison", SAMPLE)],
                            instances(font, names))
        pdfs = export_both(folder, proof)
        rows = {engine: row_ink(files[0], 1, SAMPLE, folder) for engine, files in pdfs.items()}
        assert_same_weights(rows["app"], rows["python"])
        regular, bold = rows["python"][0], rows["python"][1]
        assert bold > regular * bolder, rows


def test_each_instance_of_its_own_pdf_and_the_default_without_an_instance(tmp_path, fixtures):
    bold_first = bold_first_copy(fixtures / "kn-variable.ttf", tmp_path / "bold-first.ttf")
    styles = instances(fixtures / "kn-variable.ttf", ["Regular", "Bold"]) + [{"active": True, "filePath": str(bold_first)}]
    proof = write_proof(tmp_path / "own.knproof", [section("Plain", "simple", SAMPLE, {"fontSize": 60})], styles,
                        multiple=True)
    pdfs = export_both(tmp_path, proof)
    assert [page_count(pdf) for pdf in pdfs["python"]] == [page_count(pdf) for pdf in pdfs["app"]]
    rows = {engine: [row_ink(pdf, 1, SAMPLE, tmp_path)[0] for pdf in files] for engine, files in pdfs.items()}
    assert_same_weights(rows["app"], rows["python"])
    regular, bold, default = rows["python"]
    assert bold > regular * 1.2 and default == pytest.approx(regular, rel=0.05), rows


def write_pdf(path, bar_widths, width=200, height=100):
    """A PDF of one page a bar width: each page a black bar of that width and the page's height less
    20 pt, on a page of the size given."""
    objects = ["<< /Type /Catalog /Pages 2 0 R >>",
               "<< /Type /Pages /Kids [%s] /Count %d >>" % (" ".join("%d 0 R" % (3 + 2 * i) for i in range(len(bar_widths))),
                                                            len(bar_widths))]
    for i, bar in enumerate(bar_widths):
        content = "0 0 0 rg 10 10 %d %d re f" % (bar, height - 20)
        objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %d %d] /Contents %d 0 R >>" % (width, height, 4 + 2 * i))
        objects.append("<< /Length %d >>\nstream\n%s\nendstream" % (len(content), content))
    data, offsets = b"%PDF-1.4\n", []
    for number, body in enumerate(objects, 1):
        offsets.append(len(data))
        data += b"%d 0 obj\n%s\nendobj\n" % (number, body.encode())
    xref = len(data)
    data += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    data += b"".join(b"%010d 00000 n \n" % offset for offset in offsets)
    data += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    path.write_bytes(data)
    return path


def image_section(path):
    return {"active": True, "name": "Picture", "layout": "image", "design": {},
            "content": {"image": {"file": str(path), "pages": "all"}}}


def test_image_sections_of_one_page_and_ten_page_pdfs_show_every_page(tmp_path):
    from test_knprobe_preview import darkPixels

    dejavu = [{"active": True, "filePath": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}]
    cases = {"one": [180], "ten": [18 * (k + 1) for k in range(10)]}
    for name, bars in cases.items():
        folder = tmp_path / name
        folder.mkdir()
        proof = write_proof(folder / "image.knproof", [image_section(write_pdf(folder / "picture.pdf", bars))], dejavu)
        pdfs = export_both(folder, proof)
        for engine, files in pdfs.items():
            pdf = files[0]
            assert page_count(pdf) == len(bars), engine
            # The header takes a little ink; every page shows its bar, the wider the more ink.
            ink = [Raster(pdf, page, folder).ink() for page in range(1, len(bars) + 1)]
            assert all(value > 2000 for value in ink), (name, engine, ink)
            assert ink == sorted(ink) and len(set(ink)) == len(ink), (name, engine, ink)
        # The live preview of the section draws the first page too.
        probe = isolatedProbe(folder / "home")
        png = folder / "preview.png"
        ok(probe("preview", proof, "--section", "0", "--page", "0", str(png)))
        dark, _ = darkPixels(png)
        assert dark > 1000, (name, dark)


def test_what_a_proof_leaves_out_is_said_by_both_engines(tmp_path, fixtures):
    """A style comparison beside a font without the text's characters, characters a font cannot
    show, and an image section whose file is missing: each engine says what it left out."""
    static = str(fixtures / "kn-static.ttf")  # A H f i o x: of "Hello" only "H" and "o"
    dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
    styles = [{"active": True, "filePath": dejavu}, {"active": True, "filePath": static}]
    proof = write_proof(tmp_path / "left-out.knproof", [
        section("Plain", "simple", "Hello"),
        section("Scripts", "styleComparison", "ell"),
        image_section(tmp_path / "nowhere.png"),
    ], styles[::-1])
    probe = isolatedProbe(tmp_path / "home")
    app = ok(probe("export", proof, tmp_path / "app", "--engine", "app"))
    assert app["status"] == "completedSuccessfully"
    notes = app["leftOut"]
    assert any(n.startswith("Section \u201cPlain\u201d: characters the font Kerniva Static") and n.endswith(": e l")
               for n in notes), notes
    assert any(n.startswith("Section \u201cScripts\u201d: the font Kerniva Static") and n.endswith("; its row is blank.")
               for n in notes), notes
    assert "Section \u201cPicture\u201d: the image file \u201cnowhere.png\u201d is missing; the section is left out." in notes
    assert not any("DejaVu" in n for n in notes), notes

    python = ok(probe("export", proof, tmp_path / "python", "--engine", "python"))
    result = python["results"][0]
    assert result["type"] == {"success": {}}
    assert sorted(result["removedGlyphs"][0]["missingCharacters"]) == [ord("e"), ord("l")]
    assert any(e.startswith("Scripts: The font Kerniva Static") and e.endswith("; its row is blank.")
               for e in result["sectionGenerationErrors"]), result
    assert "Picture: The image file \u201cnowhere.png\u201d is missing; the section is left out." in result["sectionGenerationErrors"]
    # The section takes no page in either engine: the comparison's and the plain section's pages only.
    assert page_count(app["exportedFiles"][0]) == page_count(python["exportedFiles"][0]) == 2
    # A default font whose file gives no font: no PDF in a substitute font; the export fails and
    # names the file.
    damaged = write_proof(tmp_path / "damaged.knproof", [section("Plain", "simple", "Hello")],
                          [{"active": True, "filePath": str(fixtures / "kn-not-a-font.ttf")}])
    failed = probe("export", damaged, tmp_path / "damaged", "--engine", "app")
    assert failed.returncode == 1
    assert "The font file \u201ckn-not-a-font.ttf\u201d cannot be read as a font." in failed.stderr
    assert not list((tmp_path / "damaged").glob("**/*.pdf"))
