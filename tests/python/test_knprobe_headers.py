"""knprobe's header and label commands: stored records, label content resolution, OpenType
labels, header dates, glyph emptiness and the default export folder."""
import json

import pytest

from conftest import isolatedProbe, ok

DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


@pytest.fixture
def probe(tmp_path):
    """knprobe with a home and configuration folder of its own."""
    return isolatedProbe(tmp_path, locale="en_US.UTF-8")




def test_header_record_repairs_and_summarises(probe):
    out = ok(probe("record", "header", '{"showFileName": true}'))
    assert out["value"] == {
        "showFileName": True, "showFamilyName": False, "showStyleName": True, "showVersion": False,
        "showDesigner": True, "showSectionName": True, "localizeDate": True,
        "dateFormat": {"year": True, "month": True, "day": True, "weekday": True, "time": True}}
    assert out["summary"] == "Font Info, Section, Date, Page"
    assert out["description"].splitlines()[0] == "showProofFileName: nil"
    hidden = ok(probe("record", "header", '{"dateFormat": {"year": false, "month": false, "day": false,'
                                          ' "weekday": false, "time": false}}'))
    assert hidden["value"]["showDateTime"] is False
    assert hidden["summary"] == "Font Info, Section, Page"


@pytest.mark.parametrize("kind, text, engine, written", [
    ("headerLabels", "true", False, True),
    ("headerLabels", "{}", True, {"header": True, "overviewLabels": True}),
    ("headerLabels", '{"overviewLabels": false, "labelContent": {"designAttributes": {"kerning": {}}}}',
     False, {"header": True, "overviewLabels": False}),
    ("labelContent", '{"designAttributes": {"fontSize": {}}}', False, {"designAttributes": {"fontSize": {}}}),
    ("dateFormat", '{"year": true, "month": false, "day": true, "weekday": false, "time": false}', False,
     {"year": True, "month": False, "day": True, "weekday": False, "time": False}),
    ("exportedFiles", '{"addTimestamp": true, "exportFolder": "~/Proofs", "fileName": 3}', False,
     {"fileName": "Font Proof", "addStyleName": False, "addFamilyName": False, "addDate": True, "addTime": True,
      "exportFolder": "~/Proofs", "multiplePDFs": False}),
    ("exportedFiles", '{"dynamicInfoPlacement": "suffix", "addPDFNumber": false}', False,
     {"fileName": "Font Proof", "addStyleName": False, "addFamilyName": False, "addDate": False, "addTime": False,
      "addPDFNumber": False, "multiplePDFs": False}),
    ("exportedFiles", '{"dynamicInfoPlacement": "prefix"}', False,
     {"fileName": "Font Proof", "addStyleName": False, "addFamilyName": False, "addDate": False, "addTime": False,
      "dynamicInfoPlacement": "prefix", "multiplePDFs": False}),
])
def test_records_written_again(probe, kind, text, engine, written):
    args = ["record", kind] + (["--engine"] if engine else []) + [text]
    assert ok(probe(*args))["value"] == written


def test_exported_files_description(probe):
    out = ok(probe("record", "exportedFiles", '{"dynamicInfoPlacement": "prefix", "multiplePDFs": true}'))
    assert out["description"].splitlines() == [
        "fileName: Font Proof", "addStyleName: false", "addFamilyName: false", "addDate: false", "addTime: false",
        "exportFolder: None"]


def test_label_settings_font_and_content(probe):
    out = ok(probe("record", "labels", '{"font": "AvenirNext-Regular", "fontSize": 7.5, "currentFont": false}'))
    assert out["value"]["content"] == {"designAttributes": {}}
    assert out["font"]["size"] == 7.5 and out["font"]["features"] == ["tnum"]
    assert out["font"]["postScriptName"]  # the system's sans-serif stands in for Avenir Next
    current = ok(probe("record", "labels", '{"font": "X", "fontSize": 9, "currentFont": true}'))
    assert current["font"] is None


@pytest.mark.parametrize("kind, text", [
    ("labelContent", "{}"),
    ("labelContent", '{"designAttributes": {"kerning": {"visibility": "sometimes"}}}'),
    ("dateFormat", '{"year": true}'),
    ("labelContents", '{"overviewLeading": []}'),
    ("header", '{"showFileName": "yes"}'),
    ("exportedFiles", "[]"),
])
def test_records_that_do_not_decode(probe, kind, text):
    result = probe("record", kind, text)
    assert result.returncode == 1
    assert result.stderr.strip()


