"""The image content editor through knui: an image section of the fixture proof in points,
linked to files the test writes, in the section's "Content" block."""
import json
import struct
import zlib

from conftest import knuiEnvironment, knuiRun, knuiWidget, pointsProofDocument
from test_knui_page_selection import writePdf

WINDOW = "contentEditor:0"


def writePng(path, width, height):
    """A white greyscale PNG without a resolution (72 dpi: one pixel a point)."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    rows = b"".join(b"\x00" + b"\xff" * width for _ in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) +
                     chunk(b"IEND", b""))
    return path


def writeProof(path, image):
    document = pointsProofDocument()
    document["sections"] = [{"active": True, "name": "Specimen", "layout": "image", "design": {},
                             "content": {"image": image}}]
    path.write_text(json.dumps(document))
    return path


def run(tmp_path, image, steps):
    proof = writeProof(tmp_path / "p.knproof", image)
    return knuiRun(knuiEnvironment(tmp_path), tmp_path, {"open": WINDOW, "proof": str(proof),
                                                          "steps": [{"wait": 100}] + steps})


def storedImage(document):
    return document["proof"]["sections"][0]["content"].get("image", {})


def test_a_twelve_page_pdf_shows_its_strip_count_and_page_editor(tmp_path):
    pdf = writePdf(tmp_path / "twelve.pdf", 12)
    document = run(tmp_path, {"file": str(pdf), "pages": "all"}, [])
    assert knuiWidget(document, "pageCountLine")["text"] == "12 pages"
    assert knuiWidget(document, "pageCountLine")["visible"] is True
    assert knuiWidget(document, "pdfThumbnails")["visible"] is True
    assert knuiWidget(document, "pdfThumbnails")["value"] == list(range(1, 13))
    assert knuiWidget(document, "pageSelectionEditor")["visible"] is True
    assert knuiWidget(document, "imageFileButton")["text"] == "twelve.pdf"
    assert [item["text"] for item in knuiWidget(document, "imageFileButton")["value"]["items"]][-3:] == [
        "-", "Choose a Different Image or PDF\u2026", "Clear Selection"]


def test_a_tall_png_is_previewed_at_50_by_100(tmp_path):
    png = writePng(tmp_path / "tall.png", 1000, 2000)
    document = run(tmp_path, {"file": str(png)}, [])
    preview = knuiWidget(document, "imagePreview")
    assert preview["visible"] is True
    assert preview["geometry"][2:] == [50, 100]
    assert knuiWidget(document, "pageCountLine")["visible"] is False
    assert knuiWidget(document, "pageSelectionEditor")["visible"] is False
    assert knuiWidget(document, "imageFileButton")["text"] == "tall.png"


def test_clear_selection_in_the_menu_unlinks_the_file(tmp_path):
    png = writePng(tmp_path / "small.png", 40, 30)
    document = run(tmp_path, {"file": str(png)}, [
        {"click": "imageFileButton"}, {"click": {"text": "Clear Selection", "role": "menu"}}, {"wait": 300}])
    assert storedImage(document).get("file") is None
    assert knuiWidget(document, "imageFileButton")["text"] == "Choose an Image or PDF\u2026"
    assert knuiWidget(document, "imageFileButton")["value"] == {"items": []}


def test_a_missing_file_lists_the_notice_and_closing_the_picker_reopens_the_editor(tmp_path):
    document = run(tmp_path, {"file": str(tmp_path / "gone.png")}, [
        {"click": "imageFileButton"}, {"dump": str(tmp_path / "menu.json")},
        {"click": {"text": "Choose a Different Image or PDF\u2026", "role": "menu"}}, {"chooseFiles": []},
        {"wait": 300}])
    menu = json.loads((tmp_path / "menu.json").read_text())
    texts = [entry["text"] for window in menu["windows"] for entry in window["widgets"] if entry["role"] == "menu"]
    assert texts == ["Cannot find file. Choose a replacement.", "-", "Choose a Different Image or PDF\u2026",
                     "Clear Selection"]
    assert knuiWidget(document, "imagePreview")["visible"] is False
    assert storedImage(document)["file"].endswith("gone.png")
    assert "reopen section editor 0" in document["console"]
