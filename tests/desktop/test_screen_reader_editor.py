"""What a blind designer hears in the section editor: GNOME's Orca runs on the suite's desktop while
the editor is driven with the keyboard, and the words Orca speaks (its debug file's "SPEECH OUTPUT:"
lines) are read back. A popover opens as a dialog named by its header with its first control, and
the window under it is not announced after it; a drop-down is read by its label, its role and its
choice; a design row added or removed through "+" is announced; Escape in an open drop-down closes
only its list while Orca holds the keys. What needs no Orca (radio buttons, hidden unit labels) is
asked of the accessibility bus. Every wait is on Orca's log or the bus.

The suite's Orca modules take turns (desktop.ORCA_TURN)."""
import pytest

from desktop import (Atspi, FocusTracker, User, every, first, focus_where, font_files, has_state, listened,
                     next_stop, wait_until, write_proof)

pytestmark = pytest.mark.incremental


@pytest.fixture(scope="module")
def reader(desktop, tmp_path_factory):
    user = User(tmp_path_factory.mktemp("editor-listener"))
    fonts = font_files(user.home / "Fonts")
    proof = write_proof(user.documents / "Spoken.knproof", fonts, [("simple", "Simple")])
    with listened(desktop, user, proof, "Spoken", tmp_path_factory.mktemp("editor-orca")) as (program, orca):
        yield desktop, program, orca


def focus(program, predicate, what):
    """The focused object once the keyboard is where a screen reader can read it and the predicate
    (of the focused object and its window) holds."""
    return focus_where(program, predicate, what)[0]


def press(desktop, program, key, predicate, what):
    desktop.key(key)
    return focus(program, predicate, what)


def tab_to(desktop, program, name, limit=12):
    for _ in range(limit):
        reached = next_stop(desktop, program, what="the next control")[0]
        if reached.get_name() == name:
            return reached
    raise AssertionError(f"{name!r} is not in the Tab order")


def open_editor(desktop, program):
    """Ctrl+Shift+E in the proof: the editor of its section."""
    program.rows(program.window("Spoken", role="frame"))[0].grab_focus()
    focus(program, lambda _, window: window.get_role_name() == "frame", "the focus in the proof")
    desktop.key("ctrl+shift+e")
    return program.popover("Edit Section", timeout=30)


def close_editor(desktop, program):
    press(desktop, program, "Escape", lambda _, window: window.get_role_name() == "frame", "the editor closed")


def choose_in_add_menu(desktop, program, title):
    """Space on "+" and the arrow keys down to the entry; Return chooses it."""
    desktop.key("space")
    program.shown("popup menu")
    for _ in range(40):
        item = press(desktop, program, "Down", lambda focus, _: focus.get_role_name() in ("menu item", "check menu item"),
                     "an entry of the add menu")
        if item.get_name() == title:
            desktop.key("Return")
            return item
    raise AssertionError(f"{title!r} is not in the add menu")


def test_the_editor_opens_as_a_dialog_and_the_proof_is_not_announced_after_it(reader):
    desktop, program, orca = reader
    tracker = FocusTracker(program)
    try:
        orca.mark()
        editor = open_editor(desktop, program)
        # Read as a dialog named by its header, with its first control.
        first_control = focus(program, lambda _, window: window.get_name() == "Edit Section", "the editor's first control")
        orca.wait_for("Edit Section", "dialog", first_control.get_name(), timeout=30)
        # Tab, and Orca speaks the next control: what it had to say of the opening is said by then.
        following = press(desktop, program, "Tab", lambda focus, _: focus != first_control, "the next control")
        orca.wait_for(following.get_name(), timeout=30)
        spoken = " ".join(orca.since())
        assert "frame" not in spoken.split("dialog", 1)[-1], orca.since()
        arrived = next(index for index, (kind, detail, source) in enumerate(tracker.events)
                       if kind.startswith("object:state-changed:focused") and detail and source == first_control)
        later = [(kind, source.get_name()) for kind, _, source in tracker.events[arrived:] if kind.startswith("window:")]
        assert not later, later
        # The drawn units of its number fields are no loose text of the dialog.
        assert "\u00d7 font size" not in spoken and " pt " not in f" {spoken} ", spoken
        assert all(not has_state(label, Atspi.StateType.SHOWING)
                   for label in every(editor, "label", include_hidden=True) if label.get_name() == "pt")
    finally:
        tracker.stop()


