"""knprobe's layout engine commands: fonts of descriptors and text typeset in text box styles."""
import json
import pathlib

import pytest

from conftest import ok

DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
ID = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"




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


METRICS = {"spaceBetweenOverviewLabels": 20, "spaceBelowOverviewLabels": 20, "spaceBetweenOverviewAndInlineLabels": 9,
           "spaceBelowColumnLabels": 10, "rowLabelGapFull": 10, "rowLabelGapReducesBelowLineHeight": 60,
           "rowLabelGapReductionFactor": 0.075, "overviewLabelsTopInset": 0}


def config(fixtures, labels=None, **changes):
    font = mono(fixtures)
    value = {"pageSize": [600, 400], "pageMargins": {"top": 36, "leading": 36, "bottom": 36, "trailing": 36},
             "arrangements": [{"kind": "rows", "slotSizing": {"fixed": {"_0": {"slotsPerPage": 1, "explicitSizes": [],
                                                                              "gutters": []}}},
                               "attributeTypes": [], "consistentContentEnding": False}],
             "contentMode": {"repeated": {}},
             "textBoxStyles": [{"valueIndices": {"rows": 0}, "fontStyleID": ID}, style(font)],
             "consistentEnding": {"enabled": False, "granularity": "word"},
             "ongoingTextOptions": {"separator": "space", "groupSeparator": "lineBreak"},
             "separatePageOptions": {"interleaved": False},
             "contentLimit": {"granularity": "line", "mode": "absolute", "chunksStartNewPages": False},
             "pageLimit": 0, "fontStyles": [font], "showDebugBoxes": False}
    if labels is not None:
        value["labels"] = labels
    value.update(changes)
    return value


def test_job_info_example(knprobe, fixtures, tmp_path):
    labels = {"overviewLeading": ["Sample"], "overviewTrailing": [], "inline": [],
              "style": {"fontDescriptor": mono(fixtures)}, "metrics": METRICS}
    job = {"schemaVersion": 1, "config": config(fixtures, labels), "text": "The quick brown fox jumps o"}
    path = tmp_path / "job.json"
    path.write_text(json.dumps(job))
    out = ok(knprobe("job-info", path))
    assert out.pop("job") == job
    assert out == {"layoutArea": [528, 328], "lineLimit": 0, "primaryArrangement": "rows",
                   "content": {"mode": "repeated", "processed": {ID: 27}},
                   "labels": {"overviewBandHeight": 30, "columnStripHeight": 0,
                              "innerMargins": {"top": 66, "leading": 36, "bottom": 36, "trailing": 36},
                              "overviewLeading": [[30, 10]], "overviewTrailing": [], "columnLabels": {},
                              "rowBands": {}}}


def test_job_info_inline_labels_tokens_and_errors(knprobe, fixtures):
    labels = {"overviewLeading": [], "overviewTrailing": [], "inline": ["rows", ["Row one", None]],
              "style": {"fontDescriptor": mono(fixtures)}, "metrics": METRICS}
    job = {"schemaVersion": 3, "config": config(fixtures, labels, contentMode={"continuous": {}},
                                                contentLimit={"count": 4, "granularity": "line", "mode": "atATime",
                                                              "chunksStartNewPages": True}),
           "text": "x"}
    out = ok(knprobe("job-info", json.dumps(job), "--compare", json.dumps(job)))
    assert out["lineLimit"] == 4
    assert out["content"] == {"mode": "continuous", "processed": None}
    assert out["labels"]["rowBands"] == {"0": {"labelHeight": 10, "gap": 6.4}}
    assert out["labels"]["overviewBandHeight"] == 0
    assert out["sameToken"] is True
    debug = dict(job, config=dict(job["config"], showDebugBoxes=True))
    assert ok(knprobe("job-info", json.dumps(job), "--compare", json.dumps(debug)))["sameToken"] is False
    assert ok(knprobe("job-info", json.dumps(dict(job, config=config(fixtures)))))["labels"] is None

    broken = dict(job, config={k: v for k, v in job["config"].items() if k != "showDebugBoxes"})
    result = knprobe("job-info", json.dumps(broken))
    assert result.returncode == 1 and "showDebugBoxes" in result.stderr


