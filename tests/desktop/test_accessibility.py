"""Every window and popover is there for a screen reader while it is shown: a top-level child of the
application with a window's role and a name, and under it every control that takes the focus or
acts has a name and a role that says what it is (a button is not read as a "filler", a check box
tells its state, a slider its value). The windows are opened as a user opens them: the start
window at a start without files, the document window from a second start with a proof, the
section editor of each layout (its design rows included) by a double click on the section's row,
the font list, the proof settings, the preferences and the about window from their controls and
menus."""
import pytest

from desktop import (LAYOUTS, Program, User, actions, assert_readable, children, do_action, first, font_files,
                     showing, wait_until, write_proof)

@pytest.fixture(scope="module")
def session(desktop, tmp_path_factory):
    user = User(tmp_path_factory.mktemp("reader"))
    fonts = font_files(user.home / "Fonts")
    proof = write_proof(user.documents / "Layouts.knproof", fonts)
    program = Program(desktop, user)
    program.app(60)
    yield desktop, program, proof
    program.quit()
    assert not program.sanitizer_reports(), program.output()[-6000:]


def test_the_start_window(session):
    desktop, program, proof = session
    window = program.window("Start Window", timeout=60)
    assert first(window, "push button", "Create a new proof") is not None
    assert_readable(window, "the start window")


@pytest.fixture(scope="module")
def document(session):
    desktop, program, proof = session
    # A second start hands the proof to the running program, which opens its window.
    second = Program(desktop, program.user, proof, name="second")
    assert second.wait_for_exit(60) == 0, second.output()
    return program.window("Layouts", timeout=60)


def test_the_document_window(session, document):
    assert first(document, "list", "Sections") is not None
    # The export folder button is read by its form label, the folder it shows as its description.
    export_to = first(document, "push button", "Export To")
    assert export_to is not None and export_to.get_description(), "the Export To button"
    assert_readable(document, "the document window")


READ_AS = {"simple": [("spin button", "Font Size", "pt")], "glyphGrid": [("spin button", "Font Size", "pt")],
           "columns": [("check box", "Columns Auto", "")]}


@pytest.mark.parametrize("index", range(len(LAYOUTS)), ids=[layout for layout, _ in LAYOUTS])
def test_the_section_editor_of_each_layout(session, document, index):
    desktop, program, proof = session
    editor = program.open_editor(document, index)
    # The editor and its design rows are under the popover.
    program.find(editor, "text", "Section Name")
    # A number field's unit is its description; an Auto toggle is read with the quantity it sets.
    for role, name, description in READ_AS.get(LAYOUTS[index][0], []):
        control = first(editor, role, name)
        assert control is not None, f"a {role} {name!r} in the {LAYOUTS[index][1]} editor"
        assert control.get_description() == description, (name, control.get_description())
    assert first(editor, "check box", "Auto") is None
    assert_readable(editor, f"the section editor of a {LAYOUTS[index][1]} section")
    program.close(editor)


def test_the_font_list(session, document):
    desktop, program, proof = session
    desktop.click(program.find(document, "push button", "Open the Font Picker"))
    fonts = program.shown("dialog")
    program.find(fonts, contains="DejaVu Sans")
    assert_readable(fonts, "the font list")
    program.close(fonts)


def test_the_proof_settings(session, document):
    desktop, program, proof = session
    button = program.find(document, "check box", "Proof Settings")
    desktop.click(button)
    settings = program.popover("Proof Settings")
    # Each control is read by what it is, not by its one word of text.
    for role, name in [("push button", "Edit Header Content"), ("push button", "Edit Label Content"),
                       ("push button", "Add to the end of the file name")]:
        assert first(settings, role, name) is not None, f"a {role} {name!r} in the proof settings"
    assert first(settings, "push button", "Edit") is None
    assert_readable(settings, "the proof settings")
    program.close(settings)


@pytest.mark.parametrize("menu,item,title", [("Edit", "Preferences…", "Preferences"),
                                             ("Help", "About Kerniva", "About Kerniva")])
def test_the_windows_of_the_menus(session, document, menu, item, title):
    desktop, program, proof = session
    menu_bar = program.find(document, "menu bar")
    entry = program.find(menu_bar, "menu item", menu)
    do_action(entry, actions(entry)[0])
    command = program.find(program.app(), "menu item", item)
    do_action(command, actions(command)[0])
    window = wait_until(lambda: next((window for window in children(program.app())
                                      if showing(window) and title in (window.get_name() or "")), None),
                        30, f"the {title} window", program=program)
    assert_readable(window, f"the {title} window")
    desktop.key("ctrl+w")
    program.gone(window)
