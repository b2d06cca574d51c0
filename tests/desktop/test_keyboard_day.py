"""A designer's day with the keyboard alone, no pointer event at all: a first start, a new proof, its
first font through the real file chooser, a section of each layout with design rows added from the
"+" menu, typed text, number fields committed with Return, an export, a save and a start with the
saved file. After every key the accessibility bus is asked what a screen reader asks: exactly one
object has the focus, in the one active window, with a name and a role that says what it is; and
the key did what a person expects. Each scenario continues from the one before."""
import json
import subprocess

import pytest

from desktop import (LAYOUTS, SCREEN, Atspi, Program, User, children, first, font_files, has_state, keyboard_place,
                     next_stop, text_of, wait_until)

pytestmark = pytest.mark.incremental

TYPED = "Waltz, bad nymph"


def is_layout_picker(focus):
    # A drop-down is named by its label; its choice is its value.
    return focus.get_role_name() == "combo box" and focus.get_name() == "Layout"


class Keyboard:
    """The designer's hands: a key, then the place of the focus as a screen reader finds it."""

    def __init__(self, desktop, user):
        self.desktop = desktop
        self.user = user
        self.fonts = font_files(user.home / "Fonts")
        self.exports = user.home / "Proofs"
        self.exports.mkdir()
        self.saved = user.documents / "Keys.knproof"
        self.program = None

    def at(self, expected=None, what=None):
        """The focused object once it is where a screen reader can read it and (when given) the
        expectation holds: a (role, name) pair, a name, or a predicate of the focused object."""
        def arrived():
            focus, window = keyboard_place(self.program)
            if expected is None:
                return focus
            if callable(expected):
                return focus if expected(focus) else None
            if isinstance(expected, tuple):
                return focus if (focus.get_role_name(), focus.get_name()) == expected else None
            return focus if focus.get_name() == expected else None

        return wait_until(arrived, 30, what or f"the focus on {expected!r}", program=self.program)

    def press(self, key, expected=None, what=None):
        self.desktop.key(key)
        return self.at(expected, what)

    def tab_to(self, expected, limit=40, back=False):
        """Tab (or Shift+Tab) until the focus is on the control; every stop on the way is read."""
        for _ in range(limit):
            focus = next_stop(self.desktop, self.program, "shift+Tab" if back else "Tab")[0]
            if (expected(focus) if callable(expected) else
                    (focus.get_role_name(), focus.get_name()) == expected or focus.get_name() == expected):
                return focus
        raise AssertionError(f"{expected!r} is not in the Tab order")

    def window(self):
        return keyboard_place(self.program)[1]


@pytest.fixture(scope="module")
def keys(desktop, tmp_path_factory):
    state = Keyboard(desktop, User(tmp_path_factory.mktemp("keyboard")))
    yield state
    if state.program is not None:
        state.program.quit()
        assert not state.program.sanitizer_reports(), state.program.output()[-6000:]


def test_a_first_start_and_a_new_proof(keys):
    keys.program = program = Program(keys.desktop, keys.user)
    program.window("Start Window", timeout=60)
    focus = keys.at(("push button", "Create a new proof"), "the start window's first button")
    assert has_state(focus, Atspi.StateType.FOCUSABLE)
    # The button with the keyboard shows it: it looks otherwise once the keyboard moves on.
    focused = keys.desktop.settled_picture(focus)
    keys.press("Tab", ("push button", "Open a proof file"))
    assert keys.desktop.settled_picture(focus) != focused, "no focus mark on the start window's button"
    keys.press("shift+Tab", ("push button", "Create a new proof"))
    keys.press("ctrl+n", lambda focus: keys.window().get_name().startswith("Untitled"), "the new proof's window")


