"""knprobe's section, section list and proof settings commands."""
import json

import pytest

from conftest import isolatedProbe, ok


@pytest.fixture
def probe(tmp_path):
    return isolatedProbe(tmp_path, locale="en_US.UTF-8")


def section(layout, design, **extra):
    return json.dumps(dict({"active": True, "name": extra.pop("name", "S"), "layout": layout, "design": design},
                           **extra))


def test_section_version_repairs(probe):
    waterfall = section("waterfall", {"fontSize": [30, 20]})
    out = ok(probe("section", "--file-version", "5.3.0", waterfall))
    assert out["written"] == {"active": True, "name": "S", "layout": "waterfall",
                              "design": {"fontSizes": [30, 20], "rowSpacing": "legacy"}, "content": "Hello"}
    assert out["derived"]["fontSizes"] == [30, 20]
    assert "rowSpacing" not in ok(probe("section", "--file-version", "5.3.1", waterfall))["written"]["design"]
    assert "rowSpacing" not in ok(probe("section", waterfall))["written"]["design"]
    simple = section("simple", {"fontSize": 12, "openType": ["default"]})
    assert ok(probe("section", "--file-version", "5.0.0", simple))["written"]["design"]["kerning"] is True
    assert "kerning" not in ok(probe("section", "--file-version", "5.0.1", simple))["written"]["design"]
    grid = section("glyphGrid", {})
    assert ok(probe("section", "--file-version", "4.0", grid))["derived"]["removesEmptyGlyphs"] is True
    assert ok(probe("section", "--file-version", "5.1.0", grid))["derived"]["removesEmptyGlyphs"] is False


def test_layout_changes_round_trip(probe):
    out = ok(probe("section", "--op", "layout=styleComparison", section("waterfall", {"fontSize": [72, 48, 36]})))
    assert out["written"]["design"]["fontSize"] == 72
    assert out["written"]["design"]["styleArrangement"] == "rows"
    assert out["unusedDesign"] == {"fontSize": {"values": [72, 48, 36]}}
    back = ok(probe("section", "--op", "layout=styleComparison", "--op", "layout=waterfall",
                    section("waterfall", {"fontSize": [72, 48, 36]})))
    assert back["derived"]["fontSizes"] == [72, 48, 36]
    assert back["unusedDesign"] == {"styleArrangement": "rows"}
    made = ok(probe("section", "--op", "layout=waterfall", section("simple", {"fontSize": 12})))
    assert made["derived"]["fontSizes"] == [12, 9, 6]
    # Every layout and back to simple again.
    ops = [arg for layout in ["waterfall", "columns", "image", "glyphGrid", "styleComparison", "simple"]
           for arg in ("--op", "layout=" + layout)]
    tour = ok(probe("section", *ops, section("simple", {"fontSize": 20, "kerning": False})))
    assert tour["written"]["layout"] == "simple"
    assert tour["written"]["design"]["kerning"] is False
    assert set(tour["unusedDesign"]) >= {"gridFontSize", "avoidHeader"}


def test_removing_and_restoring_with_the_dependent_attribute(probe):
    columns = section("columns", {"fontSize": 12, "lineLimit": {"quantity": 2, "mode": "atATime"},
                                  "consistentContentEnding": True})
    out = ok(probe("section", "--op", "remove=lineLimit:keep", columns))
    assert out["userRemoved"] == ["consistentContentEnding", "lineLimit"]
    assert set(out["unusedDesign"]) == {"consistentContentEnding", "lineLimit"}
    back = ok(probe("section", "--op", "remove=lineLimit:keep", "--op", "add=lineLimit:restore", columns))
    assert back["userRemoved"] == [] and back["unusedDesign"] == {}
    assert back["written"]["design"]["consistentContentEnding"] is True
    added = ok(probe("section", "--units", "mm/in", "--op", "add=imageMargin", section("image", {})))
    assert added["written"]["design"]["imageMargin"] == pytest.approx(12.5 * 72 / 25.4)
    assert probe("section", "--op", "remove=kerning:forget", columns).returncode == 1


