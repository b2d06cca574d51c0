"""The proof engine in the application's embedded interpreter (knprobe engine-call and export --engine
python) over hostile proofs: column quantities and font sizes far beyond the editors' bounds, pipes and
devices as images and fonts, a failed section named with a non-ASCII letter, and the temporary files of
an export that was killed."""
import json
import os
import subprocess
import sys
import time

import pytest

from conftest import BUILD, ROOT, isolatedProbe, ok
from test_knprobe_engine import call

sys.path.insert(0, str(ROOT / "kn_generator" / "tests"))
import engineproofs as P  # noqa: E402

DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
WORDS = "Hamburgefonstiv " * 8
STALE = 3600 + 60


@pytest.fixture(autouse=True)
def engineFolder():
    if not (BUILD / "lib" / "kerniva" / "python" / "kn_generator" / "batchrun.py").exists():
        pytest.skip("the engine folder is not built")


def engineCall(tmp_path, sections, font=DEJAVU):
    out = tmp_path / "out"
    out.mkdir(exist_ok=True)
    (tmp_path / "proof.json").write_text(json.dumps(P.proof(str(out), [P.fontEntry(font)], sections)))
    (tmp_path / "supplemental.json").write_text(json.dumps(P.supplemental(sections)))
    answer, _ = call(tmp_path)
    assert answer["outcome"] == "result", answer
    return answer["result"]


def specialFiles(folder):
    os.mkfifo(folder / "pipe.png")
    os.mkfifo(folder / "pipe.ttf")
    os.symlink("/dev/zero", folder / "zero.png")
    os.symlink("/dev/zero", folder / "zero.ttf")


@pytest.mark.parametrize("section", [
    P.columnsSection(WORDS, columnQuantity=2 ** 31, fontSizes=[3], columnGutters=[1]),
    P.columnsSection(WORDS, columnQuantity=100000, fontSizes=[3], columnGutters=[1]),
    P.simpleSection(content=WORDS, fontSize=1e-9),
], ids=["columns-2^31", "columns-1e5", "size-1e-9"])
def test_values_beyond_the_editors_bounds_export_as_the_bounds_allow(tmp_path, section):
    result = engineCall(tmp_path, [section])
    assert result["type"] == {"success": {}} and result["sectionGenerationErrors"] == []


@pytest.mark.parametrize("name", ["pipe.png", "zero.png"])
def test_an_image_that_is_no_regular_file_leaves_its_section_empty(tmp_path, name):
    specialFiles(tmp_path)
    image = {"name": "I", "active": True, "layout": "image", "content": "",
             "design": {"imageFilePath": str(tmp_path / name), "pageToUse": 1, "imageMargin": 36, "avoidHeader": True,
                        "opacity": 100, "headerLabels": {"header": True, "overviewLabels": True}}}
    result = engineCall(tmp_path, [P.simpleSection(content="Hello"), image])
    assert result["type"] == {"success": {}}
    assert result["sectionGenerationErrors"] == ["I: The image file \u201c%s\u201d cannot be read; the section is left out." % name]


@pytest.mark.parametrize("name", ["pipe.ttf", "zero.ttf"])
def test_a_font_that_is_no_regular_file_fails_the_export_naming_it(tmp_path, name):
    specialFiles(tmp_path)
    result = engineCall(tmp_path, [P.simpleSection(content="Hello")], font=str(tmp_path / name))
    assert result["type"] == {"failure": {"error": "issueCreatingFontBinaryLexicon"}}
    assert result["problematicFontBinary"] == str(tmp_path / name)


def knproof(path, sections, font=DEJAVU):
    document = {"info": {"version": "5.3.1"}, "sections": sections,
                "settings": {"units": {"layout": "pt", "typography": "pt"}, "pageSize": {"width": 792, "height": 612}},
                "fonts": {"default": 0, "styles": [{"active": True, "filePath": font}]}}
    path.write_text(json.dumps(document, ensure_ascii=False), encoding="utf-8")
    return path