def dump(fixtures, vertical=False):
    box_style = style(mono(fixtures, 20), writingDirection="verticalRTL" if vertical else "horizontalLTR")
    return {"config": config(fixtures, showDebugBoxes=True),
            "pages": [{"pageIndex": 0, "textBoxes": [
                          {"role": "content", "slot": {"valueIndices": {"rows": 0}}, "frame": [10, 20, 300, 100],
                           "style": box_style, "string": "Hamburg fonts"}]},
                      {"pageIndex": 1, "textBoxes": [
                          {"role": "label", "slot": {"valueIndices": {}}, "frame": [0, 0, 200, 30],
                           "style": box_style, "string": "Second page", "needsTrailingHyphen": True}]}]}


def test_render_boxes_to_pdf_and_png(knprobe, fixtures, tmp_path):
    import subprocess
    path = tmp_path / "dump.json"
    path.write_text(json.dumps(dump(fixtures)))
    pdf = tmp_path / "pages.pdf"
    assert ok(knprobe("render-boxes", path, pdf)) == {"pageCount": 2, "path": str(pdf)}
    info = subprocess.run(["pdfinfo", str(pdf)], capture_output=True, text=True).stdout
    assert "Pages:           2" in info
    assert "600 x 400 pts" in info
    text = subprocess.run(["pdftotext", str(pdf), "-"], capture_output=True, text=True).stdout
    assert "Hamburg fonts" in text and "Second page" in text

    png = tmp_path / "page.png"
    assert ok(knprobe("render-boxes", json.dumps(dump(fixtures, vertical=True)), png, "--page", "2"))["pageCount"] == 2
    assert png.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"
    result = knprobe("render-boxes", path, png, "--page", "3")
    assert result.returncode == 1
    result = knprobe("render-boxes", '{"pages": []}', png)
    assert result.returncode == 1 and "config" in result.stderr


def paginator_job(fixtures, text, gutters=(10,), per_page=2, rows=2, mode="atATime", **changes):
    font = mono(fixtures)
    slots = []
    for row in range(rows):
        slots += [{"valueIndices": {"rows": row}}, style(font)]
    value = config(fixtures, pageSize=[400, 300],
                   pageMargins={"top": 20, "leading": 20, "bottom": 20, "trailing": 20},
                   arrangements=[{"kind": "rows", "slotSizing": {"fixed": {"_0": {
                       "slotsPerPage": per_page, "explicitSizes": [], "gutters": list(gutters)}}},
                                  "attributeTypes": [], "consistentContentEnding": False}],
                   textBoxStyles=slots,
                   contentLimit={"granularity": "line", "mode": mode, "chunksStartNewPages": False}, **changes)
    return json.dumps({"schemaVersion": 1, "config": value, "text": text})


def test_paginate_step_frames_example(knprobe, fixtures):
    out = ok(knprobe("paginate-step", "frames", paginator_job(fixtures, "x")))
    assert out == {"frames": [{"slot": {"valueIndices": {"rows": 0}}, "frame": [0, 0, 360, 125]},
                              {"slot": {"valueIndices": {"rows": 1}}, "frame": [0, 135, 360, 125]}],
                   "rowHeights": [125, 125]}


