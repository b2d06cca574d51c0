"""Proofs whose content cannot all be drawn: a linked document or image that cannot be read, a
waterfall row or a columns text that no page can hold, a font of colour bitmap glyphs. Each engine
draws the rest and says what it left out, checked in the PDF itself (its text and its ink)."""
import json
import pathlib

from conftest import isolatedProbe, machine_font, ok
from pdf_ink import Raster, page_count, text, words

DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
EMOJI = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"


def write_proof(path, sections, styles=None):
    styles = styles or [{"active": True, "filePath": DEJAVU}]
    path.write_text(json.dumps({
        "info": {"version": "5.3.1"}, "sections": sections,
        "settings": {"units": {"layout": "pt", "typography": "pt"}, "pageSize": {"width": 612, "height": 792},
                     "labels": {"fontSize": 9, "font": "DejaVuSans", "currentFont": False},
                     "exportedFiles": {"fileName": "Font Proof"}},
        "fonts": {"default": 0, "styles": styles}}))
    return path


def section(name, layout, content, design=None):
    return {"active": True, "name": name, "layout": layout, "design": design or {}, "content": content}


def typed(text):
    return {"recipe": {"textInput": text}}


def document(path):
    return {"recipe": {"document": {"file": str(path)}}}


def export(probe, proof, folder, engine):
    result = ok(probe("export", proof, folder, "--engine", engine))
    assert result["status"] == "completedSuccessfully", result
    return result, pathlib.Path(result["exportedFiles"][0])


def engine_notes(result):
    return result["results"][0]["sectionGenerationErrors"]


def test_sections_whose_linked_file_cannot_be_read_are_named_and_the_rest_is_drawn(tmp_path):
    (tmp_path / "docs").mkdir()
    broken = tmp_path / "docs" / "broken.docx"
    broken.write_bytes(b"PK\x03\x04 not really a Word document")
    proof = write_proof(tmp_path / "p.knproof", [
        section("Before", "simple", typed("Hamburg")),
        section("Moved", "simple", document(tmp_path / "docs" / "moved.txt")),
        # A relative path that resolves nowhere beside the proof.
        section("Relative", "simple", {"recipe": {"document": {"file": "docs/renamed.txt"}}}),
        section("Broken", "simple", document(broken)),
        section("Picture", "image", {"image": {"file": str(tmp_path / "gone.png"), "pages": "all"}}),
        section("After", "simple", typed("Quartz")),
    ])
    probe = isolatedProbe(tmp_path / "home")
    app, pdf = export(probe, proof, tmp_path / "app", "app")
    assert app["leftOut"] == [
        "Section \u201cMoved\u201d: the document \u201cmoved.txt\u201d is missing; the section is left out.",
        "Section \u201cRelative\u201d: the document \u201crenamed.txt\u201d is missing; the section is left out.",
        "Section \u201cBroken\u201d: the document \u201cbroken.docx\u201d cannot be read; the section is left out.",
        "Section \u201cPicture\u201d: the image file \u201cgone.png\u201d is missing; the section is left out.",
    ]
    # The sections left out take no page: the two that read are the PDF's two pages.
    assert page_count(pdf) == 2
    assert "Hamburg" in text(pdf, 1) and "Quartz" in text(pdf, 2)

    python, pdf = export(probe, proof, tmp_path / "python", "python")
    notes = engine_notes(python)
    for name, file, state in (("Moved", "moved.txt", "is missing"), ("Relative", "renamed.txt", "is missing"),
                              ("Broken", "broken.docx", "cannot be read")):
        assert "%s: The document \u201c%s\u201d %s; the section is left out." % (name, file, state) in notes, notes
    assert "Picture: The image file \u201cgone.png\u201d is missing; the section is left out." in notes
    assert page_count(pdf) == 2
    assert "Hamburg" in text(pdf) and "Quartz" in text(pdf)


