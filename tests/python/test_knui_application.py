"""The application as `kerniva FILES` runs it, driven by knui's "launch": the launch and quit
steps on disk, one running copy per user, files handed over by a later start, the quit by
Ctrl+Q and by SIGTERM, and the document window."""
import json
import os
import pathlib
import shutil
import signal
import subprocess
import time

import pytest

from conftest import BUILD, ROOT

KNUI = BUILD / "bin" / "knui"
KERNIVA = BUILD / "bin" / "kerniva"
DEJAVU = pathlib.Path("/usr/share/fonts/truetype/dejavu")
NBSP = "\u00a0"


@pytest.fixture
def home(tmp_path):
    """A user of their own: home, settings, data and runtime folders, and two font files."""
    if not KNUI.exists() or not KERNIVA.exists():
        pytest.skip("knui or kerniva is not built")
    for name in ("home", "config", "data", "runtime"):
        (tmp_path / name).mkdir()
    (tmp_path / "runtime").chmod(0o700)
    shutil.copy(DEJAVU / "DejaVuSans.ttf", tmp_path / "a.ttf")
    shutil.copy(DEJAVU / "DejaVuSans-Bold.ttf", tmp_path / "b.ttf")
    return tmp_path


def environment(home):
    return dict(os.environ, LC_ALL="C.UTF-8", TZ="UTC", HOME=str(home / "home"),
                XDG_CONFIG_HOME=str(home / "config"), XDG_DATA_HOME=str(home / "data"),
                XDG_RUNTIME_DIR=str(home / "runtime"), QT_QPA_PLATFORM="offscreen",
                LSAN_OPTIONS="suppressions=" + str(ROOT / "tests" / "lsan.supp"))


def knui(home, script, name="script.json"):
    path = home / name
    path.write_text(json.dumps(script))
    return subprocess.run([str(KNUI), "run", str(path)], capture_output=True, text=True,
                          env=environment(home), timeout=120)


def start_knui(home, script, name="first.json"):
    path = home / name
    path.write_text(json.dumps(script))
    return subprocess.Popen([str(KNUI), "run", str(path)], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            text=True, env=environment(home))


def output(result):
    assert result.returncode == 0, result.stderr
    return json.loads(result.stdout)


def shared_folder(home):
    return home / "data" / "Kerniva" / ".Kerniva"


def wait_for_socket(home, process, seconds=60):
    socket = home / "runtime" / "kerniva-instance"
    deadline = time.monotonic() + seconds
    while not socket.exists():
        assert process.poll() is None, process.communicate()
        assert time.monotonic() < deadline, "the first copy never listened"
        time.sleep(0.05)
    # Listening comes before the launch steps; give them a moment to finish.
    time.sleep(0.5)


def assert_companion_reset(home):
    assert (shared_folder(home) / "Requests from KN" / "fontsInUse.json").read_text() == "{}"
    assert list((shared_folder(home) / "Exports from Plugins").iterdir()) == []


def test_files_at_launch_make_one_new_proof_and_quit_resets_the_shared_files(home):
    document = output(knui(home, {"open": "launch", "files": [str(home / "a.ttf"), str(home / "b.ttf")],
                                  "steps": [{"wait": 800}]}))
    windows = document["windows"]
    assert [(w["name"], w["title"], w["modified"]) for w in windows] == [("documentWindow", "Untitled", True)]
    proof = document["proof"]
    assert len(proof["fonts"]["styles"]) == 2
    assert [s["name"] for s in proof["sections"]] == ["New Section"]
    section = proof["sections"][0]
    assert section["layout"] == "styleComparison"
    assert "Hello" in json.dumps(section["content"])
    assert "Running in Release mode" in document["console"]
    paths = [item["path"] for item in document["menus"]]
    for path in ("File/New", "File/Open…", "File/Close", "File/Save", "File/Save As…", "File/Revert to Saved",
                 "File/Quit", "Edit/Redo", "Edit/Cut", "Edit/Copy", "Edit/Paste", "Edit/Delete", "Edit/Select All"):
        assert path in paths, path
    # Reading the fonts' information when the window appeared is no step to undo.
    assert "Edit/Undo" in paths and not any(path.startswith("Edit/Undo Refresh") for path in paths)
    shortcuts = {item["path"]: item.get("shortcut") for item in document["menus"]}
    assert shortcuts["File/New"] == "Ctrl+N" and shortcuts["File/Quit"] == "Ctrl+Q"
    assert document["errors"] == []
    # The end of the run quit as Quit does, "Don't Save" answered.
    assert_companion_reset(home)


