"""What a blind designer hears in the proof window: GNOME's Orca runs on the suite's desktop while
the window is driven with the keyboard alone, and the words Orca speaks (its debug file's "SPEECH
OUTPUT:" lines) are read back. A plain export is said as a failed one is; a section row hidden with
Space says so, and a section moved with Ctrl+Shift+Down is read at its new place; a font added to
or removed from the font list is named, and not again as its popover shows again; Undo and Redo
say what they undid or redid; the proof settings read each control by its label, role
and value; the section preview says what it shows. Every wait is on Orca's log or the bus.

Orca runs once a user on a machine: the suite's Orca modules take turns (desktop.ORCA_TURN)."""
import json
import shutil

import pytest

from desktop import DEJAVU, Atspi, User, children, font_files, has_state, listened, next_stop, wait_until, write_proof
from desktop import Listener as BaseListener

pytestmark = pytest.mark.incremental


@pytest.fixture(scope="module")
def heard(desktop, tmp_path_factory):
    user = User(tmp_path_factory.mktemp("window-listener"))
    fonts = font_files(user.home / "Fonts")
    shutil.copy(DEJAVU / "DejaVuSansMono.ttf", user.home / "Fonts" / "DejaVuSansMono.ttf")
    proof = write_proof(user.documents / "Spoken.knproof", fonts,
                        [("simple", "Opening"), ("waterfall", "Sizes"), ("glyphGrid", "Glyphs")])
    (user.home / "Proofs").mkdir()
    stored = json.loads(proof.read_text())
    stored["settings"]["exportedFiles"] = {"exportFolder": str(user.home / "Proofs")}
    proof.write_text(json.dumps(stored))
    with listened(desktop, user, proof, "Spoken", tmp_path_factory.mktemp("window-orca")) as (program, orca):
        yield Listener(desktop, program, orca, user)


class Listener(BaseListener):
    def window(self):
        return self.program.window("Spoken", role="frame")

    def tab_until(self, name, *words, limit=30, back=False):
        """Tab (Shift+Tab) until the control whose name starts so has the keyboard, then waits for
        Orca to say its name and the words; returns what Orca said since that Tab."""
        for _ in range(limit):
            self.orca.mark()
            focus = next_stop(self.desktop, self.program, "shift+Tab" if back else "Tab")[0]
            if (focus.get_name() or "").startswith(name):
                return self.orca.wait_for(name, *words, timeout=30)
        raise AssertionError(f"{name!r} is not in the Tab order")

    def on_rows(self):
        return self.tab_to(lambda focus: focus.get_role_name() == "list item" and
                           focus.get_parent().get_name() == "Sections", "the section list")


def test_a_plain_export_is_said(heard):
    heard.on_rows()
    spoken = heard.press("ctrl+e", "Successfully exported this proof.", timeout=120)
    assert "Export failed" not in spoken
    pdf = wait_until(lambda: next(iter((heard.user.home / "Proofs").glob("*.pdf")), None), 60, "the exported PDF")
    assert pdf.stat().st_size > 0
    # The keyboard stays where it was.
    heard.focus(lambda focus, window: focus.get_role_name() == "list item", "the focus still on the rows")


def test_a_section_row_hidden_and_shown_says_so(heard):
    row = heard.on_rows()
    name = row.get_name()
    assert has_state(row, Atspi.StateType.CHECKED)
    heard.press("space", f"{name} hidden")
    wait_until(lambda: not has_state(row, Atspi.StateType.CHECKED), 20, "the section hidden")
    spoken = heard.press("space", f"{name} shown")
    assert "not checked" not in spoken, spoken
    wait_until(lambda: has_state(row, Atspi.StateType.CHECKED), 20, "the section shown")


def test_a_moved_section_is_read_at_its_new_place(heard):
    heard.on_rows()
    names = lambda: [row.get_name() for row in heard.program.rows(heard.window())]  # noqa: E731
    first_name = names()[0]
    heard.press("ctrl+shift+Down", f"{first_name} moved to 2 of 3")
    wait_until(lambda: names()[1] == first_name, 20, "the section one place down")
    heard.focus(lambda focus, window: focus.get_name() == first_name, "the moved section keeping the focus")
    heard.press("ctrl+shift+Up", f"{first_name} moved to 1 of 3")
    wait_until(lambda: names()[0] == first_name, 20, "the section back at the top")


