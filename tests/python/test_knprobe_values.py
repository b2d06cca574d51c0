"""knprobe's value commands: recoding proof and section values, feature and language tags, and
the user defaults store."""
import json
import os

import pytest

from conftest import isolatedProbe, ok


@pytest.fixture
def probe(tmp_path):
    """knprobe with a home and configuration folder of its own."""
    return isolatedProbe(tmp_path)




@pytest.mark.parametrize("args, expected", [
    (["VersionNumber", '"5.3.1 (beta)"'], {"written": "5.3.1", "description": "5.3.1"}),
    (["VersionNumber", "5.25"], {"written": "5.25", "description": "5.25"}),
    (["VersionNumber", '{"major": 3}'], {"written": "3.0", "description": "3.0"}),
    (["PageSelection", '" 2 - 20 "'], {"written": "2-20", "description": None}),
    (["PageSelection", "-4"], {"written": 1, "description": None}),
    (["--engine", "LanguageTag", '"DEU"'], {"written": "De", "description": "German"}),
    (["LanguageTag", '"DEU"'], {"written": "DEU", "description": "German"}),
    (["DesignAttributeType", '"continuousContent"'],
     {"written": "continuousContent", "description": "Column Content"}),
    (["OpenTypeFeatureConfiguration", '["defaults", "liga", "xxxx"]'],
     {"written": ["default", "liga"], "description": None}),
    (["MissingGlyphOptions", '{"showEmptyGlyphs": false}'],
     {"written": {"showEmptyGlyphs": False}, "description": None}),
    (["--engine", "MissingGlyphOptions", '{"showEmptyGlyphs": false}'],
     {"written": {"removeEmptyGlyphs": True}, "description": None}),
    (["GlyphSizing", '{"ignoreEmBox": true}'], {"written": {"ignoreEmBox": True}, "description": None}),
    (["MultipleValues.Int", "[5]"], {"written": 5, "description": None}),
    (["--prefer-array", "MultipleValues.Int", "5"], {"written": [5], "description": None}),
    (["MultipleValues.Double", '{"values": [12, 24.5], "arrangement": "x"}'],
     {"written": {"values": [12, 24.5], "arrangement": "x"}, "description": None}),
    (["AutoValue.Double", '"AUTO"'], {"written": "auto", "description": None}),
    (["LineLimitOptions", '{"quantity": 2, "mode": "absolute"}'], {"written": 2, "description": None}),
    (["LineLimitOptions", '{"quantity": 2}'],
     {"written": {"quantity": 2, "mode": "atATime"}, "description": None}),
    (["StyleArrangement", '"columns"'], {"written": "columns", "description": None}),
    (["RowSpacingPreset", '"legacy"'], {"written": "legacy", "description": None}),
    (["SingleImageContent", '{"file": "/nowhere/gone.pdf", "pages": "3-"}'],
     {"written": {"file": "/nowhere/gone.pdf", "pages": "3-"}, "description": None}),
    (["RemovedGlyphs", '{"missingGlyphs": [], "missingCharacters": [9], "invalidlyEmptyGlyphs": [],'
      ' "invalidlyEmptyCharacters": []}'],
     {"written": {"missingGlyphs": [], "missingCharacters": [9], "invalidlyEmptyGlyphs": [],
                  "invalidlyEmptyCharacters": []},
      "description": "missing glyphs:\t\t 0\nmissing characters:\t 1\n\t\t09\nempty glyphs:\t\t 0\n"
                     "empty characters:\t 0"}),
])
def test_recode(probe, args, expected):
    assert ok(probe("recode", *args)) == expected


def test_recode_paths_with_the_home_folder(probe, tmp_path):
    assert ok(probe("recode", "LinkedFile", json.dumps(str(tmp_path / "a.txt")))) == \
        {"written": "~/a.txt", "description": "~/a.txt"}
    info = ok(probe("recode", "ProofInfo", '{"version": 4.1, "lastExportedFiles": ["~/p.pdf"]}'))
    assert info["written"] == {"version": "4.1", "lastExportedFiles": ["~/p.pdf"]}
    assert info["description"] == ("Version: 4.1\nVersion When Opened: 4.1\nNew File: nil\n"
                                   "lastExportedFiles: \n\t~/p.pdf")


def test_recode_failures_are_one_line_and_exit_1(probe):
    result = probe("recode", "LanguageTag", '"XYZ"')
    assert result.returncode == 1
    assert result.stdout == ""
    assert "Unrecognized or unsupported locl tag: XYZ" in result.stderr.splitlines()
    result = probe("recode", "PageSelection", '"All"')
    assert result.returncode == 1
    assert "Invalid page selection string: ll" in result.stderr
    assert 'Valid values are: an integer, "all", or a range formatted like "2-20".' in result.stderr
    assert probe("recode", "VersionNumber", "1e300").returncode == 1
    assert probe("recode", "Nothing", "1").returncode == 1


def test_feature_tags(probe):
    assert ok(probe("feature-tags", "Liga, SS01  cv1 ss01 frac")) == ["liga", "ss01", "frac"]
    assert ok(probe("feature-tags", "--", "liga,calt")) == []


def test_language_tags_remember_the_recent_ones(probe):
    first = ok(probe("language-tags"))
    assert first["recent"] == []
    assert len(first["all"]) == 195
    assert first["all"][0] == "AFK" and first["all"][-1] == "ZUL"
    assert ok(probe("language-tags", "--add", "ENG", "--add", "DEU", "--add", "ENG"))["recent"] == ["ENG", "DEU"]
    assert ok(probe("language-tags"))["recent"] == ["ENG", "DEU"]
    result = probe("language-tags", "--add", "eng")
    assert result.returncode == 1
    assert "Unrecognized or unsupported locl tag: eng" in result.stderr


def test_defaults_store(probe, tmp_path):
    assert ok(probe("defaults", "get", "k")) == {"key": "k", "kind": None, "value": None}
    for text, kind, value in [("true", "bool", True), ("12", "integer", 12), ("2.5", "double", 2.5),
                              ('"x"', "string", "x"), ('["ENG"]', "json", ["ENG"]),
                              ('{"a": 1}', "json", {"a": 1})]:
        assert ok(probe("defaults", "set", "k", text)) == {"key": "k", "kind": kind, "value": value}
        assert ok(probe("defaults", "get", "k")) == {"key": "k", "kind": kind, "value": value}
    assert ok(probe("defaults", "set-data", "d", "bytes")) == {"key": "d", "kind": "data", "value": "bytes"}
    assert ok(probe("defaults", "remove", "k")) == {"key": "k", "kind": None, "value": None}
    assert os.path.exists(tmp_path / "config" / "Kerniva")
    assert probe("defaults", "set", "k", "not json").returncode == 1
    # The recent language tags are read from the same store.
    ok(probe("defaults", "set", "recentLanguageTags", '["FRA", 3]'))
    assert ok(probe("language-tags"))["recent"] == []