def test_launch_without_files_shows_the_start_window(home):
    document = output(knui(home, {"open": "launch", "steps": []}))
    assert [(w["name"], w["title"]) for w in document["windows"]] == [("startWindow", "Start Window")]
    assert document["settings"].get("latestAppVersion") is not None
    assert_companion_reset(home)


def test_a_start_whose_files_are_all_missing_shows_the_start_window(home):
    document = output(knui(home, {"open": "launch", "files": [str(home / "nothere.otf")], "steps": []}))
    assert [(w["name"], w["title"]) for w in document["windows"]] == [("startWindow", "Start Window")]
    assert f"No file at {home / 'nothere.otf'}" in document["console"]


def test_second_start_is_refused_and_hands_its_files_to_the_first(home):
    first = start_knui(home, {"open": "launch", "steps": [{"wait": 15000}]})
    try:
        wait_for_socket(home, first)
        # Another copy started the same way brings the running one forward and ends at once, with
        # no alert and nothing of its own.
        refused = output(knui(home, {"open": "launch", "steps": []}, name="second.json"))
        assert refused["alerts"] == []
        assert refused["windows"] == []
        assert "Running in Release mode" in refused["console"]
        assert any("Another instance of the app is already running" in line for line in refused["console"])
        again = subprocess.run([str(KERNIVA)], cwd=home, capture_output=True, text=True, env=environment(home),
                               timeout=60)
        assert again.returncode == 0, again.stdout + again.stderr
        assert "Another instance of the app is already running" in again.stdout
        # A start whose files are all missing says why on its own output and ends with a failure.
        missing = subprocess.run([str(KERNIVA), "nothere.otf"], cwd=home, capture_output=True, text=True,
                                 env=environment(home), timeout=60)
        assert missing.returncode == 1, missing.stdout + missing.stderr
        assert missing.stdout.splitlines() == [f"Cannot open {home / 'nothere.otf'}: there is no file there.",
                                               "Nothing was opened."]
        # A start with files hands them over and ends at once, without a dialog.
        handed = subprocess.run([str(KERNIVA), str(home / "a.ttf"), "b.ttf"], cwd=home, capture_output=True,
                                text=True, env=environment(home), timeout=60)
        assert handed.returncode == 0, handed.stderr
        assert handed.stdout == ""
        stdout, stderr = first.communicate(timeout=120)
    finally:
        if first.poll() is None:
            first.kill()
    assert first.returncode == 0, stderr
    document = json.loads(stdout)
    titles = [(w["title"], w["modified"]) for w in document["windows"]]
    # The start window of the launch, raised by the refused start, gave way to the new proof of the files.
    assert titles == [("Untitled", True)]
    assert len(document["proof"]["fonts"]["styles"]) == 2
    assert_companion_reset(home)


def test_quit_asks_for_each_modified_document_and_cancel_stops_it(home):
    document = output(knui(home, {"open": "launch", "files": [str(home / "a.ttf")], "steps": [
        {"wait": 800}, {"key": "Ctrl+Q"}, {"answer": "Cancel"}, {"wait": 100}, {"dump": str(home / "cancelled.json")},
        {"key": "Ctrl+Q"}, {"answer": "Don't Save"}, {"wait": 100}]}))
    cancelled = json.loads((home / "cancelled.json").read_text())
    assert [w["title"] for w in cancelled["windows"]] == ["Untitled"]
    assert [a["title"] for a in document["alerts"]] == [
        "Do you want to save the changes made to the document \u201cUntitled\u201d?"] * 2
    assert document["alerts"][0]["buttons"] == ["Save", "Don't Save", "Cancel"]
    assert document["windows"] == []
    assert_companion_reset(home)


