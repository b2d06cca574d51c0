"""What a blind designer hears of the controls every window shares: GNOME's Orca runs on the suite's
desktop while the program is driven with the keyboard alone, and the words Orca speaks (its debug
file's "SPEECH OUTPUT:" lines) are read back. The start window's recent proofs are read as the
arrow keys move through them; a menu says its first entry as it opens; the preferences' drop-downs
say their choices; a number field is a spin button with its value and range; the font sizes of a
waterfall are read with what they are and their unit, not with the example its placeholder shows.
What Orca does not say (a spin button's range) is asked of the accessibility bus. Every wait is on
Orca's log or the bus.

The suite's Orca modules take turns (desktop.ORCA_TURN)."""
import json

import pytest

from desktop import (Atspi, Listener, Program, ScreenReader, Timeout, User, font_files, has_state, text_of,
                     wait_until, write_proof)

pytestmark = pytest.mark.incremental

PROOFS = ("Roman Proof", "Italic Proof", "Bold Proof")


@pytest.fixture(scope="module")
def heard(desktop, tmp_path_factory):
    from desktop import ORCA

    if not ORCA.exists():
        pytest.skip("Orca is not installed (scripts/bootstrap installs it)")
    user = User(tmp_path_factory.mktemp("controls-listener"))
    fonts = font_files(user.home / "Fonts")
    proofs = []
    for name in PROOFS:
        proof = write_proof(user.documents / f"{name}.knproof", fonts,
                            [("simple", "Opening"), ("waterfall", "Sizes")])
        stored = json.loads(proof.read_text())
        stored["sections"][1]["design"] = {"fontSize": [24, 18, 12]}
        proof.write_text(json.dumps(stored))
        proofs.append(proof)
    # The proofs are the program's recent documents, the first the latest.
    settings = user.folder / "config" / "Kerniva" / "settings.json"
    stored = json.loads(settings.read_text())
    stored["recentDocuments"] = {"json": [str(proof) for proof in proofs]}
    settings.write_text(json.dumps(stored))
    program = Program(desktop, user)
    program.window("Start Window", timeout=60)
    orca = ScreenReader(desktop, tmp_path_factory.mktemp("controls-orca"))
    try:
        orca.start()
        yield Listener(desktop, program, orca, user)
    finally:
        orca.stop()
        program.quit()
    assert not program.sanitizer_reports(), program.output()[-6000:]


def test_the_recent_proofs_are_read_as_the_arrow_keys_move(heard):
    row = heard.tab_to(lambda focus: focus.get_role_name() == "list item"
                       and focus.get_parent().get_name() == "Recent Proof Documents", "the recent proofs")
    assert row.get_name() == PROOFS[0]
    heard.orca.wait_for(PROOFS[0], timeout=30)
    # Each row the keyboard goes to is focused and read by its name.
    for key, name in (("Down", PROOFS[1]), ("Down", PROOFS[2]), ("Home", PROOFS[0]), ("End", PROOFS[2]),
                      ("Up", PROOFS[1])):
        heard.press(key, name)
        heard.focus(lambda focus, window, name=name: focus.get_name() == name and has_state(focus, Atspi.StateType.SELECTED),
                    f"{name} focused and selected")


def test_a_menu_says_its_first_entry_as_it_opens(heard):
    # Return opens the current recent proof (Italic).
    heard.press("Return", PROOFS[1], "frame", timeout=60)
    control = heard.focus(lambda focus, window: window.get_name().startswith(PROOFS[1]), "the focus in the proof")
    # Orca has read the control with the keyboard: the keys go to the window now.
    heard.orca.wait_for(control.get_name(), timeout=30)
    # The menu bar's File menu, by keyboard: its first entry is current and said at once.
    heard.orca.mark()
    # Alt held while F is pressed, at a person's pace (Qt's bridge holds each key press until Orca
    # has heard it: a chord typed at once may reach the window without its F).
    def file_menu_chord():
        heard.desktop.xdotool("keydown", "alt")
        heard.desktop.key("f")
        heard.desktop.xdotool("keyup", "alt")

    file_menu_chord()
    try:
        heard.program.shown("popup menu", timeout=10)
    except Timeout:
        # On a loaded machine the chord can still reach the window without its F, and no menu
        # opens: it is typed once more.
        file_menu_chord()
        heard.program.shown("popup menu")
    item = heard.focus(lambda focus, window: window.get_role_name() == "popup menu", "the File menu's entry")
    assert item.get_name() == "New", item.get_name()
    heard.orca.wait_for("New", timeout=30)
    # Down goes on to the second entry, which is said.
    heard.orca.mark()
    heard.desktop.key("Down")
    second = heard.focus(lambda focus, window: window.get_role_name() == "popup menu" and focus != item, "the next entry")
    heard.orca.wait_for(second.get_name(), timeout=30)
    heard.desktop.key("Escape")
    heard.desktop.key("Escape")
    heard.focus(lambda focus, window: window.get_role_name() == "frame", "the focus back in the proof")
    # A pop-up menu (a section row's, from the menu key) says its first entry as it opens too.
    on_rows(heard)
    heard.orca.mark()
    heard.desktop.key("Menu")
    menu = heard.program.shown("popup menu")
    entry = heard.focus(lambda focus, window: "menu item" in focus.get_role_name(), "the row menu's first entry")
    heard.orca.wait_for(entry.get_name(), timeout=30)
    names = [child.get_name() for child in (menu.get_child_at_index(i) for i in range(menu.get_child_count()))
             if child is not None and "menu item" in child.get_role_name()]
    assert entry.get_name() == names[0], names
    heard.desktop.key("Escape")
    heard.program.gone(menu)


