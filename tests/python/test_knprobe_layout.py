"""knprobe's layout engine commands: fonts of descriptors and text typeset in text box styles."""
import json
import pathlib

import pytest

DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
ID = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"


def ok(result):
    assert result.returncode == 0, result.stderr
    return json.loads(result.stdout)


def file_url(path):
    return pathlib.Path(path).resolve().as_uri()


def descriptor(source, size=10, features=None, axes=None):
    return {"id": ID, "source": source, "fontSize": size, "openTypeFeatures": features or {},
            "axisValues": axes or {}}


def style(font, **changes):
    value = {"fontDescriptor": font, "tracking": 0, "lineHeightMultiple": 1.2, "kerningEnabled": True,
             "hyphenationEnabled": False, "alignment": 0, "writingDirection": "horizontalLTR",
             "textBlendMode": "normal"}
    value.update(changes)
    return value


def mono(fixtures, size=10):
    return descriptor({"file": {"_0": file_url(fixtures / "KnLayoutMono.ttf")}}, size)


def test_font_descriptor_of_fixture_fonts(knprobe, fixtures):
    stored = descriptor({"file": {"_0": file_url(fixtures / "kn-variable.ttf")}}, 12,
                        features={"liga": False, "kern": True}, axes={"wght": 650})
    out = ok(knprobe("font-descriptor", json.dumps(stored)))
    assert out["descriptor"] == stored
    assert out["path"] == str((fixtures / "kn-variable.ttf").resolve())
    assert out["faceIndex"] == 0
    assert out["size"] == 12
    assert out["variation"] == {"wdth": 100, "wght": 650}
    assert out["features"] == [["kern", 1], ["liga", 0]]


def test_font_descriptor_of_a_collection_face_and_an_installed_font(knprobe, fixtures):
    pair = descriptor({"file": {"_0": file_url(fixtures / "KnLayoutPair.ttc"), "faceIndex": 1}})
    out = ok(knprobe("font-descriptor", json.dumps(pair)))
    assert (out["postScriptName"], out["faceIndex"]) == ("KnLayoutPairB-Regular", 1)
    assert out["descriptor"]["source"] == pair["source"]

    installed = descriptor({"installed": {"postScriptName": "DejaVuSans"}}, 9)
    out = ok(knprobe("font-descriptor", json.dumps(installed)))
    assert out["postScriptName"] == "DejaVuSans"
    assert out["path"] == DEJAVU
    assert out["variation"] == {} and out["features"] == []


def test_font_descriptor_failures(knprobe, fixtures):
    missing = descriptor({"installed": {"postScriptName": "NoSuchFont-Regular"}})
    result = knprobe("font-descriptor", json.dumps(missing))
    assert result.returncode == 1
    assert result.stderr.splitlines()[0] == "knprobe: no font for the descriptor"

    both = descriptor({"installed": {"postScriptName": "A"}, "file": {"_0": "file:///a.ttf"}})
    result = knprobe("font-descriptor", json.dumps(both))
    assert result.returncode == 1
    assert "Invalid number of keys found, expected one." in result.stderr

    result = knprobe("font-descriptor", json.dumps({"id": ID}))
    assert result.returncode == 1 and "source" in result.stderr


def test_typeset_example(knprobe, fixtures, tmp_path):
    path = tmp_path / "style.json"
    path.write_text(json.dumps(style(mono(fixtures))))
    out = ok(knprobe("typeset", "--style", path, "--width", "60", "--height", "36", "aaaa bbbb cccc dddd"))
    assert out == {"usedSize": [45, 24], "layoutEndIndex": 19, "didTruncate": False, "lineCount": 2,
                   "attributeRuns": [{"range": [0, 19], "fontSize": 10, "axisValues": {}, "tracking": 0,
                                      "kerningEnabled": True, "alignment": 0, "lineHeightMultiple": 0,
                                      "minimumLineHeight": 12, "maximumLineHeight": 12,
                                      "hyphenationEnabled": False}]}


@pytest.mark.parametrize("options, expected", [
    (["--width", "25", "--line-limit", "3"], (15, True, 3)),
    (["--width", "25", "--line-limit", "3", "--no-line-cap"], (15, True, 3)),
    (["--width", "25", "--height", "25"], (10, True, 2)),
    (["--width", "25", "--height", "34"], (15, True, 3)),
    (["--width", "30", "--height", "25", "--direction", "verticalRTL"], (10, True, 2)),
    (["--width", "25", "--height", "-5"], (0, True, 0)),
])
def test_typeset_limits(knprobe, fixtures, options, expected):
    out = ok(knprobe("typeset", "--style", json.dumps(style(mono(fixtures))), *options,
                     "aaaa bbbb cccc dddd eeee"))
    assert (out["layoutEndIndex"], out["didTruncate"], out["lineCount"]) == expected


def test_typeset_right_to_left_box_keeps_its_characters(knprobe, fixtures):
    hebrew = "\u05d0\u05d0\u05d0\u05d0 \u05d1\u05d1\u05d1\u05d1"
    out = ok(knprobe("typeset", "--style", json.dumps(style(mono(fixtures), alignment=4, languageTag="he")),
                     "--width", "25", "--height", "24", hebrew))
    assert (out["layoutEndIndex"], out["didTruncate"], out["lineCount"]) == (9, False, 2)
    assert out["attributeRuns"][0]["alignment"] == 1
    assert out["attributeRuns"][0]["languageTag"] == "he"


def test_typeset_in_a_collection_face_and_dejavu(knprobe, fixtures):
    pair = descriptor({"file": {"_0": file_url(fixtures / "KnLayoutPair.ttc"), "faceIndex": 1}})
    out = ok(knprobe("typeset", "--style", json.dumps(style(pair)), "abcd"))
    assert out["usedSize"] == [24, 12]  # 600-unit glyphs of the second face
    dejavu = descriptor({"installed": {"postScriptName": "DejaVuSans"}}, 12)
    out = ok(knprobe("typeset", "--style", json.dumps(style(dejavu, lineHeightMultiple=0, tracking=1.5)),
                     "Hamburgefonstiv"))
    assert out["lineCount"] == 1 and out["layoutEndIndex"] == 15
    assert out["attributeRuns"][0]["tracking"] == 1.5
    assert out["attributeRuns"][0]["minimumLineHeight"] == 0


def test_typeset_failures(knprobe, fixtures):
    result = knprobe("typeset", "--style", '{"tracking": 0}', "x")
    assert result.returncode == 1 and "alignment" in result.stderr
    result = knprobe("typeset", "--style", json.dumps(style(mono(fixtures))), "--direction", "diagonal", "x")
    assert result.returncode == 1
    result = knprobe("typeset", "x")
    assert result.returncode == 1