def test_paginate_step_ends_and_pages_with_the_fixed_engine(knprobe, fixtures):
    text = "abcd " * 200  # 1000 units; 36 a line of 10 units each, 12 lines a frame
    job = paginator_job(fixtures, text, consistentEnding={"enabled": True, "granularity": "word"})
    out = ok(knprobe("paginate-step", "ends", job, "--engine", "fixed:10,10"))
    assert [end["layoutEndIndex"] for end in out["ends"]] == [420, 420]
    assert out["commonEnd"] == 420

    out = ok(knprobe("paginate-step", "layout-pages", job, "--engine", "fixed:10,10", "--page-index", "5"))
    pages = out["pages"]
    assert [page["pageIndex"] for page in pages] == [5, 6, 7]
    first = pages[0]["textBoxes"][0]
    assert len(first["string"]) == 420 and first["effectiveEndIndex"] == 420
    assert first["frame"] == [0, 0, 360, 125] and first["role"] == "content"
    assert sum(len(page["textBoxes"][0]["string"]) for page in pages) == 1000


def test_paginate_step_with_labels_and_errors(knprobe, fixtures):
    labels = {"overviewLeading": ["Overview"], "overviewTrailing": [], "inline": ["rows", ["Row", "Row"]],
              "style": {"fontDescriptor": mono(fixtures)}, "metrics": METRICS}
    job = paginator_job(fixtures, "abcd " * 10, labels=labels)
    frames = ok(knprobe("paginate-step", "frames", job, "--engine", "fixed:5,12"))["frames"]
    # Labels are measured with the fixed engine (12 high): the overview band (12 + 9) is above the inner
    # content area, and each row keeps its band (12 + 6.4) free.
    assert frames[0]["frame"][1] == pytest.approx(18.4)
    out = ok(knprobe("paginate-step", "layout-pages", job, "--engine", "fixed:5,12"))
    roles = [box["role"] for box in out["pages"][0]["textBoxes"]]
    assert roles == ["label", "label", "label", "content", "content"]
    assert out["pages"][0]["textBoxes"][3]["frame"][1] == pytest.approx(21 + 18.4)

    assert knprobe("paginate-step", "shuffle", job).returncode == 1
    assert knprobe("paginate-step", "frames", job, "--engine", "fixed:0,1").returncode == 1
    assert knprobe("paginate-step", "frames", "{}").returncode == 1


def fitted_job(fixtures, text, arrangements, indices):
    font = mono(fixtures)
    slots = []
    for value in indices:
        slots += [{"valueIndices": value}, style(font)]
    value = config(fixtures, pageSize=[400, 300],
                   pageMargins={"top": 20, "leading": 20, "bottom": 20, "trailing": 20},
                   arrangements=arrangements, textBoxStyles=slots,
                   contentLimit={"granularity": "line", "mode": "atATime", "chunksStartNewPages": False})
    return json.dumps({"schemaVersion": 1, "config": value, "text": text})


def fitted(kind, gutters):
    return {"kind": kind, "slotSizing": {"fitted": {"_0": {
        "maxSlotsPerPage": 0, "gutters": gutters, "avoidSplittingAcrossPages": False}}},
        "attributeTypes": [], "consistentContentEnding": False}


def test_paginate_step_fitted_rows_and_columns(knprobe, fixtures):
    # 50 units set 36 a line: two lines, 20 high; the second row follows a gutter of 10.
    job = fitted_job(fixtures, "abcd " * 10, [fitted("rows", [10])], [{"rows": 0}, {"rows": 1}])
    pages = ok(knprobe("paginate-step", "layout-pages", job, "--engine", "fixed:10,10"))["pages"]
    assert [[box["frame"] for box in page["textBoxes"]] for page in pages] == [[[0, 0, 360, 20], [0, 30, 360, 20]]]

    # Columns as wide as their widest line (nine units), side by side after a gutter of 10.
    job = fitted_job(fixtures, "abcd abcd", [fitted("columns", [10])], [{"columns": 0}, {"columns": 1}])
    pages = ok(knprobe("paginate-step", "layout-pages", job, "--engine", "fixed:10,10"))["pages"]
    assert [[box["frame"] for box in page["textBoxes"]] for page in pages] == [[[0, 0, 90, 260], [100, 0, 90, 260]]]