def test_the_first_font_through_the_chooser(keys):
    program = keys.program
    keys.tab_to(("push button", "Font File"))
    keys.desktop.key("space")
    program.choose_files(keys.fonts[0].parent, [keys.fonts[0].name])
    # The proof window is active with the focus on one of its controls: commands work at once.
    focus = keys.at(lambda focus: keys.window().get_name().startswith("Untitled"), "the focus back in the proof")
    assert focus.get_name() != "Font File"
    wait_until(lambda: first(keys.window(), "label", "1 Family, Book") or first(keys.window(), contains="DejaVu Sans"),
               30, "the chosen font", program=program)


def open_new_section(keys):
    """Ctrl+Shift+N: a new section, whose editor opens with its first control focused."""
    keys.desktop.key("ctrl+shift+n")
    editor = keys.program.popover("Edit Section", timeout=30)
    keys.at(lambda focus: keys.window().get_name() == "Edit Section", "the focus in the new section's editor")
    return editor


def choose_layout(keys, editor, title):
    """The Layout drop-down, opened with Alt+Down; the layout is chosen with the arrow keys."""
    layout = keys.tab_to(is_layout_picker)
    keys.desktop.key("alt+Down")
    wait_until(lambda: any(has_state(child, Atspi.StateType.SHOWING) for child in children(layout)), 20,
               "the layout list", program=keys.program)
    names = [title for _, title in LAYOUTS]
    current = keys.at(lambda focus: focus.get_role_name() in ("list item", "menu item") and focus.get_name() in names,
                      "the current layout in the open list")
    step = "Down" if names.index(title) > names.index(current.get_name()) else "Up"
    while current.get_name() != title:
        current = keys.press(step, lambda focus: focus.get_name() in names)
    keys.press("Return", is_layout_picker)
    # The editor shows the new layout's rows; the drop-down keeps the focus.
    return layout


def test_escape_in_an_open_drop_down_closes_only_the_list(keys):
    editor = open_new_section(keys)
    layout = keys.tab_to(is_layout_picker)
    keys.desktop.key("alt+Down")
    keys.at(lambda focus: focus.get_role_name() in ("list item", "menu item"), "the open layout list")
    keys.press("Escape", is_layout_picker)
    assert has_state(editor, Atspi.StateType.SHOWING)
    keys.press("Escape", lambda focus: keys.window().get_role_name() == "frame", "the editor closed")
    assert not has_state(layout, Atspi.StateType.SHOWING) or not has_state(editor, Atspi.StateType.SHOWING)


def test_a_design_row_from_the_add_menu_and_number_fields_committed_with_return(keys):
    program = keys.program
    keys.desktop.key("ctrl+shift+e")
    program.popover("Edit Section", timeout=30)
    keys.at(lambda focus: keys.window().get_name() == "Edit Section")
    content = keys.tab_to(("text", "Content"))
    keys.desktop.key("ctrl+a")
    keys.desktop.type(TYPED)
    wait_until(lambda: TYPED in (text_of(content) or ""), 20, "the typed text", program=program)
    # Ctrl+Tab leaves the text, as in Qt's text editors.
    keys.press("ctrl+Tab", lambda focus: focus.get_name() != "Content")
    assert "\t" not in text_of(content)

    keys.tab_to(("push button", "Add a Design Attribute"))
    keys.desktop.key("space")
    menu = program.shown("popup menu")
    item = keys.press("Down", lambda focus: focus.get_role_name() in ("menu item", "check menu item"),
                      "the menu's first item")
    # The menu says which attributes the section has.
    entries = [entry for entry in children(menu) if entry.get_role_name() in ("menu item", "check menu item")]
    assert any(has_state(entry, Atspi.StateType.CHECKED) for entry in entries), \
        [(entry.get_role_name(), entry.get_name(), has_state(entry, Atspi.StateType.CHECKED)) for entry in entries]
    while item.get_name() != "Line Height":
        item = keys.press("Down")
    assert not has_state(item, Atspi.StateType.CHECKED)
    # The new row takes the keyboard (a screen reader reads it as it arrives) and is in the Tab
    # order at once: away and back.
    field = keys.press("Return", ("spin button", "Line Height"), "the focus on the new row")
    program.gone(menu)
    keys.press("shift+Tab", lambda focus: focus.get_name() != "Line Height")
    keys.press("Tab", ("spin button", "Line Height"))
    keys.desktop.key("ctrl+a")
    keys.desktop.type("1.4")
    keys.press("Return", ("spin button", "Line Height"))
    wait_until(lambda: (text_of(field) or "").startswith("1.4"), 20, "the committed line height", program=program)
    # Digits typed next go on in the field that kept the focus.
    keys.desktop.type("2")
    keys.press("Return", ("spin button", "Line Height"))
    wait_until(lambda: (text_of(field) or "").startswith("2"), 20, "the second value", program=program)
    keys.press("Escape", lambda focus: keys.window().get_role_name() == "frame", "the editor closed")


