"""knprobe paginate-step: slot order and batches, content units, continuous pages and ongoing text."""
import json

from conftest import ok
from test_knprobe_layout import config, fitted, mono, style


def job(fixtures, text, slots, arrangements, **changes):
    font = mono(fixtures)
    styles = []
    for indices in slots:
        styles += [{"valueIndices": indices}, style(font)]
    value = config(fixtures, pageSize=[400, 300], pageMargins={"top": 20, "leading": 20, "bottom": 20, "trailing": 20},
                   arrangements=arrangements, textBoxStyles=styles, **changes)
    return json.dumps({"schemaVersion": 1, "config": value, "text": text})


def plain(kind):
    return {"kind": kind, "slotSizing": {"fixed": {"_0": {"slotsPerPage": 1, "explicitSizes": [], "gutters": []}}},
            "attributeTypes": [], "consistentContentEnding": False}


def limit(count, granularity, mode="atATime"):
    value = {"granularity": granularity, "mode": mode, "chunksStartNewPages": False}
    if count is not None:
        value["count"] = count
    return value


def test_slots_order_merge_and_batches(knprobe, fixtures):
    slots = [{"rows": 1}, {"rows": 0, "ongoingText": 1}, {"rows": 0, "ongoingText": 0}]
    out = ok(knprobe("paginate-step", "slots", job(fixtures, "abc  ", slots, [plain("rows"), plain("ongoingText")],
                                                   contentLimit=limit(3, "line"))))
    assert [s["valueIndices"] for s in out["orderedSlots"]] == [slots[2], slots[1], slots[0]]
    merged = out["merged"]
    assert [s["valueIndices"] for s in merged["slots"]] == [{"rows": 0}, {"rows": 1}]
    assert merged["texts"] == ["abc abc", "abc"]
    assert merged["contentLimit"] == {"granularity": "line", "mode": "atATime", "chunksStartNewPages": False}
    assert [[s["valueIndices"] for s in batch] for batch in out["batches"]] == [[{"rows": 0}, {"rows": 1}]]

    slots = [{"separatePages": 1}, {"separatePages": 0, "rows": 1}, {"separatePages": 0}]
    out = ok(knprobe("paginate-step", "slots", job(fixtures, "x", slots, [plain("separatePages")])))
    assert out["merged"] is None
    assert [[s["valueIndices"] for s in batch] for batch in out["batches"]] == [[slots[2], slots[1]], [slots[0]]]


def test_units_of_each_granularity(knprobe, fixtures):
    cases = [
        ("one two three", limit(2, "word"), [[0, 8], [8, 13]], [[0, 7], [8, 13]]),
        ("one two three", limit(None, "word"), [[0, 4], [4, 8], [8, 13]], [[0, 3], [4, 7], [8, 13]]),
        ("a\nb\n\nc", limit(1, "paragraph"), [[0, 2], [2, 4], [4, 5], [5, 6]], [[0, 1], [2, 3], [4, 4], [5, 6]]),
        ("e\u0301 \U0001F600", limit(2, "character"), [[0, 3], [3, 5]], [[0, 2], [3, 5]]),
        ("", limit(1, "word"), [], []),
    ]
    for text, content_limit, ranges, trimmed in cases:
        out = ok(knprobe("paginate-step", "units", job(fixtures, text, [{"rows": 0}], [plain("rows")],
                                                       contentLimit=content_limit)))
        assert out == {"ranges": ranges, "trimmed": trimmed}, text


def continuous_job(fixtures, text, mode="atATime"):
    return job(fixtures, text, [{"rows": 0}], [fitted("rows", [])], contentMode={"continuous": {}},
               contentLimit=limit(None, "line", mode))


