"""What a blind designer hears: GNOME's Orca runs on the suite's desktop while the program is driven
with the keyboard, and the words Orca speaks (its debug file's "SPEECH OUTPUT:" lines) are read back:
the font names in the font list, the section editor read as a dialog named by its header with its
drop-down's label and role, and the notice of an export whose PDF was kept elsewhere. Every wait is on Orca's log.

The suite's Orca modules take turns (desktop.ORCA_TURN)."""
import json

import pytest

from desktop import User, focus_where, font_files, listened, next_stop, write_proof

pytestmark = pytest.mark.incremental


@pytest.fixture(scope="module")
def reader(desktop, tmp_path_factory):
    user = User(tmp_path_factory.mktemp("listener"))
    fonts = font_files(user.home / "Fonts")
    proof = write_proof(user.documents / "Heard.knproof", fonts, [("simple", "Simple")])
    # The proof's export folder is a file, not a folder: its PDF cannot be placed there.
    not_a_folder = user.home / "Proofs"
    not_a_folder.write_text("a file, not a folder\n")
    stored = json.loads(proof.read_text())
    stored["settings"]["exportedFiles"] = {"exportFolder": str(not_a_folder)}
    proof.write_text(json.dumps(stored))
    with listened(desktop, user, proof, "Heard", tmp_path_factory.mktemp("orca")) as (program, orca):
        yield desktop, program, orca, user


def test_the_font_list_reads_its_font_names(reader):
    desktop, program, orca, user = reader
    window = program.window("Heard", role="frame")
    button = program.find(window, "push button", "Open the Font Picker")
    button.grab_focus()
    focus_where(program, lambda focus, _: focus.get_name() == "Open the Font Picker", "the font picker button")
    orca.mark()
    desktop.key("space")
    orca.wait_for("Fonts to Proof", "dialog", timeout=30)
    # Tab to the list: its current font is read, then each font the arrow keys go to.
    for _ in range(6):
        orca.mark()
        focus, _ = next_stop(desktop, program)
        if focus.get_role_name() == "list item" and focus.get_parent().get_name() == "Font Styles":
            break
    orca.wait_for("DejaVu Sans", timeout=30)
    orca.mark()
    desktop.key("Down")
    orca.wait_for("DejaVu Serif", timeout=30)
    desktop.key("Escape")
    focus_where(program, lambda _, window: window.get_role_name() == "frame", "the focus back in the proof")


def test_the_section_editor_says_label_value_and_role(reader):
    desktop, program, orca, user = reader
    program.rows(program.window("Heard", role="frame"))[0].grab_focus()
    orca.mark()
    desktop.key("ctrl+shift+e")
    # Opened, the editor is read as a dialog named by its header, its first control with it.
    orca.wait_for("Edit Section", "dialog", timeout=30)
    for _ in range(3):
        orca.mark()
        desktop.key("Tab")
        spoken = orca.wait_for(timeout=30)
        if "Layout" in spoken:
            break
    # The drop-down is read by its label, its role and its value, the layout.
    orca.wait_for("Layout", "combo box", "Simple")
    desktop.key("Escape")
    focus_where(program, lambda _, window: window.get_role_name() == "frame", "the editor closed")



def test_the_export_outcome_is_said(reader):
    desktop, program, orca, user = reader
    window = program.window("Heard", role="frame")
    program.rows(window)[0].grab_focus()
    focus_where(program, lambda _, window: window.get_role_name() == "frame", "the focus in the proof")
    orca.mark()
    desktop.key("ctrl+e")
    # The export folder is a file: the PDF is kept beside the proof, and the notice that says so
    # is said as it shows, with the words the window shows.
    # One announcement, with the place and the reason; no success first.
    spoken = orca.wait_for("Exported \u2014 saved as", "The export folder \u201c~/Proofs\u201d is not a folder.", timeout=120)
    notice = program.find(window, "notification", contains="saved as", timeout=30)
    assert (notice.get_name() or "").startswith("Exported \u2014 saved as")
    assert notice.get_name() in spoken, spoken
    assert "Successfully exported" not in spoken, spoken


def test_the_export_details_are_reached_by_tab_and_give_the_keyboard_back(reader):
    desktop, program, orca, user = reader
    for _ in range(30):
        orca.mark()
        focus, _ = next_stop(desktop, program)
        if focus.get_name() == "Details":
            break
    else:
        raise AssertionError("Details is not in the Tab order")
    orca.wait_for("Details", timeout=30)
    orca.mark()
    desktop.key("space")
    orca.wait_for("Where the PDF was saved", timeout=30)
    # OK closes the alert; the keyboard is back on Details, which Orca reads.
    orca.mark()
    desktop.key("Return")
    focus_where(program, lambda focus, window: focus.get_name() == "Details" and window.get_role_name() == "frame",
                "the focus back on Details")
    orca.wait_for("Details", timeout=30)