def test_a_failed_section_named_with_a_non_ascii_letter_leaves_the_others(tmp_path):
    probe = isolatedProbe(tmp_path / "home")
    broken = tmp_path / "broken.png"
    broken.write_bytes(b"\x89PNG\r\n\x1a\nbroken")
    text = {"active": True, "name": "Text", "layout": "simple", "design": {}, "content": {"recipe": {"textInput": "Hamburgefonstiv"}}}
    image = {"active": True, "name": "Bild kaputt \u00fc", "layout": "image", "design": {},
             "content": {"image": {"file": str(broken), "pages": "all"}}}
    proof = knproof(tmp_path / "nonascii.knproof", [text, image])
    result = ok(probe("export", proof, tmp_path / "out", "--engine", "python"))
    (engineResult,) = result["results"]
    assert engineResult["type"] == {"success": {}}
    assert engineResult["sectionGenerationErrors"] == [
        "Bild kaputt \u00fc: The image file \u201cbroken.png\u201d cannot be read; the section is left out."]
    (pdf,) = result["exportedFiles"]
    assert "Hamburgefonstiv" in subprocess.run(["pdftotext", pdf, "-"], capture_output=True, text=True).stdout


def test_the_leftovers_of_a_killed_export_are_swept_at_the_next_start(tmp_path):
    probe = isolatedProbe(tmp_path / "home")
    temporary = tmp_path / "tmp"
    temporary.mkdir()
    dead = subprocess.Popen([sys.executable, "-c", "pass"])
    dead.wait()
    grid = "6B1D9A52-0C2E-4F43-9A8E-1F2B3C4D5E6F 0 0F9E8D7C-6B5A-4938-8271-605F4E3D2C1B.pdf"
    leftovers = [temporary / grid, temporary / ("." + grid + ".00112233aabbccdd"), temporary / ("kn-drawbot-%d-AbC123" % dead.pid)]
    for path in leftovers[:2]:
        path.write_bytes(b"%PDF-1.7 partial")
    leftovers[2].mkdir()
    (leftovers[2] / "drawing-1.pdf").write_bytes(b"%PDF")
    moment = time.time() - STALE
    for path in leftovers:
        os.utime(path, (moment, moment))
    text = {"active": True, "name": "Text", "layout": "simple", "design": {}, "content": {"recipe": {"textInput": "Hello"}}}
    result = ok(probe("export", knproof(tmp_path / "p.knproof", [text]), tmp_path / "out", "--engine", "python",
                      extra_env={"TMPDIR": str(temporary)}))
    assert result["status"] == "completedSuccessfully"
    assert not any(path.exists() for path in leftovers)
    # The export's own temporary files are gone as well.
    assert [name for name in os.listdir(temporary) if not name.startswith("kn-drawbot-")] == []


@pytest.mark.parametrize("engine", ["app", "python"])
def test_a_pdf_the_export_folder_refuses_is_kept_beside_the_proof_on_either_route(tmp_path, engine):
    # The PDF's place in the export folder is taken by a folder: both routes keep the PDF beside the
    # proof, say where and why, and leave the folder as it was.
    probe = isolatedProbe(tmp_path / "home")
    out = tmp_path / "out"
    (out / "Font Proof.pdf").mkdir(parents=True)
    text = {"active": True, "name": "Text", "layout": "simple", "design": {}, "content": {"recipe": {"textInput": "Hamburgefonstiv"}}}
    proof = knproof(tmp_path / "p.knproof", [text])
    result = ok(probe("export", proof, out, "--engine", engine))
    kept = tmp_path / "Font Proof.pdf"
    assert result["status"] == "completedSuccessfully", result
    assert result["exportedFiles"] == [str(kept)]
    # The notice says where the PDF went and why, in one announcement.
    summary = result["notice"]["summary"]
    assert summary.startswith("Exported \u2014 saved as \u201c%s\u201d instead. " % kept), result["notice"]
    assert summary.endswith("\u201d is a folder or link and was left in place."), result["notice"]
    assert result["notice"]["details"] == [
        "The PDF could not be placed in \u201c%s/\u201d: \u201c%s\u201d is a folder or link and was left in place. "
        "The PDF was saved as \u201c%s\u201d instead." % (out, out / "Font Proof.pdf", kept)]
    assert "Hamburgefonstiv" in subprocess.run(["pdftotext", kept, "-"], capture_output=True, text=True).stdout
    assert (out / "Font Proof.pdf").is_dir() and os.listdir(out / "Font Proof.pdf") == []