def test_sigterm_quits_without_questions(home):
    process = subprocess.Popen([str(KERNIVA), str(home / "a.ttf")], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               text=True, env=environment(home))
    try:
        wait_for_socket(home, process)
        time.sleep(1)
        process.send_signal(signal.SIGTERM)
        stdout, stderr = process.communicate(timeout=60)
    finally:
        if process.poll() is None:
            process.kill()
    assert process.returncode == 0, stderr
    assert "Creating a proof (using 1 files)" in stdout
    assert_companion_reset(home)
    assert not (home / "runtime" / "kerniva-instance").exists()


def test_version_and_usage():
    if not KERNIVA.exists():
        pytest.skip("kerniva is not built")
    result = subprocess.run([str(KERNIVA), "--version"], capture_output=True, text=True, timeout=60)
    assert result.returncode == 0
    assert result.stdout.startswith("Kerniva ") and result.stdout.rstrip().endswith(")")
    result = subprocess.run([str(KERNIVA), "--frobnicate"], capture_output=True, text=True, timeout=60)
    assert result.returncode == 2 and "usage: kerniva" in result.stderr


def test_proof_files_open_in_their_windows_and_newer_ones_are_refused(home):
    fixtures = BUILD / "fixtures"
    proof = home / "Specimen.knproof"
    shutil.copy(fixtures / "proofs" / "v5.0.0.knproof", proof)
    newer = home / "Newer.knproof"
    newer.write_text('{"info": {"version": "6.0.0"}}')
    document = output(knui(home, {"open": "launch", "files": [str(proof), str(newer), str(proof)],
                                  "steps": [{"wait": 300}]}))
    # The alert about the newer file is still shown.
    assert [(w["name"], w["title"], w.get("modified")) for w in document["windows"]] == [
        ("documentWindow", "Specimen", False), ("alert", "", None)]
    assert [a["title"] for a in document["alerts"]] == ["The document \u201cNewer.knproof\u201d could not be opened."]
    assert "newer version of Kerniva" in document["alerts"][0]["text"]
    assert document["settings"]["recentDocuments"] == [str(proof)]


def test_document_window_opens_a_proof_and_saves_it(home):
    proof = home / "Specimen.knproof"
    shutil.copy(BUILD / "fixtures" / "proofs" / "v5.0.0.knproof", proof)
    saved = home / "Saved.knproof"
    document = output(knui(home, {"open": "document", "proof": str(proof), "steps": [{"save": str(saved)}]}))
    assert [(w["name"], w["title"]) for w in document["windows"]] == [("documentWindow", "Saved")]
    assert json.loads(saved.read_text())["info"]["version"] == "5.3.1"
    assert document["windows"][0]["modified"] is False


def test_revert_to_saved_asks_first_and_cancel_keeps_the_changes(home):
    proof = home / "Specimen.knproof"
    shutil.copy(BUILD / "fixtures" / "proofs" / "v5.0.0.knproof", proof)
    sections = len(json.loads(proof.read_text())["sections"])
    kept, reverted = home / "kept.json", home / "reverted.json"
    document = output(knui(home, {"open": "document", "proof": str(proof), "size": [1366, 768], "steps": [
        {"key": "Ctrl+Shift+N"}, {"wait": 300}, {"key": "Escape"},
        {"menu": "File/Revert to Saved"}, {"answer": "Cancel"}, {"wait": 200}, {"dump": str(kept)},
        {"menu": "File/Revert to Saved"}, {"answer": "Revert"}, {"wait": 500}, {"dump": str(reverted)}]}))
    question = {"title": "Do you want to revert to the most recently saved version of the document \u201cSpecimen\u201d?",
                "text": "Your current changes will be lost.", "buttons": ["Revert", "Cancel"]}
    assert document["alerts"] == [question, question]
    # Cancel keeps the unsaved section; Revert goes back to the file.
    during = json.loads(kept.read_text())
    assert len(during["proof"]["sections"]) == sections + 1 and during["windows"][0]["modified"] is True
    after = json.loads(reverted.read_text())
    assert len(after["proof"]["sections"]) == sections and after["windows"][0]["modified"] is False