def test_label_merge_rows(probe):
    out = ok(probe("label-merge", "--proof", '{"designAttributes": {"kerning": {"visibility": "hidden"}}}',
                   "--section", '{"designAttributes": {"kerning": {}, "tracking": {"visibility": "visible"}}}'))
    assert out["labelKinds"] == ["fontSize", "kerning", "openType", "tracking"]
    assert out["summary"] == "Font Size, Tracking, OpenType" and out["any"] is True
    rows = {row["kind"]: row for row in out["rows"]}
    assert rows["kerning"]["effective"] == "hidden" and rows["kerning"]["setInProofSettings"] is True
    assert rows["kerning"]["setHere"] is False and rows["kerning"]["selection"] is None
    assert rows["tracking"]["setHere"] is True and rows["tracking"]["selection"] == "visible"
    assert rows["tracking"]["inherited"] == "ifNotDefault"
    assert rows["fontSize"]["options"] == ["automatic", "visible", "hidden"]
    proof = ok(probe("label-merge", "--in-proof-settings", "--proof",
                     '{"designAttributes": {"fontSize": {"visibility": "hidden"}, "kerning": {"visibility": "hidden"},'
                     ' "openType": {"visibility": "hidden"}, "tracking": {"visibility": "hidden"}}}'))
    assert proof["summary"] == "All labels are hidden" and proof["any"] is False
    assert proof["rows"][1]["options"] == ["visible", "ifNotDefault", "hidden"]
    assert proof["rows"][1]["selection"] == "hidden"


@pytest.mark.parametrize("visibility, config, label", [
    ("visible", '["default"]', "OpenType: defaults"),
    ("visible", '["default", "liga", "smcp"]', "OpenType: defaults, liga, smcp"),
    ("visible", '["liga", "smcp"]', "OpenType: liga, smcp  defaults off"),
    ("visible", "[]", "OpenType:   defaults off"),
    ("ifNotDefault", '["default", "liga", "calt"]', None),
    ("ifNotDefault", "[]", "OpenType:   defaults off"),
    ("hidden", '["smcp"]', None),
    ("none", '["smcp"]', None),
])
def test_opentype_label(probe, visibility, config, label):
    assert ok(probe("opentype-label", "--visibility", visibility, config)) == label


@pytest.mark.parametrize("locale, text", [
    ("de_DE", "Do., 3. Nov. 2022, 11:27"),
    ("en_US", "Thu, Nov 3, 2022, 11:27\u202fAM"),
    ("ja_JP", "2022\u5e7411\u67083\u65e5(\u6728) 11:27"),
])
def test_date_format(probe, locale, text):
    out = ok(probe("date-format", "--locale", locale, "--epoch", 1667500020, "--tz", "America/Los_Angeles",
                   "year,month,day,weekday,time"))
    assert out["text"] == text
    assert out["description"] == "DateFormatSettings(Year Month Day Weekday Time)"
    assert out["widest"]["width"] >= out["currentWidth"]


def test_date_format_without_parts(probe):
    out = ok(probe("date-format", "--epoch", 0, "none"))
    assert out == {"text": None, "widest": {"text": "", "width": 0}, "currentWidth": 0,
                   "description": "DateFormatSettings()"}
    assert probe("date-format", "year,century").returncode == 1


def test_emptiness(probe):
    out = ok(probe("emptiness", DEJAVU, "--glyph", "space", "A", "nothere", "--char", "U+0009", "U+200B", "U+0041"))
    assert out == [
        {"glyph": "space", "emptiness": "empty", "isExpected": True},
        {"glyph": "A", "emptiness": "notEmpty"},
        {"glyph": "nothere", "emptiness": "notInFont", "isExpected": False},
        {"character": "U+0009", "emptiness": "notInFont", "isExpected": True, "glyphName": "uni0009"},
        {"character": "U+200B", "emptiness": "empty", "isExpected": True, "glyphName": "uni200B"},
        {"character": "U+0041", "emptiness": "notEmpty", "glyphName": "A"},
    ]


def test_export_folder(probe, tmp_path):
    assert ok(probe("export-folder")) == {"folder": None}
    assert ok(probe("export-folder", "--set", tmp_path / "Proofs")) == {"folder": "~/Proofs"}
    assert ok(probe("export-folder")) == {"folder": "~/Proofs"}
    settings = json.loads((tmp_path / "config" / "Kerniva" / "settings.json").read_text())
    assert "exportFolder" in json.dumps(settings)
    assert ok(probe("export-folder", "--set-legacy", "~/Legacy")) == {"folder": "~/Legacy"}
    assert ok(probe("export-folder", "--set-data", '"~/Data"')) == {"folder": "~/Data"}
    assert ok(probe("export-folder", "--set-data", "not json")) == {"folder": None}
    assert ok(probe("export-folder", "--clear")) == {"folder": None}
