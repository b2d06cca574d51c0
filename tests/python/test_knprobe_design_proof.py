"""knprobe's proof document commands: reading .knproof files of every version and saving them."""
import json

import pytest

from conftest import isolatedProbe, ok


@pytest.fixture
def probe(tmp_path):
    return isolatedProbe(tmp_path, locale="en_US.UTF-8")


def write(tmp_path, name, document):
    path = tmp_path / name
    path.write_text(document if isinstance(document, str) else json.dumps(document))
    return path


def test_old_file_is_read_migrated_and_saved_current(probe, tmp_path):
    old = write(tmp_path, "old-5.2.knproof", {
        "info": {"version": "5.2", "lastExportedFiles": ["~/Proofs/A.pdf"]},
        "sections": [{"active": True, "name": "W", "layout": "waterfall", "design": {"fontSize": [30, 20]}}]})
    result = probe("proof", "read", old)
    out = ok(result)
    assert result.stderr.splitlines() == ["Opened Proof Version 5.2"]
    assert out["version"] == "5.3.1" and out["versionWhenOpened"] == "5.2"
    assert out["lastExportedFiles"] == ["~/Proofs/A.pdf"]
    assert out["sections"] == [{"name": "W", "layout": "waterfall", "active": True}]
    assert out["fontCount"] == 0 and out["units"] == {"layout": "in", "typography": "pt"}
    assert out["pageSize"] == [11, 8.5]

    saved = tmp_path / "saved.knproof"
    assert ok(probe("proof", "resave", old, saved)) == {"written": str(saved)}
    text = saved.read_text()
    document = json.loads(text)
    assert list(document) == ["fonts", "info", "sections", "settings"]
    assert document["info"] == {"version": "5.3.1", "lastExportedFiles": ["~/Proofs/A.pdf"]}
    assert document["sections"][0]["design"] == {"fontSizes": [30, 20], "rowSpacing": "legacy"}
    assert "\\/" not in text and "\n  " in text
    # In points nothing is converted, so saving again gives the same bytes.
    document["settings"]["units"] = {"layout": "pt", "typography": "pt"}
    points = write(tmp_path, "points.knproof", json.dumps(document))
    once, twice = tmp_path / "once.knproof", tmp_path / "twice.knproof"
    ok(probe("proof", "resave", points, once))
    ok(probe("proof", "resave", once, twice))
    assert once.read_text() == twice.read_text()


@pytest.mark.parametrize("document, message", [
    ({"info": {"version": "6.0.0"}},
     "This proof was saved by a newer version of Kerniva, and is not compatible with this version."),
    ({"sections": []}, "info"),
    ("", "correct format"),
])
def test_files_that_do_not_open(probe, tmp_path, document, message):
    result = probe("proof", "read", write(tmp_path, "bad.knproof", document))
    assert result.returncode == 1 and message in result.stderr


def test_info_only_and_newer_minor_versions(probe, tmp_path):
    info_only = ok(probe("proof", "read", write(tmp_path, "a.knproof", {"info": {"version": 4.0}})))
    assert info_only["sections"] == [] and info_only["versionWhenOpened"] is None
    assert ok(probe("proof", "read", write(tmp_path, "b.knproof", {"info": {"version": "5.99.99"}})))["version"] == "5.3.1"
    assert probe("proof", "read", tmp_path).returncode == 1


def test_mime_package_maps_knproof_files(tmp_path):
    import shutil
    import subprocess

    from conftest import BUILD

    package = BUILD / "share" / "mime" / "packages" / "kerniva.xml"
    tool = shutil.which("update-mime-database")
    if not package.exists() or not tool:
        pytest.skip("the MIME package or update-mime-database is missing")
    (tmp_path / "packages").mkdir()
    shutil.copy(package, tmp_path / "packages")
    subprocess.run([tool, str(tmp_path)], check=True, capture_output=True)
    globs = (tmp_path / "globs2").read_text().splitlines()
    assert any(line.endswith("application/x-kerniva-proof:*.knproof") for line in globs)
    assert "application/x-kerniva-proof application/json" in (tmp_path / "subclasses").read_text()


def test_proof_sections(probe, tmp_path):
    path = write(tmp_path, "s.knproof", {"info": {"version": "5.3.1"}, "sections": [
        {"active": False, "name": "G", "layout": "glyphGrid", "design": {}},
        {"active": True, "name": "T", "layout": "simple", "design": {"fontSize": 30}, "content": "abc"}]})
    out = ok(probe("proof", "sections", path))
    assert [s["name"] for s in out] == ["G", "T"]
    assert out[0]["design"]["gridFontSize"] == {"stored": True, "value": 72}
    assert out[0]["contentText"] is None and out[0]["content"]["recipe"] == "allGlyphs"
    assert out[1]["design"]["fontSize"] == {"stored": True, "value": 30}
    assert out[1]["content"] == "abc" and out[1]["contentText"] == "abc"


def test_proof_export_plan(probe, tmp_path):
    path = write(tmp_path, "e.knproof", {
        "info": {"version": "5.3.1"},
        "settings": {"exportedFiles": {"fileName": "Proof", "addDate": True, "exportFolder": str(tmp_path)}},
        "sections": [{"active": True, "name": "T", "layout": "simple", "design": {}}]})
    out = ok(probe("proof", "export-plan", path, "--pdfs", 3, "--date", "2026-12-24T12:15:09"))
    # No font can be used, so the export cannot go on, with one PDF or several.
    assert out["prepared"] is False and out["defaultFont"] is None and out["fontsToPrepare"] == []
    assert out["fileNames"] == ["Proof 1 2026-12-24", "Proof 2 2026-12-24", "Proof 3 2026-12-24"]
    assert out["exportFolder"] == "~"  # the probe's home folder
    single = ok(probe("proof", "export-plan", path, "--date", "2026-12-24T12:15:09"))
    assert single["fileNames"] == ["Proof 2026-12-24"]
    moved = write(tmp_path, "m.knproof", {"info": {"version": "5.3.1"},
                                          "settings": {"exportedFiles": {"exportFolder": "/nonexistent/x"}}})
    chosen = ok(probe("proof", "export-plan", moved, "--folder-answer", tmp_path))
    assert chosen["exportFolder"] == "~"
    cancelled = ok(probe("proof", "export-plan", moved))
    assert cancelled["prepared"] is False and cancelled["exportFolder"] == "/nonexistent/x"
    assert probe("proof", "export-plan", path, "--date", "yesterday").returncode == 1