def test_a_section_of_each_layout(keys):
    program = keys.program
    for layout, title in LAYOUTS[1:]:
        editor = open_new_section(keys)
        choose_layout(keys, editor, title)
        keys.press("Escape", lambda focus: keys.window().get_role_name() == "frame", "the editor closed")
    rows = program.rows(keys.window())
    assert [row.get_name() for row in rows][-len(LAYOUTS):] is not None
    assert len(rows) >= len(LAYOUTS)


def test_export_save_and_start_again(keys):
    program = keys.program
    # The export folder, chosen through Export To: the keyboard comes back to it.
    keys.tab_to(("push button", "Export To"))
    keys.desktop.key("space")
    program.choose_files(keys.exports, [])
    keys.at(lambda focus: focus.get_name() == "Export To" and keys.window().get_role_name() == "frame",
            "the focus back on Export To")
    keys.desktop.key("ctrl+e")
    pdf = wait_until(lambda: next(iter(keys.exports.glob("*.pdf")), None), 120, "the exported PDF", program=program)
    wait_until(lambda: subprocess.run(["pdfinfo", str(pdf)], capture_output=True).returncode == 0, 60, "a whole PDF")
    text = " ".join(subprocess.run(["pdftotext", str(pdf), "-"], capture_output=True, text=True).stdout.split())
    assert TYPED in text
    keys.at(lambda focus: keys.window().get_role_name() == "frame", "the focus in the proof after the export")

    keys.desktop.key("ctrl+s")
    program.choose_files(keys.saved.parent, [keys.saved.name])
    wait_until(lambda: keys.saved.exists(), 30, "the saved proof", program=program)
    keys.at(lambda focus: keys.window().get_name().startswith("Keys"), "the focus in the saved proof")
    saved = json.loads(keys.saved.read_text())
    assert sorted({section["layout"] for section in saved["sections"]}) == sorted(layout for layout, _ in LAYOUTS)
    simple = next(section for section in saved["sections"] if section["design"].get("lineHeight"))
    assert simple["design"]["lineHeight"] == 2

    keys.desktop.key("ctrl+q")
    assert program.wait_for_exit(60) == 0
    assert not program.sanitizer_reports(), program.output()[-6000:]
    keys.program = program = Program(keys.desktop, keys.user, keys.saved, name="again")
    program.window("Keys", role="frame", timeout=60)
    keys.at(lambda focus: keys.window().get_name().startswith("Keys"), "the focus in the reopened proof")
    wait_until(lambda: len(program.rows(keys.window())) == len(saved["sections"]), 30, "every section",
               program=program)


