"""Popovers on the suite's 1366 × 768 screen under a real window manager: the section editor grown
by added design rows stays on the screen and scrolls its last control onto it, and the font list
of three fonts keeps its "Default:" drop-down and that drop-down's list on the screen."""
import shutil

from desktop import DEJAVU, SCREEN, Atspi, Program, User, walk, wait_until, write_proof


def extents(accessible):
    box = accessible.get_extents(Atspi.CoordType.SCREEN)
    return (box.x, box.y, box.width, box.height)


def on_screen(accessible):
    x, y, width, height = extents(accessible)
    return x >= 0 and y >= 0 and x + width <= SCREEN[0] and y + height <= SCREEN[1]


def test_the_grown_section_editor_scrolls_empty_glyphs_onto_the_screen(desktop, tmp_path):
    user = User(tmp_path)
    font = user.home / "Sans.ttf"
    shutil.copy(DEJAVU / "DejaVuSans.ttf", font)
    program = Program(desktop, user, write_proof(user.documents / "Small.knproof", [font], [("simple", "Simple")]))
    try:
        editor = program.open_editor(program.window("Small", role="frame", timeout=60), 0)
        for attribute in ("Tracking", "Header & Labels"):
            desktop.click(program.find(editor, "push button", "Add a Design Attribute"))
            menu = program.shown("popup menu")
            desktop.click(program.find(menu, "menu item", attribute))
            program.gone(menu)
        program.find(editor, "check box", "Show Header")
        wait_until(lambda: on_screen(editor), 20, "the editor on the screen", program=program)
        button = program.find(editor, "push button", "Empty Glyphs")
        # The wheel over the editor brings its last control onto the screen.
        x, y, width, height = extents(editor)
        desktop.xdotool("mousemove", "--sync", x + width // 2, y + height - 100)
        for _ in range(15):
            desktop.xdotool("click", "5")
        wait_until(lambda: on_screen(button), 20, "Empty Glyphs on the screen", program=program)
        assert on_screen(editor), extents(editor)
    finally:
        program.kill()


def test_the_font_list_of_three_keeps_its_default_drop_down_on_the_screen(desktop, tmp_path):
    user = User(tmp_path)
    fonts = []
    for name in ("DejaVuSans.ttf", "DejaVuSerif.ttf", "DejaVuSansMono.ttf"):
        shutil.copy(DEJAVU / name, user.home / name)
        fonts.append(user.home / name)
    program = Program(desktop, user, write_proof(user.documents / "Three.knproof", fonts, [("simple", "Simple")]))
    try:
        window = program.window("Three", role="frame", timeout=60)
        desktop.click(program.find(window, "push button", "Open the Font Picker"))
        popover = program.popover("Fonts to Proof")
        picker = program.find(popover, "combo box", "Default:")
        wait_until(lambda: on_screen(popover) and on_screen(picker), 20, "the drop-down on the screen", program=program)
        desktop.click(picker)
        # Its open list of the three fonts is on the screen too.
        listed = lambda: [entry for entry in walk(program.app()) if entry.get_role_name() == "list item"  # noqa: E731
                          and entry.get_name() == "DejaVu Sans Mono Book" and on_screen(entry)]
        wait_until(listed, 20, "the drop-down's list on the screen", program=program)
        desktop.key("Escape")
    finally:
        program.kill()
