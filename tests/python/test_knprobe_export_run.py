"""knprobe export: a proof document exported with the application's own layout engine, checked by
what the PDFs hold; and the duration labels of the export summary."""
import json
import subprocess

from conftest import isolatedProbe, ok
from test_knprobe_layout_config import png_of

DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
DEJAVU_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def text_section(name, layout, text):
    return {"active": True, "name": name, "layout": layout, "design": {}, "content": {"recipe": {"textInput": text}}}


def write_proof(path, sections, fonts, multiple=False):
    proof = {"info": {"version": "5.3.1"}, "sections": sections,
             "settings": {"units": {"layout": "in", "typography": "pt"}, "pageSize": {"width": 792, "height": 612},
                          "labels": {"fontSize": 9, "font": "AvenirNext-Regular", "currentFont": True},
                          "exportedFiles": {"fileName": "Font Proof", "multiplePDFs": multiple}},
             "fonts": {"default": 0, "styles": [{"active": True, "filePath": str(f)} for f in fonts]}}
    path.write_text(json.dumps(proof))
    return path


def pdf_text(path, page=None):
    pages = ["-f", str(page), "-l", str(page)] if page else []
    return subprocess.run(["pdftotext", *pages, "-layout", str(path), "-"], capture_output=True, text=True).stdout


def test_export_of_every_section_kind(tmp_path, fixtures):
    probe = isolatedProbe(tmp_path / "home")
    (tmp_path / "pic.png").write_bytes(png_of(40, 20))
    proof = write_proof(tmp_path / "Mixed.knproof", [
        text_section("Plain", "simple", "Hoof"),
        text_section("Falls", "waterfall", "foil"),
        {"active": True, "name": "Picture", "layout": "image", "design": {"opacity": 50},
         "content": {"image": {"file": str(tmp_path / "pic.png"), "pages": "all"}}},
        text_section("Cells", "glyphGrid", "Hfoi"),
    ], [fixtures / "kn-variable.ttf"])
    out = tmp_path / "out"
    result = ok(probe("export", proof, out))
    pdf = out / "Font Proof.pdf"
    assert result["engine"] == "app" and result["status"] == "completedSuccessfully"
    assert result["exportedFiles"] == [str(pdf)] == result["lastExportedFiles"]
    assert result["proofGenInProgress"] is False and result["afterExportAction"] == "doNothing"
    pages = result["pageCounts"][0]
    info = subprocess.run(["pdfinfo", str(pdf)], capture_output=True, text=True).stdout
    assert f"Pages:           {pages}" in info and "792 x 612 pts" in info
    fonts = subprocess.run(["pdffonts", str(pdf)], capture_output=True, text=True).stdout.splitlines()[2:]
    assert fonts and all(" yes yes " in line for line in fonts)
    text = pdf_text(pdf)
    for expected in ["Hoof", "Plain", "Falls", "Picture", "Cells", "Kerniva Variable"]:
        assert expected in text
    for number in range(1, pages + 1):
        assert f"· {number}\n" in pdf_text(pdf, number) or f"  {number}\n" in pdf_text(pdf, number)
    # The image page: the black picture at half opacity, fitted to the width and centred; the header rule.
    image_page = next(n for n in range(1, pages + 1) if "Picture" in pdf_text(pdf, n))
    subprocess.run(["pdftoppm", "-f", str(image_page), "-l", str(image_page), "-r", "72", "-gray",
                    str(pdf), str(tmp_path / "img")], check=True)
    raster = next(tmp_path.glob("img*.pgm")).read_bytes()
    header, body = raster.split(b"\n255\n", 1)
    width, height = map(int, header.split()[1:3])
    pixel = lambda x, y: body[y * width + x]
    assert 100 <= pixel(396, 330) <= 160  # half-transparent black in the middle
    # The rule 1 pt high at 612 - 20 - 9 - 6 + 1 = 578 pt from the bottom, across the page.
    assert all(min(pixel(x, y) for y in range(32, 36)) < 100 for x in range(60, 730, 40))


def test_several_pdfs_are_numbered_and_name_their_font(tmp_path):
    probe = isolatedProbe(tmp_path / "home")
    proof = write_proof(tmp_path / "p.knproof", [text_section("S", "simple", "Ag")], [DEJAVU, DEJAVU_BOLD],
                        multiple=True)
    result = ok(probe("export", proof, tmp_path / "out"))
    assert len(result["exportedFiles"]) == 2 and len(set(result["exportedFiles"])) == 2
    assert "Book" in pdf_text(result["exportedFiles"][0]) and "Bold" in pdf_text(result["exportedFiles"][1])


def test_proofs_that_cannot_be_exported(tmp_path):
    probe = isolatedProbe(tmp_path / "home")
    (tmp_path / "bad.knproof").write_text("{")
    for proof in [tmp_path / "bad.knproof", write_proof(tmp_path / "none.knproof", [], [DEJAVU])]:
        result = probe("export", proof, tmp_path / "out")
        assert result.returncode == 1 and result.stdout == ""
        assert "knprobe: the proof cannot be exported: " in result.stderr
    # Through a proof engine that cannot be found.
    python = probe("export", "--engine", "python", "--engine-folder", tmp_path / "no-engine",
                   write_proof(tmp_path / "p.knproof", [text_section("S", "simple", "A")], [DEJAVU]), tmp_path / "out")
    assert python.returncode == 1 and json.loads(python.stdout)["status"] == "completeFailure"
    assert "knprobe: export ended with completeFailure" in python.stderr
    # An output folder that cannot be made: the run names it and why, with either engine.
    (tmp_path / "a-file").write_text("")
    for engine in ("app", "python"):
        blocked = probe("export", "--engine", engine, tmp_path / "p.knproof", tmp_path / "a-file" / "out")
        assert blocked.returncode == 1 and blocked.stdout == ""
        last = blocked.stderr.splitlines()[-1]
        assert last.startswith("knprobe: the export folder cannot be made: %s" % (tmp_path / "a-file" / "out"))
        assert last.endswith(": Not a directory")


def test_duration_bucket(tmp_path):
    probe = isolatedProbe(tmp_path / "home")
    assert ok(probe("duration-bucket", 0.2, 7.06, 300)) == ["≤0.25", "≤10", ">240"]
