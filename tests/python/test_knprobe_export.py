"""knprobe header-text, join-page-number, export-state, export-issue and after-export: page header
texts, the export button and menu command, companion export issues, and the after-export actions
through a desktop of the test's own (applications registered under temporary XDG folders)."""
import json
import os
import subprocess
import time

import pytest

from conftest import BUILD, ROOT, ok

DEJAVU_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def test_header_text(knprobe, fixtures):
    static = fixtures / "kn-static.ttf"
    cases = [
        (["--settings", "{}", "--font", DEJAVU_BOLD], "DejaVu Sans Bold"),
        (["--settings", "{}"], "Untitled Proof"),
        (["--settings", "{}", "--font", static], "Kerniva Static Bold Condensed, designed by Ada Lovelace"),
        (["--settings", '{"showVersion": true, "showStyleName": false, "showDesigner": false}', "--font", static],
         "Kerniva Static v2.005"),
        (["--settings", '{"showProofFileName": true}', "--font", static, "--proof-name", "Specimen",
          "--exclude", "familyName,styleName"], "Specimen  \u00b7  Designed by Ada Lovelace"),
        (["--settings", '{"showFileName": true, "showFamilyName": false, "showDesigner": false}', "--font", static,
          "--multiple-files"], "(Multiple Font Files) Bold Condensed"),
    ]
    for arguments, text in cases:
        assert ok(knprobe("header-text", *arguments)) == {"text": text}, arguments
    assert knprobe("header-text", "--settings", "{}", "--exclude", "chapter").returncode == 1


def test_join_page_number(knprobe):
    cases = [(["", "3"], "3"), (["17 Dec 2026", "12"], "17 Dec 2026  \u00b7  12"),
             (["--hide", "17 Dec 2026", "12"], "17 Dec 2026"), (["--hide", "", "3"], "")]
    for arguments, text in cases:
        assert ok(knprobe("join-page-number", "--", *arguments) if arguments[0] != "--hide"
                  else knprobe("join-page-number", "--hide", "--", *arguments[1:])) == text


def test_export_state(knprobe):
    assert ok(knprobe("export-state", "--status", "exportingFonts", "--other", "--hovered")) == {
        "state": "exportingAnotherProof", "isCancellable": True, "canStart": False, "showsCancel": True,
        "label": "Exporting Another Proof", "help": "Currently exporting another proof. Click to cancel.",
        "menuEnabled": False}
    # The whole table is the unit tests'; here one running, one stopped and one ended status.
    rows = {  # status: (own state, other state, menu enabled)
        "exportingFonts": ("exportingFonts", "exportingAnotherProof", False),
        "stoppedByUser": ("idle", "idle", True),
        "completedSuccessfully": ("exportJustCompletedSuccessfully", "idle", True),
    }
    for status, (own, other, menu) in rows.items():
        mine = ok(knprobe("export-state", "--status", status, "--own", "--hovered"))
        theirs = ok(knprobe("export-state", "--status", status, "--other"))
        assert (mine["state"], theirs["state"], mine["menuEnabled"]) == (own, other, menu), status
        assert mine["canStart"] == (own in ("idle", "exportJustCompletedSuccessfully", "exportJustFailed"))
        assert mine["showsCancel"] == (status == "exportingFonts")
    blocked = ok(knprobe("export-state", "--status", "none", "--own", "--reason", "noSections"))
    assert (blocked["canStart"], blocked["menuEnabled"]) == (False, False)
    assert blocked["help"] == "Cannot export a PDF. Start by adding a section to this proof."
    disabled = ok(knprobe("export-state", "--status", "none", "--own", "--disabled"))
    assert (disabled["canStart"], disabled["help"]) == (False, "Export a PDF of this proof.")
    for wrong in (["--status", "running", "--own"], ["--status", "none"]):
        assert knprobe("export-state", *wrong).returncode == 1, wrong


def test_export_issue(knprobe):
    compatible = "Some glyphs are not compatible:\nA, B, CA, B, C"
    cases = [
        ([compatible], "compatibility", "Some glyphs are not compatible:\n\nA\nB\nC"),
        (["makeotf Report"], "unknown", "makeotf Report"),
        (["--binary", "makeotf Report"], None, "makeotf Report"),
        (["Unknown glyph 'x'"], "openTypeFeature", "Unknown glyph 'x'"),
    ]
    for arguments, issue, report in cases:
        answer = ok(knprobe("export-issue", *arguments[:-1], "--", arguments[-1]))
        assert (answer["issue"], answer["report"]) == (issue, report), arguments
        assert (answer["description"] is None) == (issue is None)


RECORDER = """import json, sys
with open(%r, "a") as log:
    log.write(json.dumps(sys.argv[1:]) + "\\n")
"""


