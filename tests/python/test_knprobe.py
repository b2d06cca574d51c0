"""knprobe's commands print exactly the documented JSON, or one error line and exit 1."""
import shutil
import subprocess

import pytest

from conftest import ok

DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"




@pytest.mark.parametrize("args, expected", [
    (["numbers", "--locale", "de_DE", "1.000,5"], [1000.5]),
    (["numbers", "1, 2.5 -3"], [1, 2.5, -3]),
    (["format-number", "2.5"], "2.5"),
    (["format-number", "--locale", "de_DE", "1234.567"], "1234,57"),
    (["size", '"a4 portrait"'], [595.275590551173, 841.889763779516]),
    (["size", "[612, 792]"], [612, 792]),
    (["size", '{"width": 10, "height": 20}'], [10, 20]),
    (["convert", "1", "in", "pt"], 72),
    (["convert", "297", "mm", "pt"], 841.889763779516),
    (["units", "--locale", "ja_JP"],
     {"unitSettings": {"typography": "qHa", "layout": "mm"},
      "pageSizePreset": {"name": "A4", "codeName": "a4", "size": [595.275590551173, 841.889763779516]}}),
    (["case", "--type", "uppercase", "--locale", "tr_TR", "istanbul"], "İSTANBUL"),
    (["glyphname", "A"], ["A"]),
])
def test_values(knprobe, args, expected):
    assert ok(knprobe(*args)) == expected


def test_lossy_list_reports_the_dropped_element(knprobe):
    result = knprobe("lossy-list", '[1,"x",3]')
    assert ok(result) == [1, 3]
    lines = result.stderr.strip().splitlines()
    assert len(lines) == 1
    # The report prints the error's message: LossyDecodingError has none of its own.
    assert lines[0].endswith("The operation couldn\u2019t be completed. (Kerniva.LossyDecodingError error 1.)")


@pytest.mark.parametrize("args", [
    ["numbers"],
    ["size", '"210 297"'],
    ["size", "612"],
    ["convert", "1", "cm", "pt"],
    ["pdf-pages", "/nonexistent.pdf"],
    ["faces", "/nonexistent.ttf"],
    ["no-such-command"],
])
def test_bad_input_is_one_error_line_and_exit_1(knprobe, args):
    result = knprobe(*args)
    assert result.returncode == 1
    assert result.stdout == ""
    assert len(result.stderr.strip().splitlines()) == 1


def test_faces_of_a_variable_font_and_a_collection(knprobe, fixtures):
    faces = ok(knprobe("faces", fixtures / "kn-variable.ttf"))
    assert [f["styleName"] for f in faces] == ["Regular", "SemiBold Condensed", "Bold"]
    assert faces[2]["variation"] == {"wdth": 100, "wght": 700}
    trio = ok(knprobe("faces", fixtures / "kn-collection.ttc"))
    assert [f["postScriptName"] for f in trio] == ["KernivaTrio-Regular", "KernivaTrio-Bold", "KernivaTrio-Italic"]
    assert all(f["variation"] == {} for f in trio)


def test_font_facts_and_glyph_map(knprobe, fixtures):
    info = ok(knprobe("fontinfo", fixtures / "kn-static.ttf"))
    assert info["familyName"] == "Kerniva Static" and info["upm"] == 1000
    glyphs = ok(knprobe("glyphmap", fixtures / "kn-static.ttf"))
    assert ["space", [32]] in glyphs and glyphs[0][0] == ".notdef"
    lexicon = ok(knprobe("lexicon", DEJAVU, "--size", "10"))
    assert lexicon["glyphCount"] == len(ok(knprobe("glyphmap", DEJAVU)))


def test_paths_and_content_types(knprobe, tmp_path):
    assert ok(knprobe("path", "canonical", tmp_path / "a" / ".." / "b")) == [str(tmp_path / "b")]
    types = ok(knprobe("content-type", DEJAVU))
    assert types[0]["public.font"] is True and types[0]["com.adobe.pdf"] is False
    (tmp_path / "x.ttf").write_bytes(b"")
    (tmp_path / ".hidden.ttf").write_bytes(b"")
    assert ok(knprobe("list-folder", tmp_path)) == [str(tmp_path / "x.ttf")]


def test_layout_lines_cover_the_text(knprobe, fixtures):
    text = "Hello world again and again"
    layout = ok(knprobe("layout", "--font", fixtures / "KnTextTest.ttf", "--size", "10", "--width", "100", text))
    assert set(layout) == {"usedSize", "lines"}
    position = 0
    for line in layout["lines"]:
        assert set(line) == {"range", "width", "baseline"}
        assert line["range"][0] == position
        position += line["range"][1]
    assert position == len(text) and len(layout["lines"]) > 1


@pytest.mark.skipif(shutil.which("pdftotext") is None, reason="poppler-utils missing")
def test_drawn_pdfs_hold_their_text_and_pages(knprobe, tmp_path):
    sample = tmp_path / "sample.pdf"
    ok(knprobe("draw-sample", sample))
    pages = ok(knprobe("pdf-pages", sample))
    assert pages["pageCount"] == 1 and pages["pages"][0]["rotation"] == 0
    text_pdf = tmp_path / "text.pdf"
    ok(knprobe("draw-text", "--font", DEJAVU, "--width", "300", "Proofs of fonts", text_pdf))
    extracted = subprocess.run(["pdftotext", str(text_pdf), "-"], capture_output=True, text=True).stdout
    assert "Proofs of fonts" in extracted
