"""What a blind designer hears: GNOME's Orca runs on the suite's desktop while the program is driven
with the keyboard, and the words Orca speaks (its debug file's "SPEECH OUTPUT:" lines) are read back:
the control's label, its value and its role in the section editor, the font names in the font list,
the proof settings' controls, and the outcome of an export. Every wait is on Orca's log.

Only one Orca runs for a user on a machine, so every test that runs Orca is in this module (the
suite gives each module one worker)."""
import shutil

import pytest

from desktop import ORCA, Program, ScreenReader, User, font_files, keyboard_place, other_orcas, wait_until, write_proof

pytestmark = pytest.mark.incremental


@pytest.fixture(scope="module")
def reader(desktop, tmp_path_factory):
    if not ORCA.exists():
        pytest.skip("Orca is not installed (scripts/bootstrap installs it)")
    if other_orcas():
        pytest.skip("another Orca of this user runs on the machine")
    user = User(tmp_path_factory.mktemp("listener"))
    fonts = font_files(user.home / "Fonts")
    proof = write_proof(user.documents / "Heard.knproof", fonts, [("simple", "Simple")])
    program = Program(desktop, user, proof)
    program.window("Heard", role="frame", timeout=60)
    orca = ScreenReader(desktop, tmp_path_factory.mktemp("orca"))
    try:
        orca.start()
        yield desktop, program, orca, user
    finally:
        orca.stop()
        program.quit()
    assert not program.sanitizer_reports(), program.output()[-6000:]


def focus_settles(program, predicate, what):
    return wait_until(lambda: (lambda place: place if predicate(*place) else None)(keyboard_place(program)), 30, what,
                      program=program)


def test_the_font_list_reads_its_font_names(reader):
    desktop, program, orca, user = reader
    window = program.window("Heard", role="frame")
    button = program.find(window, "push button", "Open the Font Picker")
    button.grab_focus()
    focus_settles(program, lambda focus, _: focus.get_name() == "Open the Font Picker", "the font picker button")
    orca.mark()
    desktop.key("space")
    orca.wait_for("DejaVu Sans", timeout=30)
    desktop.key("Down")
    orca.wait_for("DejaVu Serif", timeout=30)
    desktop.key("Escape")
    focus_settles(program, lambda _, window: window.get_role_name() == "frame", "the focus back in the proof")


def test_the_section_editor_says_label_value_and_role(reader):
    desktop, program, orca, user = reader
    program.rows(program.window("Heard", role="frame"))[0].grab_focus()
    orca.mark()
    desktop.key("ctrl+shift+e")
    # Opened, the editor is read as a dialog named by its header, its first control with it.
    spoken = orca.wait_for("Edit Section", "dialog", timeout=30)
    assert "frame" not in spoken.split("dialog")[-1], spoken
    for _ in range(3):
        orca.mark()
        desktop.key("Tab")
        spoken = orca.wait_for(timeout=30)
        if "Layout" in spoken:
            break
    orca.wait_for("Layout", "Simple", "combo box")
    desktop.key("Escape")
    focus_settles(program, lambda _, window: window.get_role_name() == "frame", "the editor closed")


def test_the_export_outcome_is_spoken(reader):
    desktop, program, orca, user = reader
    exports = user.home / "Proofs"
    exports.mkdir()
    desktop.key("ctrl+e")
    program.choose_files(exports, [])
    wait_until(lambda: next(iter(exports.glob("*.pdf")), None), 120, "the first PDF", program=program)
    # The folder is gone and a file has its name: the next export cannot be written.
    wait_until(lambda: program.find(program.window("Heard", role="frame"), "push button", "Export PDF")
               .get_state_set().contains(__import__("desktop").Atspi.StateType.ENABLED), 60, "the export to end")
    shutil.rmtree(exports)
    exports.write_text("not a folder")
    orca.mark()
    desktop.key("ctrl+e")
    orca.wait_for("Export failed:", timeout=120)