def test_a_drop_down_says_its_label_its_role_and_its_choice(reader):
    desktop, program, orca = reader
    orca.mark()
    layout = tab_to(desktop, program, "Layout")
    assert layout.get_role_name() == "combo box"
    orca.wait_for("Layout combo box", "Simple", timeout=30)
    # Chosen in its list, the new choice is said as the focus comes back to the drop-down.
    desktop.key("alt+Down")
    focus(program, lambda focus, _: focus.get_role_name() == "list item", "the open layout list")
    press(desktop, program, "Down", lambda focus, _: focus.get_name() == "Waterfall", "the next layout")
    orca.mark()
    press(desktop, program, "Return", lambda focus, _: focus.get_name() == "Layout", "the drop-down again")
    orca.wait_for("Waterfall", timeout=30)
    # Escape in the open list closes only the list, also while Orca holds each key until it has
    # heard it.
    desktop.key("alt+Down")
    focus(program, lambda focus, _: focus.get_role_name() == "list item", "the open layout list")
    press(desktop, program, "Escape", lambda focus, _: focus.get_name() == "Layout", "the drop-down, list closed")
    # Orca hears the next key only after the Escape: the editor is still there by then.
    orca.mark()
    press(desktop, program, "shift+Tab", lambda focus, _: focus.get_name() == "Section Name", "the name field")
    orca.wait_for("Name", "text", timeout=30)
    assert program.popover("Edit Section")
    press(desktop, program, "Tab", lambda focus, _: focus.get_name() == "Layout", "the drop-down")
    desktop.key("alt+Down")
    focus(program, lambda focus, _: focus.get_role_name() == "list item", "the open layout list")
    press(desktop, program, "Up", lambda focus, _: focus.get_name() == "Simple", "the first layout")
    press(desktop, program, "Return", lambda focus, _: focus.get_name() == "Layout", "the drop-down again")
    close_editor(desktop, program)


def test_a_design_row_added_and_removed_through_the_add_menu_is_announced(reader):
    desktop, program, orca = reader
    open_editor(desktop, program)
    focus(program, lambda _, window: window.get_name() == "Edit Section", "the editor's first control")
    tab_to(desktop, program, "Add a Design Attribute")
    orca.mark()
    choose_in_add_menu(desktop, program, "Line Height")
    focus(program, lambda focus, _: focus.get_name() == "Line Height", "the focus in the new row")
    orca.wait_for("Line Height added", timeout=30)

    press(desktop, program, "shift+Tab", lambda focus, _: focus.get_name() != "Line Height", "the control before")
    tab_to(desktop, program, "Line Height")
    # Chosen again in the menu (checked now), the row goes: said, with the keyboard on "+".
    for _ in range(40):
        if next_stop(desktop, program, "shift+Tab", "the control before")[0].get_name() == \
                "Add a Design Attribute":
            break
    orca.mark()
    choose_in_add_menu(desktop, program, "Line Height")
    focus(program, lambda focus, _: focus.get_name() == "Add a Design Attribute", "the focus on the add button")
    orca.wait_for("Line Height removed", timeout=30)
    editor = program.popover("Edit Section")
    assert first(editor, "spin button", "Line Height") is None
    close_editor(desktop, program)


def test_segmented_choices_are_radio_buttons_with_their_row_label(reader):
    desktop, program, orca = reader
    editor = open_editor(desktop, program)
    focus(program, lambda _, window: window.get_name() == "Edit Section", "the editor's first control")
    tab_to(desktop, program, "Add a Design Attribute")
    orca.mark()
    choose_in_add_menu(desktop, program, "Text Alignment")
    # Orca has told of the new row before the keyboard moves on.
    orca.wait_for("Text Alignment added.", timeout=30)
    titles = ["Script Based", "Left", "Center", "Right", "Justified"]
    wait_until(lambda: first(editor, "radio button", "Left"), 30, "the text alignment row", program=program)
    choices = [element for element in every(editor, "radio button") if element.get_name() in titles]
    assert [choice.get_name() for choice in choices] == titles
    assert sum(has_state(choice, Atspi.StateType.CHECKED) for choice in choices) == 1
    # Each choice is labelled by its row's label, which Orca says with it.
    labels = [relation.get_target(index).get_name() for relation in choices[0].get_relation_set()
              if relation.get_relation_type() == Atspi.RelationType.LABELLED_BY
              for index in range(relation.get_n_targets())]
    assert "Align Text" in labels, labels
    # The new row has the keyboard; away and back, Orca reads the choice with its group's label.
    arrived = focus(program, lambda focus, _: focus.get_role_name() == "radio button", "the focus in the new row")
    press(desktop, program, "shift+Tab", lambda focus, _: focus != arrived, "the control before")
    orca.mark()
    press(desktop, program, "Tab", lambda focus, _: focus == arrived, "the choice again")
    orca.wait_for("Align Text", arrived.get_name(), "radio button", timeout=30)
    close_editor(desktop, program)


def test_a_row_popover_opens_on_its_first_control_with_named_stops_only(reader):
    desktop, program, orca = reader
    editor = open_editor(desktop, program)
    focus(program, lambda _, window: window.get_name() == "Edit Section", "the editor's first control")
    tab_to(desktop, program, "Add a Design Attribute")
    choose_in_add_menu(desktop, program, "Header & Labels")
    program.find(editor, "push button", "Edit Label Content", timeout=30)
    tab_to(desktop, program, "Edit Label Content", limit=30)
    orca.mark()
    desktop.key("space")
    # A dialog named by its header, opened on its first control (its header is no stop of its own).
    done = focus(program, lambda focus, window: window.get_name() == "Label Content:", "the label content popover")
    assert (done.get_role_name(), done.get_name()) == ("push button", "Done")
    orca.wait_for("Label Content", "dialog", "Done push button", timeout=30)
    # Every stop of its Tab order is a control with a name (keyboard_place says so at each).
    stops = [press(desktop, program, "Tab", lambda _, window: window.get_name() == "Label Content:", "the next stop")
             for _ in range(5)]
    assert done in stops
    press(desktop, program, "Escape", lambda _, window: window.get_name() == "Edit Section", "the popover closed")
    close_editor(desktop, program)