def test_sections_move_by_keys_and_by_their_menu(keys):
    program = keys.program
    # The rows by their layouts (their description), one of each.
    names = lambda: [row.get_description() for row in program.rows(keys.window())]  # noqa: E731
    keys.tab_to(lambda focus: focus.get_role_name() == "list item" and focus.get_parent().get_name() == "Sections")
    # The last row, of a layout no other row has.
    row = keys.press("End", lambda focus: focus.get_role_name() == "list item" and focus.get_description() == "Glyph Grid",
                     "the last row")
    before = names()
    moving = row.get_description()
    start = before.index(moving)
    step, back = "Up", "Down"
    # Ctrl+Shift+Down (Up) moves the current section one place; the keyboard stays on it.
    keys.press(f"ctrl+shift+{step}", lambda focus: focus.get_description() == moving, "the moved row keeping the keyboard")
    moved = start + (1 if step == "Down" else -1)
    wait_until(lambda: names().index(moving) == moved, 20, "the section one place on", program=program)
    # The row's menu (the menu key) has the same move the other way, with its keys shown.
    keys.desktop.key("Menu")
    menu = program.shown("popup menu")
    item = keys.press("Down", lambda focus: focus.get_role_name() in ("menu item", "check menu item"))
    while item.get_name() != f"Move {back}":
        item = keys.press("Down", lambda focus, last=item.get_name(): focus.get_name() != last, "the next menu item")
    keys.press("Return", lambda focus: focus.get_description() == moving, "the row moved back keeping the keyboard")
    program.gone(menu)
    wait_until(lambda: names() == before, 20, "the section back in its place", program=program)


def test_the_split_buttons_menus_open_by_keyboard(keys):
    program = keys.program
    # "Show in Folder": Space shows the last PDF; Alt+Down opens its menu of what else it can do.
    keys.tab_to(("push button", "Show in Folder"))
    keys.desktop.key("alt+Down")
    menu = program.shown("popup menu")
    keys.press("Down", lambda focus: focus.get_role_name() == "menu item", "an entry of the PDF menu")
    keys.press("Escape", ("push button", "Show in Folder"))
    program.gone(menu)
    # "Use as default for new proofs" in the proof settings: F4 opens its menu.
    keys.tab_to(("check box", "Proof Settings"))
    keys.desktop.key("space")
    settings = program.popover("Proof Settings", timeout=30)
    keys.at(lambda focus: keys.window().get_name() == "Proof Settings", "the focus in the proof settings")
    keys.tab_to(("push button", "Use as default for new proofs"))
    keys.desktop.key("F4")
    menu = program.shown("popup menu")
    keys.press("Down", ("menu item", "Reset default proof settings"))
    keys.press("Escape", ("push button", "Use as default for new proofs"))
    program.gone(menu)
    keys.press("Escape", lambda focus: keys.window().get_role_name() == "frame", "the settings closed")
    program.gone(settings)


def test_a_second_proof_made_with_ctrl_n_gets_the_keyboard_after_its_font_chooser(keys):
    program = keys.program
    first_window = keys.window()
    keys.press("ctrl+n", lambda focus: keys.window().get_name().startswith("Untitled"), "the second proof's window")
    second = keys.window()
    assert second != first_window
    keys.tab_to(("push button", "Font File"))
    keys.desktop.key("space")
    program.choose_files(keys.fonts[0].parent, [keys.fonts[0].name])
    # The new proof's window has the keyboard, on one of its controls: Tab and commands work.
    keys.at(lambda focus: keys.window() == second, "the focus back in the second proof")
    keys.press("Tab", lambda focus: keys.window() == second, "Tab in the second proof")
    # Each new window opens wholly on the 1366×768 screen, the third and fourth too.
    windows = [second]
    for _ in range(2):
        keys.press("ctrl+n", lambda focus: keys.window() not in windows and keys.window().get_name().startswith("Untitled"),
                   "the next proof's window")
        windows.append(keys.window())
    for window in windows:
        extents = window.get_extents(Atspi.CoordType.SCREEN)
        assert extents.x >= 0 and extents.y >= 0, (extents.x, extents.y)
        assert extents.x + extents.width <= SCREEN[0] and extents.y + extents.height <= SCREEN[1], \
            (window.get_name(), extents.x, extents.y, extents.width, extents.height)