def test_layout_page_of_continuous_text(knprobe, fixtures):
    # The fixed engine sets 35 units a line in a width of 360 ("abcd " seven times) and 26 lines a page.
    text = "abcd " * 300
    out = ok(knprobe("paginate-step", "layout-page", continuous_job(fixtures, text), "--engine", "fixed:10,10",
                     "--page-index", "3"))
    assert [page["pageIndex"] for page in out["pages"]] == [3, 4]
    assert [len(page["textBoxes"][0]["string"]) for page in out["pages"]] == [910, 590]
    assert out["pages"][1]["textBoxes"][0]["contentRange"] == [910, 1500]
    assert out["remaining"] == ""

    out = ok(knprobe("paginate-step", "layout-page", continuous_job(fixtures, text), "--engine", "fixed:10,10",
                     "--single-page"))
    assert len(out["pages"]) == 1
    assert out["remaining"] == text[910:]

    # Repeated content is not laid out here.
    repeated = job(fixtures, text, [{"rows": 0}], [fitted("rows", [])])
    out = ok(knprobe("paginate-step", "layout-page", repeated, "--engine", "fixed:10,10"))
    assert out["pages"] == [] and out["remaining"] is None


def test_ongoing_text_pages(knprobe, fixtures):
    slots = [{"ongoingText": 1}, {"ongoingText": 0}]
    text = "abcd " * 200
    for mode, count in (("atATime", 3), ("absolute", 1)):
        out = ok(knprobe("paginate-step", "ongoing", job(fixtures, text, slots, [plain("ongoingText")],
                                                         contentLimit=limit(None, "word", mode)),
                         "--engine", "fixed:10,10"))
        assert [page["pageIndex"] for page in out["pages"]] == list(range(count))
        assert [box["frame"] for page in out["pages"] for box in page["textBoxes"]] == [[0, 0, 360, 260]] * count
    # Two texts of 1000 units and the space between them, 910 a page.
    pages = ok(knprobe("paginate-step", "ongoing", job(fixtures, text, slots, [plain("ongoingText")],
                                                       contentLimit=limit(None, "word")),
                       "--engine", "fixed:10,10"))["pages"]
    assert [len(page["textBoxes"][0]["string"]) for page in pages] == [910, 911, 180]


def render_job(fixtures, text, arrangements, slots, **changes):
    changes.setdefault("contentLimit", limit(None, "line"))
    return job(fixtures, text, slots, arrangements, **changes)


def test_render_job_example_and_stream(knprobe, fixtures, tmp_path):
    path = tmp_path / "job.json"
    path.write_text(render_job(fixtures, " ".join(["aaaa"] * 300), [plain("rows")], [{"rows": 0}]))
    out = ok(knprobe("render-job", path))
    assert [out["pageCount"], out["isComplete"], [len(p["textBoxes"][0]["string"]) for p in out["pages"]]] == \
        [2, True, [1470, 29]]
    assert out["config"]["pageSize"] == [400, 300]

    result = knprobe("render-job", path, "--stream", "--repeat", "2")
    assert result.returncode == 0, result.stderr
    lines = [json.loads(line) for line in result.stdout.splitlines()]
    assert [line["run"] for line in lines] == [1, 1, 1, 2, 2, 2]
    assert [line.get("pageIndex") for line in lines] == [0, 1, None, 0, 1, None]
    assert lines[0]["boxes"] == 1 and lines[2]["engineCalls"] > 0
    assert lines[-1] == {"run": 2, "pageCount": 2, "engineCalls": 0}


ARRANGEMENTS = [
    ("fixed rows", [plain("rows")], [{"rows": 0}, {"rows": 1}], {}),
    ("fitted rows", [fitted("rows", [10])], [{"rows": 0}, {"rows": 1}], {}),
    ("fitted columns", [fitted("columns", [10])], [{"columns": 0}, {"columns": 1}], {}),
    ("separate pages", [plain("separatePages")], [{"separatePages": 0}, {"separatePages": 1}], {}),
    ("overlap", [plain("overlap")], [{"overlap": 0}, {"overlap": 1}], {}),
    ("ongoing text alone", [plain("ongoingText")], [{"ongoingText": 0}, {"ongoingText": 1}], {}),
    ("merged ongoing text", [plain("rows"), plain("ongoingText")], [{"rows": 0, "ongoingText": 0},
                                                                     {"rows": 0, "ongoingText": 1}], {}),
    ("continuous rows", [fitted("rows", [])], [{"rows": 0}], {"contentMode": {"continuous": {}}}),
    ("words at a time", [fitted("rows", [4])], [{"rows": 0}], {"contentLimit": limit(40, "word")}),
    ("page limit", [plain("rows")], [{"rows": 0}], {"pageLimit": 1}),
]