def test_a_font_added_and_removed_is_named(heard):
    program = heard.program
    heard.tab_to(lambda focus: focus.get_name() == "Open the Font Picker", "the font picker button")
    heard.press("space", "Fonts to Proof", "dialog")
    # The list is one stop: Space leaves its current font out of the proof, and says so.
    heard.tab_until("DejaVu Sans")
    heard.press("space", "DejaVu Sans Book left out")
    heard.press("space", "DejaVu Sans Book included")
    heard.tab_until("Add Font", "push button")
    heard.desktop.key("space")
    program.choose_files(heard.user.home / "Fonts", ["DejaVuSansMono.ttf"])
    # The new font's row takes the keyboard, and is read.
    heard.orca.wait_for("DejaVu Sans Mono", timeout=60)
    heard.focus(lambda focus, window: "Mono" in (focus.get_name() or ""), "the focus on the new font")
    # Selected, it is what the remove button removes, and says so.
    heard.tab_until("Remove Font")
    spoken = heard.press("space", "Removed", timeout=60)
    assert "Mono" in spoken, spoken
    rows = lambda: [item.get_name() for item in children(program.find(program.popover("Fonts to Proof"), "list", "Font Styles"))]  # noqa: E731
    wait_until(lambda: not any("Mono" in row for row in rows()), 30, "the row gone", program=program)
    assert len(rows()) == 2, rows()
    heard.desktop.key("Escape")
    heard.focus(lambda focus, window: window.get_role_name() == "frame", "the focus back in the proof")


def test_a_popover_shown_again_says_nothing_of_before(heard):
    """The font list's last words ("Removed DejaVu Sans Mono") are not said again as its popover
    comes back after the file chooser, which brought the font back."""
    program = heard.program

    def add_mono():
        heard.tab_until("Add Font", "push button")
        heard.orca.mark()
        heard.desktop.key("space")
        program.choose_files(heard.user.home / "Fonts", ["DejaVuSansMono.ttf"])
        # The new font's row is read as it takes the keyboard (the chooser floods Orca, which may
        # drop the notice "Added …").
        heard.orca.wait_for("DejaVu Sans Mono", timeout=60)
        heard.focus(lambda focus, window: "Mono" in (focus.get_name() or ""), "the focus on the new font")

    heard.tab_to(lambda focus: focus.get_name() == "Open the Font Picker", "the font picker button")
    heard.press("space", "Fonts to Proof", "dialog")
    add_mono()
    heard.tab_until("Remove Font")
    heard.press("space", "Removed", timeout=60)
    add_mono()
    heard.desktop.key("Home")
    heard.orca.wait_for("DejaVu Sans", timeout=30)
    assert not any("Removed" in said for said in heard.orca.since()), heard.orca.since()
    heard.desktop.key("Escape")
    heard.focus(lambda focus, window: window.get_role_name() == "frame", "the focus back in the proof")


def test_undo_and_redo_say_what_they_undid_and_redid(heard):
    names = lambda: [row.get_name() for row in heard.program.rows(heard.window())]  # noqa: E731
    heard.on_rows()
    before = names()
    heard.desktop.key("Home")
    heard.press("ctrl+shift+Down", "moved to 2 of 3")
    heard.press("ctrl+z", "Undo Move Section")
    wait_until(lambda: names() == before, 20, "the move undone")
    heard.press("ctrl+shift+z", "Redo Move Section")
    heard.press("ctrl+z", "Undo Move Section")
    wait_until(lambda: names() == before, 20, "the move undone again")
    heard.on_rows()
    heard.desktop.key("End")
    wait_until(lambda: has_state(heard.focus(lambda focus, window: focus.get_role_name() == "list item", "a row"),
                                 Atspi.StateType.SELECTED), 20, "the last row selected")
    heard.press("Delete", "Delete Section")
    heard.desktop.key("Return")
    wait_until(lambda: len(names()) == 2, 20, "the section deleted")
    spoken = heard.press("ctrl+z", "Undo Delete Section")
    wait_until(lambda: names() == before, 20, "the deletion undone")
    heard.press("ctrl+shift+z", "Redo Delete Section")
    wait_until(lambda: len(names()) == 2, 20, "the deletion redone")
    heard.press("ctrl+z", "Undo Delete Section")
    wait_until(lambda: names() == before, 20, "the deletion undone again")
    # Said once.
    assert " ".join(heard.orca.since()).count("Undo Delete Section") == 1, heard.orca.since()
    assert spoken.count("Undo Delete Section") == 1, spoken


