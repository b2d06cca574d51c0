"""knprobe commands of the section layout builder: row gaps, text processed for a font, thumbnail pages."""
import pytest

from conftest import ok


@pytest.mark.parametrize("args, gaps", [
    (["--preset", "legacy", "--scale", "1.5", "10", "20"], [19]),
    (["--preset", "medium", "--labels", "12", "24", "48"], [16.08, 14.16]),
    (["--preset", "legacy", "12", "24", "48"], [18.4, 20.8]),
    (["--preset", "none", "12", "24", "48"], [0, 0]),
    (["--preset", "medium", "12"], []),
    (["--preset", "large", "100", "200"], [10]),
])
def test_row_gaps(knprobe, args, gaps):
    assert ok(knprobe("row-gaps", *args)) == pytest.approx(gaps)


def test_row_gaps_rejects_an_unknown_preset(knprobe):
    result = knprobe("row-gaps", "--preset", "huge", "12", "24")
    assert result.returncode == 1
    assert "huge" in result.stderr


@pytest.mark.parametrize("count, selection, pages", [
    (10, '"8-"', [8, 9, 10]),
    (10, "3", [3]),
    (10, "12", [10]),
    (10, "0", [1]),  # the stored form reads page 0 as page 1
    (10, '"2-4"', [2, 3, 4]),
    (10, '"-3"', [1, 2, 3]),
    (10, '"5-3"', [3, 4, 5]),  # and a reversed range in order
    (3, '"all"', [1, 2, 3]),
    (0, '"all"', []),
    (0, '"-"', []),
])
def test_thumbnail_pages(knprobe, count, selection, pages):
    assert ok(knprobe("thumbnail-pages", count, selection)) == pages


def test_thumbnail_pages_rejects_a_bad_selection(knprobe):
    assert knprobe("thumbnail-pages", 10, "{").returncode == 1


@pytest.mark.parametrize("text, remove, expected", [
    ("x\U0001F600y", False, {"text": "xy", "mapping": [0, 3]}),
    ("a\u00a0b", True, {"text": "a\u00a0b", "mapping": [0, 1, 2]}),
    ("a\tb", True, {"text": "a\tb", "mapping": [0, 1, 2]}),
    ("a\u4e00b", False, {"text": "ab", "mapping": [0, 2]}),
])
def test_process_text(knprobe, fixtures, text, remove, expected):
    args = ["process-text", fixtures / "KnTextTest.ttf", "--size", "24"]
    if remove:
        args.append("--remove-empty")
    assert ok(knprobe(*args, "--", text)) == expected


def test_process_text_of_a_file_that_is_no_font(knprobe, tmp_path):
    (tmp_path / "x.ttf").write_text("no font")
    result = knprobe("process-text", tmp_path / "x.ttf", "abc")
    assert result.returncode == 1


def write_proof(path, sections, fonts=(), units="in"):
    import json

    proof = {"info": {"version": "5.3.1"},
             "sections": sections,
             "settings": {"units": {"layout": units, "typography": "pt"},
                          "pageSize": {"width": 612, "height": 792},
                          "labels": {"fontSize": 9, "font": "AvenirNext-Regular", "currentFont": False}},
             "fonts": {"default": 0, "styles": [{"active": True, "filePath": str(f)} for f in fonts]}}
    path.write_text(json.dumps(proof))
    return path


def pdf_of(pages):
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>",
               b"<< /Type /Pages /Kids [" + b" ".join(b"%d 0 R" % (3 + i) for i in range(pages)) +
               b"] /Count %d >>" % pages]
    objects += [b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 200] >>"] * pages
    out = b"%PDF-1.4\n"
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    out += b"".join(b"%010d 00000 n \n" % offset for offset in offsets)
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    return out