def test_drops_and_editor_content(probe, tmp_path):
    grid = section("glyphGrid", {}, content={"recipe": {"textInput": {"text": "", "interpretation": "text"}},
                                             "missingGlyphs": {"showEmptyGlyphs": True}})
    opened = ok(probe("section", "--op", "editor-open", grid))
    assert opened["written"]["content"]["recipe"] == "allGlyphs"
    assert opened["derived"]["removesEmptyGlyphs"] is False
    image = ok(probe("section", "--op", "drop-image=" + str(tmp_path / "poster.png"), section("simple", {})))
    assert image["written"]["layout"] == "image"
    document = ok(probe("section", "--op", "drop-document=" + str(tmp_path / "a.txt"), section("image", {})))
    assert document["written"]["layout"] == "simple"
    assert "document" in json.dumps(document["written"]["content"])


def test_section_list_operations(probe):
    names = [section("simple", {}, name=n, content=t)
             for n, t in [("A", "abca"), ("B", "bd"), ("C", "xyz"), ("D", "")]]
    array = "[" + ",".join(names) + "]"
    out = ok(probe("sections", "--op", "move=0,2@4", array))
    assert out["names"] == ["B", "D", "A", "C"]
    out = ok(probe("sections", "--op", "move=3@0", "--op", "remove=1,5", "--op", "deactivate=2", array))
    assert out["names"] == ["D", "B", "C"] and out["removed"] == ["A"]
    assert out["active"] == [True, True, False]
    assert out["uniqueCharacters"] == "bd"
    copied = ok(probe("sections", "--units", "mm/pt", "--op", "copy=0@99", array))
    assert copied["names"] == ["A", "B", "C", "D", "A"]
    assert ok(probe("sections", array))["uniqueCharacters"] == "abcdxyz"
    grid = ok(probe("sections", "[" + section("glyphGrid", {}, content="") + "]"))
    assert grid["hasActiveGlyphGridWithoutText"] is True and grid["layouts"] == ["glyphGrid"]
    assert probe("sections", "--op", "move=1", array).returncode == 1


def test_settings_decode_save_and_migrate(probe):
    out = ok(probe("settings", "decode", "{}"))
    assert out["written"]["removeEmptyGlyphs"] is True
    assert out["written"]["units"] == {"typography": "pt", "layout": "in"}
    assert out["written"]["pageSize"] == {"width": 792, "height": 612}
    assert out["description"].splitlines()[0] == "exportedFiles: "
    assert ok(probe("settings", "user-preferred"))["written"] is None
    saved = ok(probe("settings", "save", json.dumps({
        "removeEmptyGlyphs": False, "header": {"dateFormat": {"year": False, "month": True, "day": True,
                                                              "weekday": False, "time": False}}})))
    assert saved["written"]["removeEmptyGlyphs"] is False
    fallback = ok(probe("settings", "decode", "{}"))["written"]["header"]["dateFormat"]
    assert fallback["year"] is False
    assert ok(probe("settings", "decode", "--no-fallback", "{}"))["written"]["header"]["dateFormat"]["year"] is True
    assert ok(probe("settings", "migrate"))["written"]["exportedFiles"].get("exportFolder") is None
    assert probe("settings", "decode", '{"pageSize": "nonsense"}').returncode == 1


@pytest.mark.parametrize("epoch, zone, expected", [
    ("0", None, "1969"),
    ("0", "Asia/Tokyo", "1970"),
    ("0", "No/Zone", "1970"),
    ("inf", None, None),
    (" 0", None, None),
])
def test_settings_header_date(tmp_path, epoch, zone, expected):
    probe = isolatedProbe(tmp_path, locale="en_US.UTF-8")
    env = {"KN_FIXED_DATE_EPOCH": epoch}
    if zone:
        env["KN_FIXED_DATE_TZ"] = zone
    date = ok(probe("settings", "decode", '{"header": {"localizeDate": false}}', extra_env=env))["headerDate"]
    if expected:
        assert expected in date
    else:
        assert "1969" not in date and "1970" not in date


def test_production_names_section(probe):
    out = ok(probe("production-names-section", "--units", "mm/mm"))
    assert out["name"] == "All Production Glyph Names" and out["layout"] == "glyphGrid"
    assert out["design"]["gridFontSize"] == pytest.approx(17 * 72 / 25.4)
    assert out["content"] == {"recipe": {"allGlyphs": {}}} or "allGlyphs" in json.dumps(out["content"])
