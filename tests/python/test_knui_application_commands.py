"""The application's menus and commands driven by knui: the commands act on the proof window in
front, the Window menu lists the proof windows, a pinned window floats above the others and stays
pinned when its file opens again, and the Help links go to the desktop."""
import json
import shutil
import subprocess

import pytest

from conftest import BUILD, knuiEnvironment

KNUI = BUILD / "bin" / "knui"
FIXTURE = BUILD / "fixtures" / "proofs" / "v5.0.0.knproof"


@pytest.fixture
def proofs(tmp_path):
    if not FIXTURE.exists():
        pytest.skip("the fixture proofs are not built")
    for name in ("home", "config", "data", "runtime"):
        (tmp_path / name).mkdir()
    (tmp_path / "runtime").chmod(0o700)
    for name in ("Alpha", "Beta"):
        shutil.copy(FIXTURE, tmp_path / f"{name}.knproof")
    return tmp_path


def run(tmp_path, script, name="script.json"):
    path = tmp_path / name
    path.write_text(json.dumps(script))
    environment = dict(knuiEnvironment(tmp_path), XDG_RUNTIME_DIR=str(tmp_path / "runtime"))
    result = subprocess.run([str(KNUI), "run", str(path)], capture_output=True, text=True, env=environment,
                            timeout=120)
    assert result.returncode == 0, result.stderr
    return json.loads(result.stdout)


def menu(document, path):
    return next(item for item in document["menus"] if item["path"] == path)


def pinned(document):
    return {w["title"]: w["staysOnTop"] for w in document["windows"] if w["name"] == "documentWindow"}


def test_commands_act_on_the_window_in_front_and_the_pin_is_kept_per_file(proofs):
    files = [str(proofs / "Alpha.knproof"), str(proofs / "Beta.knproof")]
    document = run(proofs, {"open": "launch", "files": files, "steps": [
        {"menu": "Window/Beta"}, {"key": "Ctrl+Shift+,"}, {"dump": str(proofs / "beta.json")},
        {"menu": "Window/Alpha"}, {"key": "Ctrl+Alt+P"}]})
    beta = json.loads((proofs / "beta.json").read_text())
    assert menu(beta, "View/Proof Settings") == {"path": "View/Proof Settings", "enabled": True, "checked": True,
                                                 "shortcut": "Ctrl+Shift+,"}
    assert menu(beta, "Window/Beta")["checked"] and not menu(beta, "Window/Alpha")["checked"]

    assert menu(document, "View/Proof Settings")["checked"] is False
    assert menu(document, "Window/Pin Window Above Others") == {
        "path": "Window/Pin Window Above Others", "enabled": True, "checked": True, "shortcut": "Ctrl+Alt+P"}
    assert pinned(document) == {"Alpha": True, "Beta": False}
    button = next(w for w in document["windows"] if w["title"] == "Alpha")["widgets"]
    button = next(w for w in button if w["name"] == "pinWindowButton")
    assert button["checked"] and button["toolTip"] == (
        "Unpin this window, so it no longer remains above all other windows.")

    # The order of the menus and of their items.
    paths = [item["path"] for item in document["menus"]]
    assert [p for p in paths if "/" not in p] == ["File", "Edit", "View", "Window", "Help"]
    assert [p for p in paths if p.startswith(("View/", "Window/", "Help/"))] == [
        "View/Proof Settings", "View/Font Picker", "View/Section Editor", "View/Hide Section List",
        "Window/Pin Window Above Others", "Window/Alpha", "Window/Beta", "Window/Start Window",
        "Help/Tutorials & Documentation", "Help/Send a Message…", "Help/About Kerniva", "Help/Check for Updates…",
        "Help/Connect to a Font Editor…"]
    edit = [p for p in paths if p.startswith("Edit/")]
    assert edit[-1] == "Edit/Preferences…" and edit.index("Edit/Select All") < edit.index("Edit/Duplicate Section") < edit.index("Edit/Hide Section")
    assert menu(document, "Edit/Preferences…")["shortcut"] == "Ctrl+,"
    assert menu(document, "View/Font Picker")["shortcut"] == "Ctrl+Shift+F"
    assert document["errors"] == []

    # The quit at the end remembered Alpha pinned; Beta's open settings popover is not remembered.
    again = run(proofs, {"open": "launch", "files": files, "steps": [{"wait": 100}]}, name="again.json")
    assert pinned(again) == {"Alpha": True, "Beta": False}
    stored = json.loads((proofs / "config" / "Kerniva" / "settings.json").read_text())["documentWindowStates"]["json"]
    assert stored[str(proofs / "Alpha.knproof")]["windowIsPinned"] is True
    assert stored[str(proofs / "Beta.knproof")]["windowIsPinned"] is False


def test_help_links_are_handed_to_the_desktop(proofs):
    document = run(proofs, {"open": "document", "proof": str(proofs / "Alpha.knproof"), "steps": [
        {"menu": "Help/Tutorials & Documentation"}, {"menu": "Help/Send a Message…"}]})
    assert document["desktop"] == [{"openURL": "https://learn.kerniva.example"},
                                   {"openURL": "mailto:hello@kerniva.example"}]
    # Without a proof window in front nothing would act; with one, every Help item can be chosen.
    for path in ("Help/About Kerniva", "Help/Connect to a Font Editor…", "Window/Start Window"):
        assert menu(document, path)["enabled"], path