def test_a_document_that_went_missing_shows_its_last_text_and_says_so(tmp_path):
    # The proof stored the document's text when it was saved ("result"); the file is gone since.
    kept = {"recipe": {"document": {"file": str(tmp_path / "gone.txt")}}, "result": "Stored words"}
    proof = write_proof(tmp_path / "p.knproof", [section("Kept", "simple", kept)])
    app, pdf = export(isolatedProbe(tmp_path / "home"), proof, tmp_path / "app", "app")
    assert app["leftOut"] == ["Section \u201cKept\u201d: the document \u201cgone.txt\u201d is missing; "
                              "the section shows the text last read from it."]
    assert "Stored words" in text(pdf)


def rows_of(pdf, sample):
    """The heights of the sample's words on page 1, top to bottom: one a row."""
    return [round(y1 - y0) for word, x0, y0, x1, y1 in words(pdf, 1) if word == sample]


def test_only_the_waterfall_row_that_no_page_holds_is_cut(tmp_path):
    probe = isolatedProbe(tmp_path / "home")
    for number, sizes in enumerate(([5000, 72], [36, 999999, 24], [72, 5000])):
        proof = write_proof(tmp_path / ("w%d.knproof" % number),
                            [section("Fall", "waterfall", typed("Hamburg"), {"fontSizes": sizes})])
        fitting = [size for size in sizes if size < 1000]
        cut = [size for size in sizes if size >= 1000]
        app, pdf = export(probe, proof, tmp_path / ("app%d" % number), "app")
        heights = rows_of(pdf, "Hamburg")
        assert len(heights) == len(fitting) and heights == sorted(heights, reverse=fitting[0] > fitting[-1]), (sizes, heights)
        assert app["leftOut"] == ["Section \u201cFall\u201d: the row at %d pt is too large to fit on a page; it is left out."
                                  % size for size in cut], app
        python, pdf = export(probe, proof, tmp_path / ("python%d" % number), "python")
        assert len(rows_of(pdf, "Hamburg")) == len(fitting), sizes
        assert ["Fall: The row at %d pt is too large to fit on a page; it is left out." % size for size in cut] == \
            [note for note in engine_notes(python) if "row at" in note]


def test_a_columns_text_of_a_size_no_page_holds_says_so(tmp_path):
    proof = write_proof(tmp_path / "c.knproof", [section("Cols", "columns", typed("Hamburgefonstiv " * 50),
                                                         {"fontSizes": [999999]})])
    app, pdf = export(isolatedProbe(tmp_path / "home"), proof, tmp_path / "app", "app")
    assert app["leftOut"] == ["Section \u201cCols\u201d: The font size or line height is too large to fit on a page."]
    assert "Hamburgefonstiv" not in text(pdf)


def test_a_colour_bitmap_font_is_said_and_left_out_while_the_rest_is_drawn(tmp_path):
    emoji = str(machine_font(EMOJI))
    sample = "Hi \U0001F600\U0001F680"
    proof = write_proof(tmp_path / "e.knproof", [section("Styles", "styleComparison", typed(sample))],
                        [{"active": True, "filePath": DEJAVU}, {"active": True, "filePath": emoji}])
    probe = isolatedProbe(tmp_path / "home")
    app, pdf = export(probe, proof, tmp_path / "app", "app")
    assert any("Noto Color Emoji" in note and "colour bitmap glyphs are not drawn" in note
               for note in app["leftOut"]), app["leftOut"]
    assert not any("cannot show" in note and "Noto Color Emoji" in note for note in app["leftOut"]), app["leftOut"]
    assert "Hi" in text(pdf)

    python, pdf = export(probe, proof, tmp_path / "python", "python")
    assert "The font file \u201cNotoColorEmoji.ttf\u201d cannot be read (colour bitmap glyphs are not drawn); " \
           "the font is left out of the proof." in engine_notes(python)
    assert "Hi" in text(pdf)
    assert Raster(pdf, 1, tmp_path).ink() > 200
    # Alone, the font gives no PDF: the export fails and says why.
    alone = write_proof(tmp_path / "alone.knproof", [section("Plain", "simple", typed(sample))],
                        [{"active": True, "filePath": emoji}])
    failed = probe("export", alone, tmp_path / "alone", "--engine", "python")
    assert "cannot be read (colour bitmap glyphs are not drawn)" in failed.stdout + failed.stderr
    assert not list((tmp_path / "alone").glob("**/*.pdf"))