def png_of(width, height, colour=(0, 0, 0)):
    import struct
    import zlib

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    rows = b"".join(b"\0" + bytes(colour) * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def image_section(path, pages, **design):
    return {"active": True, "name": "I", "layout": "image", "design": design,
            "content": {"image": {"file": str(path), "pages": pages}}}


def test_page_sequence_of_pdf_and_image_sections(knprobe, tmp_path):
    (tmp_path / "ten.pdf").write_bytes(pdf_of(10))
    (tmp_path / "pic.png").write_bytes(png_of(30, 20))
    proof = write_proof(tmp_path / "p.knproof", [
        image_section(tmp_path / "ten.pdf", "8-", opacity=40, imageMargin=18),
        image_section(tmp_path / "pic.png", "all"),
        image_section(tmp_path / "gone.png", "all"),
    ])
    pdf = ok(knprobe("page-sequence", proof, "--section", 0, "--multi-line-header"))
    assert pdf == {"sequence": {"path": str(tmp_path / "ten.pdf"), "isPDF": True, "pageNumbers": [8, 9, 10],
                                "pixelSize": None},
                   "margin": 18, "opacity": 0.4, "opacityPercentage": 40, "headerSpace": 44, "contentTopY": None}
    png = ok(knprobe("page-sequence", proof, "--section", 1))
    assert png["sequence"] == {"path": str(tmp_path / "pic.png"), "isPDF": False, "pageNumbers": [1],
                               "pixelSize": [30, 20]}
    assert png["headerSpace"] == 35
    assert ok(knprobe("page-sequence", proof, "--section", 2))["sequence"] is None
    missing = knprobe("page-sequence", proof, "--section", 3)
    assert missing.returncode == 1 and "no section 3" in missing.stderr
    unreadable = knprobe("page-sequence", tmp_path / "none.knproof", "--section", 0)
    assert unreadable.returncode == 1 and "cannot open" in unreadable.stderr


def text_section(layout, design, text="Hello"):
    return {"active": True, "name": "T", "layout": layout, "design": design, "content": {"recipe": {"textInput": text}}}


@pytest.fixture
def text_proof(tmp_path, fixtures):
    return write_proof(tmp_path / "t.knproof", [
        text_section("simple", {"fontSize": 24}),
        text_section("waterfall", {"fontSizes": [12, 24, 48], "headerLabels": False}),
        text_section("styleComparison", {"fontSize": 20, "styleArrangement": "columns", "columnQuantity": 3}),
        image_section(tmp_path / "none.png", "all"),
    ], fonts=[fixtures / "KnTextTest.ttf", fixtures / "KnTextSmall.ttf"])


def test_layout_config_of_a_waterfall(knprobe, text_proof):
    out = ok(knprobe("layout-config", text_proof, "--section", 1, "--page-limit", 3))
    assert out["layout"] == "waterfall"
    assert out["pageSize"] == [612, 792]
    assert out["margins"] == [28.8, 36, 14.4, 36]
    assert out["arrangements"] == [{"kind": "rows", "slotSizing": "fitted", "slots": 0, "explicitSizes": [],
                                    "gutters": [18.08, 16.16], "avoidSplittingAcrossPages": False,
                                    "attributeTypes": ["fontSize"]}]
    assert out["contentMode"] == "repeated"
    assert [slot["valueIndices"] for slot in out["slots"]] == [{"rows": 0}, {"rows": 1}, {"rows": 2}]
    assert [slot["fontSize"] for slot in out["slots"]] == [12, 24, 48]
    assert out["slots"][0]["tracking"] == 0 and out["slots"][0]["alignment"] == "natural"
    assert out["contentLimit"] == {"count": None, "mode": "atATime", "chunksStartNewPages": False}
    assert (out["consistentEnding"], out["pageLimit"], out["contentTopY"], out["labels"]) == (False, 3, None, None)
    assert out["text"] == "Hello"


def test_layout_config_of_a_style_comparison_and_an_image(knprobe, text_proof):
    out = ok(knprobe("layout-config", text_proof, "--section", 2, "--font-info-labels", '["Test", "Small"]'))
    assert [a["kind"] for a in out["arrangements"]] == ["separatePages", "columns"]
    assert out["arrangements"][1]["slots"] == 3 and out["arrangements"][1]["gutters"] == [18]
    assert [slot["valueIndices"] for slot in out["slots"]] == [{"columns": 0, "separatePages": 0},
                                                               {"columns": 1, "separatePages": 0}]
    assert ok(knprobe("layout-config", text_proof, "--section", 3)) == {"layout": "image", "config": None}
    simple = ok(knprobe("layout-config", text_proof, "--section", 0, "--font-index", 1))
    assert simple["slots"][0]["fontSize"] == 24
    for args, reason in [(["--section", 9], "no section 9"), (["--section", 0, "--font-index", 5], "no font 5")]:
        result = knprobe("layout-config", text_proof, *args)
        assert result.returncode == 1 and reason in result.stderr