def test_render_job_of_every_arrangement(knprobe, fixtures, tmp_path):
    import subprocess
    text = " ".join(["abcd"] * 400)
    for name, arrangements, slots, changes in ARRANGEMENTS:
        pdf = tmp_path / (name.replace(" ", "-") + ".pdf")
        out = ok(knprobe("render-job", render_job(fixtures, text, arrangements, slots, **changes), "--out", pdf))
        assert out["pageCount"] == len(out["pages"]) > 0, name
        assert out["isComplete"] is (name != "page limit"), name
        assert out["path"] == str(pdf)
        info = subprocess.run(["pdfinfo", str(pdf)], capture_output=True, text=True).stdout
        assert f"Pages:           {out['pageCount']}" in info, name
        assert "abcd" in subprocess.run(["pdftotext", str(pdf), "-"], capture_output=True, text=True).stdout, name


def test_render_job_with_labels_and_a_png(knprobe, fixtures, tmp_path):
    labels = {"overviewLeading": ["Overview"], "overviewTrailing": [], "inline": ["rows", ["Row"]],
              "style": {"fontDescriptor": mono(fixtures)},
              "metrics": {"spaceBetweenOverviewLabels": 20, "spaceBelowOverviewLabels": 20,
                          "spaceBetweenOverviewAndInlineLabels": 9, "spaceBelowColumnLabels": 10,
                          "rowLabelGapFull": 10, "rowLabelGapReducesBelowLineHeight": 60,
                          "rowLabelGapReductionFactor": 0.075, "overviewLabelsTopInset": 0}}
    png = tmp_path / "page.png"
    out = ok(knprobe("render-job", render_job(fixtures, "abcd " * 500, [plain("rows")], [{"rows": 0}], labels=labels),
                     "--engine", "fixed:5,12", "--out", png))
    assert out["pageCount"] > 1
    assert all([box["role"] for box in page["textBoxes"]][:2] == ["label", "label"] for page in out["pages"])
    assert png.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"


def test_render_job_failures(knprobe, fixtures):
    good = render_job(fixtures, "x", [plain("rows")], [{"rows": 0}])
    for args in (("{}",), (good, "--engine", "typewriter"), (good, "--repeat", "0"), (good, "--out", "/tmp/x.txt")):
        result = knprobe("render-job", *args)
        assert result.returncode == 1, args
        assert len(result.stderr.strip().splitlines()) == 1, result.stderr


def test_layout_page_rows_keep_their_label_bands(knprobe, fixtures):
    labels = {"overviewLeading": [], "overviewTrailing": [], "inline": ["rows", ["Row", None]],
              "style": {"fontDescriptor": mono(fixtures)},
              "metrics": {"spaceBetweenOverviewLabels": 20, "spaceBelowOverviewLabels": 20,
                          "spaceBetweenOverviewAndInlineLabels": 9, "spaceBelowColumnLabels": 10,
                          "rowLabelGapFull": 10, "rowLabelGapReducesBelowLineHeight": 60,
                          "rowLabelGapReductionFactor": 0.075, "overviewLabelsTopInset": 0}}
    value = job(fixtures, "abcd " * 20, [{"rows": 0}, {"rows": 1}], [fitted("rows", [10])],
                contentMode={"continuous": {}}, contentLimit=limit(1, "line", "absolute"), labels=labels)
    out = ok(knprobe("paginate-step", "layout-page", value, "--engine", "fixed:5,12"))
    content = [box for box in out["pages"][0]["textBoxes"] if box["role"] == "content"]
    # Row 0 starts below its band (a label 12 high and a gap of 6.4); row 1 has no label and follows
    # the band, one line (12) and the gutter (10).
    assert [box["frame"][1] for box in content] == [18.4, 40.4]
    assert [box["contentRange"] for box in content] == [[0, 70], [70, 100]]
    assert out["remaining"] == ""