def test_the_proof_settings_say_label_role_and_value(heard):
    heard.tab_to(lambda focus: focus.get_name() == "Proof Settings", "the proof settings button")
    heard.press("space", "Proof Settings", "dialog")
    # Each control is read by its label and role, a number field as a spin button with its value and unit, a choice of
    # two as radio buttons, a menu button with what it shows.
    heard.tab_until("Add to the end of the file name", "push button")
    heard.tab_until("Edit Header Content", "push button")
    heard.tab_until("Label Font", "push button")
    heard.tab_until("Label Font Size", "spin button", "10", "pt")
    heard.tab_until("Page Size", "push button", "US Letter")
    heard.tab_until("Landscape", "radio button")
    heard.tab_until("Width", "spin button", "792", "pt")
    heard.tab_until("Layout", "combo box", "Points")
    heard.tab_until("Typography", "combo box", "Points")
    heard.tab_until("Use as default for new proofs", "push button")
    # Its menu opens by keyboard on its first entry, which is said; Space stores the default and
    # says so, the keyboard staying.
    heard.press("alt+Down", "Reset default proof settings")
    menu = heard.program.shown("popup menu")
    heard.press("Escape", "Use as default for new proofs")
    heard.program.gone(menu)
    heard.press("space", "New proofs will use these settings.")
    heard.focus(lambda focus, window: focus.get_name() == "Use as default for new proofs", "the focus kept")
    heard.desktop.key("Escape")
    heard.focus(lambda focus, window: window.get_role_name() == "frame", "the settings closed")


def test_the_section_preview_says_what_it_shows(heard):
    heard.on_rows()
    heard.press("ctrl+shift+e", "Edit Section", "dialog")
    # Orca reads the description in an utterance of its own after the name and role.
    spoken = heard.tab_until("Section Preview", "canvas", "pages", back=True)
    assert "Click" not in spoken, spoken
    heard.desktop.key("Escape")
    heard.focus(lambda focus, window: window.get_role_name() == "frame", "the editor closed")


def test_a_folder_chosen_through_export_to_gives_the_keyboard_back(heard):
    program = heard.program
    other = heard.user.home / "Other Proofs"
    other.mkdir()
    heard.tab_to(lambda focus: focus.get_name() == "Export To", "the export folder button")
    heard.desktop.key("space")
    menu = program.shown("popup menu")
    heard.desktop.key("Down")
    item = heard.focus(lambda focus, window: focus.get_role_name() == "menu item", "the folder menu's entry")
    for _ in range(10):
        if item.get_name() == "Choose a Different Folder\u2026":
            break
        heard.desktop.key("Down")
        item = heard.focus(lambda focus, window, last=item.get_name(): focus.get_name() != last, "the next entry")
    heard.desktop.key("Return")
    program.gone(menu)
    # The folder typed at a person's pace: Orca has read every key (each "/" is a "slash") before
    # Return.
    heard.orca.mark()
    slashes = str(other).count("/") + 1

    def read_up():
        wait_until(lambda: sum(said.startswith("slash") for said in heard.orca.since()) >= slashes, 60,
                   "Orca to read the typed folder")
        heard.orca.mark()

    program.choose_files(other, [], before_return=read_up)
    # The folder is taken, and the keyboard is back on the control that opened the chooser, in
    # the proof window, where Orca reads it.
    heard.focus(lambda focus, window: focus.get_name() == "Export To" and window.get_role_name() == "frame",
                "the focus back on Export To")
    heard.orca.wait_for("Export To", timeout=30)
    # Commands work at once: Ctrl+E exports into the chosen folder.
    heard.press("ctrl+e", "Successfully exported this proof.", timeout=120)
    wait_until(lambda: next(iter(other.glob("*.pdf")), None), 60, "the PDF in the chosen folder")


def test_escape_in_an_open_drop_down_of_the_preferences_closes_only_the_list(heard):
    program = heard.program
    heard.desktop.key("ctrl+comma")
    window = program.window("Preferences")
    # Tab to a drop-down, open its list, Escape: the list closes, Preferences stays, also while
    # Orca holds each key until it has heard it.
    picker = heard.tab_to(lambda focus: focus.get_role_name() == "combo box", "a drop-down of the preferences")
    name = picker.get_name()
    heard.desktop.key("alt+Down")
    heard.focus(lambda focus, window: focus.get_role_name() in ("list item", "menu item"), "the open list")
    heard.desktop.key("Escape")
    heard.focus(lambda focus, window: focus.get_name() == name, "the drop-down, its list closed")
    heard.desktop.key("shift+Tab")
    heard.focus(lambda focus, window: focus.get_name() != name and window.get_name() == "Preferences",
                "the control before the drop-down, in the preferences")
    assert has_state(window, Atspi.StateType.SHOWING)
    # Escape then closes the preferences, and the keyboard is back in the proof.
    heard.desktop.key("Escape")
    program.gone(window)
    heard.focus(lambda focus, window: window.get_role_name() == "frame", "the focus back in the proof")
