"""The page selection editor through knui ("pageSelection:<i>"): image section i of the script's
proof, linked to a generated PDF, with its page count as the image content editor reads it."""
import json

from conftest import knuiEnvironment, knuiRun, knuiWidget


def writePdf(path, pages):
    """A PDF of empty US Letter pages, written by hand."""
    objects = ["<< /Type /Catalog /Pages 2 0 R >>",
               "<< /Type /Pages /Kids [" + " ".join(f"{3 + i} 0 R" for i in range(pages)) + f"] /Count {pages} >>"]
    objects += ["<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>"] * pages
    data = b"%PDF-1.4\n"
    offsets = []
    for number, body in enumerate(objects, start=1):
        offsets.append(len(data))
        data += f"{number} 0 obj\n{body}\nendobj\n".encode()
    xref = len(data)
    data += f"xref\n0 {len(objects) + 1}\n0000000000 65535 f \n".encode()
    data += b"".join(f"{offset:010d} 00000 n \n".encode() for offset in offsets)
    data += f"trailer\n<< /Size {len(objects) + 1} /Root 1 0 R >>\nstartxref\n{xref}\n%%EOF\n".encode()
    path.write_bytes(data)
    return path


def writeProof(path, pdf, pages):
    section = {"active": True, "name": "Specimen", "layout": "image", "design": {},
               "content": {"image": {"file": str(pdf), "pages": pages}}}
    path.write_text(json.dumps({"info": {"version": "5.3.1"}, "sections": [section], "settings": {}}))
    return path


def storedPages(document):
    return document["proof"]["sections"][0]["content"]["image"]["pages"]


def test_a_range_comes_back_after_all_pages(tmp_path):
    env = knuiEnvironment(tmp_path)
    proof = writeProof(tmp_path / "p.knproof", writePdf(tmp_path / "ten.pdf", 10), "3-5")
    dump = tmp_path / "d.json"
    document = knuiRun(env, tmp_path, {"open": "pageSelection:0", "proof": str(proof), "steps": [
        {"select": "pageSelectionModePicker", "item": "All Pages"}, {"dump": str(dump)},
        {"select": "pageSelectionModePicker", "item": "Page Range"}]})
    during = json.loads(dump.read_text())
    assert storedPages(during) == "all"
    assert knuiWidget(during, "startPageField")["visible"] is False
    assert knuiWidget(during, "pageSelectionModePicker")["value"] == "All Pages"
    assert storedPages(document) == "3-5"
    assert knuiWidget(document, "startPageField")["value"] == {"page": 3, "red": False}
    assert knuiWidget(document, "endPageField")["value"] == {"page": 5, "red": False}
    assert [line for line in document["console"] if "\u2192" in line] == [
        "Page Range \u2192 All Pages", "All Pages \u2192 Page Range"]


def test_typed_pages_and_the_red_range_start(tmp_path):
    env = knuiEnvironment(tmp_path)
    proof = writeProof(tmp_path / "p.knproof", writePdf(tmp_path / "ten.pdf", 10), 4)
    document = knuiRun(env, tmp_path, {"open": "pageSelection:0", "proof": str(proof), "steps": [
        {"select": "pageSelectionModePicker", "item": "Page Range"},
        {"click": "startPageField"}, {"type": "12"}, {"key": "Tab"}, {"wait": 800}]})
    assert storedPages(document) == "12-"
    assert knuiWidget(document, "startPageField")["value"] == {"page": 12, "red": True}
    assert knuiWidget(document, "endPageField")["value"] == {"page": None, "red": False}