def test_the_preferences_drop_downs_say_their_choices(heard):
    heard.desktop.key("ctrl+comma")
    heard.program.window("Preferences")
    for name, role, choice in (("New Section Layout", "combo box", "Simple"),
                               ("After PDF Export", "combo box", "Do Nothing"),
                               ("Font Export Format", "push button", "OTF")):
        focus = heard.tab_to(lambda focus: focus.get_name() == name, name)
        assert focus.get_role_name() == role
        heard.orca.wait_for(name, role, choice, timeout=30)
    heard.desktop.key("Escape")
    heard.focus(lambda focus, window: window.get_role_name() == "frame", "the focus back in the proof")


def on_rows(heard):
    return heard.tab_to(lambda focus: focus.get_role_name() == "list item" and focus.get_parent().get_name() == "Sections",
                        "the section list")


def open_editor(heard, index):
    row = on_rows(heard)
    names = [child.get_name() for child in (row.get_parent().get_child_at_index(i)
                                            for i in range(row.get_parent().get_child_count()))]
    heard.desktop.key("Home")
    for _ in range(index):
        heard.desktop.key("Down")
    heard.focus(lambda focus, window: focus.get_name() == names[index], f"the row {names[index]!r}")
    heard.desktop.key("ctrl+shift+e")
    editor = heard.program.popover("Edit Section", timeout=30)
    heard.focus(lambda focus, window: window.get_name() == "Edit Section", "the editor's first control")
    return editor


def test_the_font_sizes_say_what_they_are_and_their_unit(heard):
    open_editor(heard, 1)
    sizes = heard.tab_to(lambda focus: focus.get_name() == "Font Sizes", "the font sizes field")
    assert sizes.get_role_name() == "text"
    description = "Specify one or more font sizes, in points."
    spoken = heard.orca.wait_for("Font Sizes", description, timeout=30)
    assert sizes.get_description() == description
    # The example of the placeholder is no description.
    assert "48" not in spoken, spoken
    close_editor(heard)
    # The typography unit set to millimetres in the proof settings: the sizes say so.
    heard.tab_to(lambda focus: focus.get_name() == "Proof Settings", "the proof settings button")
    heard.desktop.key("space")
    heard.program.popover("Proof Settings", timeout=30)
    # A Tab before the popover has the keyboard would go to the window under it.
    heard.focus(lambda focus, window: window.get_name() == "Proof Settings", "the focus in the proof settings")
    heard.tab_to(lambda focus: focus.get_name() == "Typography", "the typography unit")
    heard.desktop.key("alt+Down")
    heard.focus(lambda focus, window: focus.get_role_name() == "list item", "the open unit list")
    for _ in range(6):
        if heard.focus(lambda focus, window: True, "the unit").get_name() == "Millimeters":
            break
        last = heard.focus(lambda focus, window: True, "the unit")
        heard.desktop.key("Down")
        heard.focus(lambda focus, window, last=last: focus != last, "the next unit")
    heard.desktop.key("Return")
    heard.focus(lambda focus, window: focus.get_name() == "Typography", "the drop-down again")
    heard.desktop.key("Escape")
    heard.focus(lambda focus, window: window.get_role_name() == "frame", "the settings closed")
    open_editor(heard, 1)
    sizes = heard.tab_to(lambda focus: focus.get_name() == "Font Sizes", "the font sizes field")
    heard.orca.wait_for("Font Sizes", "Specify one or more font sizes, in millimeters.", timeout=30)
    close_editor(heard)


def test_a_number_field_is_a_spin_button_with_its_value_and_range(heard):
    open_editor(heard, 0)
    size = heard.tab_to(lambda focus: focus.get_name() == "Font Size", "the font size field")
    assert size.get_role_name() == "spin button"
    heard.orca.wait_for("Font Size", "spin button", "mm", timeout=30)
    # Its number is its value, within the font sizes a proof takes (0.1 mm to 1,000,000 pt).
    assert (size.get_minimum_value(), size.get_maximum_value()) == pytest.approx((0.1, 1_000_000 * 25.4 / 72))
    before = size.get_current_value()
    assert before == pytest.approx(float(text_of(size)))
    # Up steps the number, and the spin button's value follows (Orca says it).
    heard.press("Up", f"{before + 1:g}")
    wait_until(lambda: size.get_current_value() == pytest.approx(before + 1), 20, "the stepped value")
    heard.desktop.key("Down")
    wait_until(lambda: size.get_current_value() == pytest.approx(before), 20, "the value stepped back")
    close_editor(heard)


def close_editor(heard):
    heard.desktop.key("Escape")
    heard.focus(lambda focus, window: window.get_role_name() == "frame", "the editor closed")
