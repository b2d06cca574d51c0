"""knprobe content and content-lines: a section's content written for a layout, switched, copied,
and resolved into lines of glyphs for a font."""
import json
import uuid

from conftest import ok


def content(knprobe, *args):
    return ok(knprobe("content", *args))


def lines(knprobe, fixtures, *args):
    return ok(knprobe("content-lines", "--font", fixtures / "KnContent.ttf", *args))


def test_glyph_names_written_for_a_glyph_grid(knprobe):
    out = content(knprobe, "--layout", "glyphGrid",
                  '{"recipe":{"textInput":{"text":"A B","interpretation":"glyphSet"}}}')
    uuid.UUID(out.pop("recipeID"))
    assert out == {"written": {"recipe": {"textInput": {"text": "A B", "interpretation": "glyphNames"}}},
                   "contentType": "textInput", "interpretation": "glyphSet", "contentText": "A B",
                   "hasNoText": False, "unusedRecipes": [], "alerts": []}
    # A layout that reads text only writes it as text, compactly.
    assert content(knprobe, '{"recipe":{"textInput":{"text":"A B","interpretation":"glyphSet"}}}')["written"] == "A B"


def test_document_forms_in_both_modes(knprobe, tmp_path):
    (tmp_path / "d.txt").write_text("Doc text")
    stored = json.dumps({"recipe": {"document": {"file": str(tmp_path / "d.txt")}},
                         "missingGlyphs": {"showEmptyGlyphs": False}})
    assert content(knprobe, stored)["written"] == {
        "recipe": {"document": {"file": str(tmp_path / "d.txt"), "interpretation": "text"}},
        "missingGlyphs": {"showEmptyGlyphs": False}, "result": "Doc text"}
    assert content(knprobe, "--engine", stored)["written"] == "Doc text"
    gone = json.dumps({"recipe": {"document": {"file": str(tmp_path / "gone.txt")}}})
    assert content(knprobe, "--engine", gone)["written"]["result"] is None
    assert content(knprobe, "--layout", "image", gone)["written"] == {}


def test_switches_and_copies_apply_in_order(knprobe):
    out = content(knprobe, "--switch", "document", "--switch", "allGlyphs", "--switch", "textInput", '"Typed"')
    assert out["contentText"] == "Typed" and out["unusedRecipes"] == ["textInput", "document", "allGlyphs"]

    copied = content(knprobe, "--layout", "glyphGrid", "--copy-to-text",
                     '{"recipe":{"document":{"interpretation":"glyphNames"}},"result":"A B"}')
    assert copied["written"] == {"recipe": {"textInput": {"text": "A B", "interpretation": "glyphNames"}}}
    assert copied["unusedRecipes"] == ["document"] and copied["alerts"] == []

    failed = knprobe("content", "--switch", "allGlyphs", "--copy-to-text", '"x"')
    out = ok(failed)
    assert out["contentType"] == "allGlyphs" and out["hasNoText"] is True
    assert out["alerts"] == [["Cannot Copy All Glyphs Content",
                              "Something went wrong when copying the content into a Text\u00a0Input. "]]
    assert "ContentStep.ContentStepError error 1" in failed.stderr


def test_bad_input_is_one_line(knprobe):
    for args in (["{"], ["--switch", "nothing", '"x"'], ["--layout", "nothing", '"x"'],
                 ['{"recipe":{"other":1}}']):
        result = knprobe("content", *args)
        assert result.returncode == 1, args
        assert result.stderr.count("\n") == 1, result.stderr


def test_content_lines(knprobe, fixtures):
    assert lines(knprobe, fixtures, '"H\\no"') == [{"glyph": "H"}, "lineBreak", {"glyph": "o"}]
    # Missing characters are removed unless kept; kept ones carry their production name.
    assert lines(knprobe, fixtures, '"A\u00e9"') == [{"glyph": "A"}]
    assert lines(knprobe, fixtures, "--keep-missing", '"A\u00e9"') == [
        {"glyph": "A"}, {"glyph": "uni00E9", "unencoded": True}]
    # The empty letter E goes with --remove-empty; the space is expected to be empty and stays.
    assert lines(knprobe, fixtures, "--remove-empty", '"A E"') == [{"glyph": "A"}, {"glyph": "space"}]
    names = '{"recipe":{"textInput":{"text":"A zzz A.ss02","interpretation":"glyphNames"}}}'
    assert lines(knprobe, fixtures, "--keep-missing", names) == [
        {"glyph": "A"}, {"glyph": "zzz", "unencoded": True}, {"glyph": "A.ss02"}]
    # A glyph grid without text shows every glyph of the font.
    everything = lines(knprobe, fixtures, "--layout", "glyphGrid", '""')
    assert [item["glyph"] for item in everything] == [".notdef", "space", "A", "B", "H", "o", "E", "A.ss02"]
    assert lines(knprobe, fixtures, '""') == []
    assert knprobe("content-lines", '"x"').returncode == 1