@pytest.fixture
def desktop(tmp_path):
    """A desktop of the test's own: a PDF viewer and a file manager that record their arguments, the
    defaults for PDF documents and folders, and no session bus."""
    data, config, runtime = tmp_path / "data", tmp_path / "config", tmp_path / "runtime"
    (data / "applications").mkdir(parents=True)
    config.mkdir()
    runtime.mkdir(mode=0o700)
    logs = {}
    for name in ("viewer", "files"):
        logs[name] = tmp_path / (name + ".log")
        script = tmp_path / (name + ".py")
        script.write_text(RECORDER % str(logs[name]))
        (data / "applications" / ("kn-test-%s.desktop" % name)).write_text(
            "[Desktop Entry]\nType=Application\nName=Test %s\nExec=/usr/bin/python3 %s %%F\n" % (name, script))
    (config / "mimeapps.list").write_text("[Default Applications]\napplication/pdf=kn-test-viewer.desktop\n"
                                          "inode/directory=kn-test-files.desktop\n")
    env = {key: value for key, value in os.environ.items()
           if key not in ("DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY")}
    env.update(LC_ALL="C.UTF-8", HOME=str(tmp_path), XDG_DATA_HOME=str(data), XDG_CONFIG_HOME=str(config),
               XDG_DATA_DIRS=str(tmp_path / "shared"), XDG_RUNTIME_DIR=str(runtime),
               LSAN_OPTIONS="suppressions=" + str(ROOT / "tests" / "lsan.supp"))
    binary = BUILD / "bin" / "knprobe"
    if not binary.exists():
        pytest.skip("knprobe is not built")

    def run(*arguments):
        result = subprocess.run([str(binary), "after-export", "--", *map(str, arguments)], capture_output=True,
                                text=True, env=env, timeout=120)
        assert result.returncode == 0, result.stderr
        return json.loads(result.stdout)

    def launches(name, count):
        """The argument lists the application was launched with, once `count` launches are in."""
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            if logs[name].exists():
                lines = logs[name].read_text().splitlines()
                if len(lines) >= count:
                    return [json.loads(line) for line in lines]
            time.sleep(0.05)
        return [json.loads(line) for line in logs[name].read_text().splitlines()] if logs[name].exists() else []

    return run, launches


def test_after_export_opens_the_existing_files_in_one_launch(tmp_path, desktop):
    run, launches = desktop
    first, second, launcher = tmp_path / "A Proof.pdf", tmp_path / "B Proof.pdf", tmp_path / "launcher.desktop"
    for path in (first, second):
        path.write_bytes(b"%PDF-1.4\n")
    launcher.write_text("[Desktop Entry]\nType=Application\nExec=touch %s\n" % (tmp_path / "ran"))
    answer = run("openInPreview", first, tmp_path / "gone.pdf", launcher, second)
    assert answer == {"action": "openInPreview", "application": "kn-test-viewer.desktop",
                      "files": [str(first), str(launcher), str(second)]}
    assert launches("viewer", 1) == [[str(first), str(launcher), str(second)]]
    answer = run("openInDefaultPDFApp", second)
    assert answer["application"] == "kn-test-viewer.desktop"
    assert launches("viewer", 2)[1] == [str(second)]
    # A desktop entry among the files is handed to the viewer, never run.
    assert not (tmp_path / "ran").exists()


def test_after_export_without_files_or_action_does_nothing(tmp_path, desktop):
    run, launches = desktop
    proof = tmp_path / "Proof.pdf"
    proof.write_bytes(b"%PDF-1.4\n")
    assert run("openInPreview", tmp_path / "gone.pdf") == {"action": "openInPreview", "application": None, "files": []}
    assert run("doNothing", proof) == {"action": "doNothing", "application": None, "files": []}
    assert not (tmp_path / "viewer.log").exists()


def test_reveal_without_a_session_bus_opens_the_folder(tmp_path, desktop):
    run, launches = desktop
    folder = tmp_path / "proofs"
    folder.mkdir()
    proof = folder / "Proof.pdf"
    proof.write_bytes(b"%PDF-1.4\n")
    answer = run("revealInFinder", tmp_path / "gone.pdf", proof)
    assert answer == {"action": "revealInFinder", "application": "kn-test-files.desktop", "files": [str(proof)]}
    assert launches("files", 1) == [[str(folder)]]


def write_proof(path, sections, fonts):
    path.write_text(json.dumps({"info": {"version": "5.3.1"}, "sections": sections, "fonts": fonts}))
    return path


def section(active=True):
    return {"name": "Glyphs", "layout": "glyphGrid", "design": {}, "content": {"recipe": "allGlyphs"}, "active": active}


def test_cannot_generate(knprobe, tmp_path):
    present = {"filePath": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "active": True}
    gone = {"filePath": str(tmp_path / "Gone.ttf"), "active": True}
    cases = [
        ([], [present], "noSections"),
        ([section(False), section(False)], [present], "noActiveSections"),
        ([section(False), section()], [], "noFonts"),
        ([section()], [gone], "fontsMissing"),
        # No font can be shown: all fonts are classified, inactive ones too.
        ([section()], [dict(gone, active=False)], "fontsMissing"),
        ([section()], [present, gone], None),
    ]
    for number, (sections, fonts, reason) in enumerate(cases):
        answer = ok(knprobe("cannot-generate", write_proof(tmp_path / ("p%d.knproof" % number), sections, fonts)))
        assert answer["reason"] == reason, (sections, fonts)
        assert (answer["explanation"] is None) == (reason is None)
    assert ok(knprobe("cannot-generate", write_proof(tmp_path / "n.knproof", [], [])))["explanation"] == \
        "Start by adding a section to this proof."
    assert knprobe("cannot-generate", tmp_path / "missing.knproof").returncode == 1


def test_header_text_of_a_proof_font(knprobe, tmp_path, fixtures):
    proof = write_proof(tmp_path / "Specimen.knproof", [section()],
                        [{"filePath": DEJAVU_BOLD, "active": True}, {"filePath": str(fixtures / "kn-cff.otf"), "active": True}])
    settings = '{"showProofFileName": true, "showVersion": true}'
    assert ok(knprobe("header-text", "--settings", settings, "--proof", proof, "--font-index", 1)) == {
        "text": "Specimen  \u00b7  Kerniva CFF Regular v2.005"}
    assert ok(knprobe("header-text", "--settings", "{}", "--proof", proof, "--proof-name", "Mine")) == {
        "text": "DejaVu Sans Bold"}
    assert knprobe("header-text", "--settings", "{}", "--proof", proof, "--font-index", 2).returncode == 1
