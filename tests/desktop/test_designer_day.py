"""A designer's day with the real program, as a person and a screen reader drive it: a first start
without files, a new proof with two fonts chosen in the real file chooser, one section of each layout
from the section list's menu, a text typed and the design set in a simple section's editor, an export
with Ctrl+E read back from the PDF, a save, a quit and a start with the saved file, undo and redo,
a section deleted from the keyboard, and a second start handing its file to the running program.
Each scenario continues from the one before."""
import json
import pathlib
import subprocess

import pytest

from desktop import LAYOUTS, Atspi, Program, User, every, first, font_files, text_of, wait_until, write_proof

pytestmark = pytest.mark.incremental

TYPED = "Quizzical jackdaws vex"
NAME = "Opening Spread"


class Day:
    """What the scenarios share: the desktop, the user, the running program and its window."""

    def __init__(self, desktop, user):
        self.desktop = desktop
        self.user = user
        self.fonts = font_files(user.home / "Fonts")
        self.exports = user.home / "Proofs"
        self.exports.mkdir()
        self.saved = user.documents / "Day.knproof"
        self.program = None
        self.window = None
        self.simple = None  # the row of the simple section the scenarios design

    def rows(self):
        return self.program.rows(self.window)

    def editor(self, index=0):
        return self.program.open_editor(self.window, index)


@pytest.fixture(scope="module")
def day(desktop, tmp_path_factory):
    state = Day(desktop, User(tmp_path_factory.mktemp("designer")))
    yield state
    if state.program is not None:
        state.program.quit()
        assert not state.program.sanitizer_reports(), state.program.output()[-6000:]


def pdf_pages(pdf):
    info = subprocess.run(["pdfinfo", str(pdf)], capture_output=True, text=True).stdout
    return int(next(line.split()[-1] for line in info.splitlines() if line.startswith("Pages:")))


def test_a_new_proof_with_two_fonts_from_the_chooser(day):
    day.program = program = Program(day.desktop, day.user)
    start = program.window("Start Window", timeout=60)
    day.desktop.click(program.find(start, "push button", "Create a new proof"))
    day.window = program.window("Untitled", role="frame", timeout=30)
    day.desktop.click(program.find(day.window, "push button", "Font File"))
    program.choose_files(day.fonts[0].parent, [font.name for font in day.fonts])
    # The fonts are the proof's: the font picker sums them up, the chooser's place is gone.
    wait_until(lambda: first(day.window, "label", "2 Families, Book"), 30, "the chosen fonts", program=program)
    assert first(day.window, "label", "Choose a font to proof…") is None


def test_one_section_of_each_layout_and_a_designed_simple_section(day):
    program = day.program
    before = len(day.rows())
    for layout, title in LAYOUTS:
        program.close_popovers()
        day.desktop.click(program.find(day.window, "push button", "Add Section"))
        menu = program.shown("popup menu")
        day.desktop.click(program.find(menu, "menu item", title))
        # A new section's editor opens by itself.
        program.popover("Edit Section")
    assert len(day.rows()) == before + len(LAYOUTS)

    # The first section added is the simple one.
    day.simple = before
    editor = day.editor(day.simple)
    text = program.find(editor, "text", "Content")
    day.desktop.click(text)
    day.desktop.key("ctrl+a")
    day.desktop.type(TYPED)
    wait_until(lambda: TYPED in (text_of(text) or ""), 20, "the typed text", program=program)
    # Line height and tracking are not among a simple section's first rows: they come from the
    # design editor's add menu.
    for attribute in ("Line Height", "Tracking"):
        day.desktop.click(program.find(editor, "push button", "Add a Design Attribute"))
        menu = program.shown("popup menu")
        day.desktop.click(program.find(menu, "menu item", attribute))
        program.gone(menu)
        program.find(editor, "spin button", attribute)

    preview = program.find(editor, name="Section Preview")
    drawn = day.desktop.settled_picture(preview)
    for name, value in (("Font Size", "64"), ("Line Height", "1.5"), ("Tracking", "20")):
        field = program.set_field(editor, name, value)
        wait_until(lambda: (text_of(field) or "").startswith(value), 20, f"{name} to read {value}", program=program)
    # The live preview draws again with the new design.
    wait_until(lambda: day.desktop.picture(preview) != drawn, 30, "the preview to change", program=program)
    program.close(editor)


def test_export_with_ctrl_e(day):
    program = day.program
    program.close_popovers()
    day.desktop.key("ctrl+e")
    # The first export asks where the proof's PDFs go.
    program.choose_files(day.exports, [])
    pdf = wait_until(lambda: next(iter(day.exports.glob("*.pdf")), None), 90, "the exported PDF", program=program)
    wait_until(lambda: subprocess.run(["pdfinfo", str(pdf)], capture_output=True).returncode == 0, 30,
               "a complete PDF")
    text = " ".join(subprocess.run(["pdftotext", str(pdf), "-"], capture_output=True, text=True).stdout.split())
    # The typed text (wrapped as the section's width wants), in the proof's two fonts.
    assert TYPED in text
    assert "DejaVu Sans" in text and "DejaVu Serif" in text
    pages = pdf_pages(pdf)
    assert pages >= len(day.rows())
    # Every page has ink on it.
    pictures = pdf.parent / "pages"
    pictures.mkdir()
    subprocess.run(["pdftoppm", "-gray", "-r", "12", str(pdf), str(pictures / "page")], check=True)
    rendered = sorted(pictures.glob("page-*.pgm"))
    assert len(rendered) == pages
    for picture in rendered:
        data = picture.read_bytes()
        assert min(data[data.index(b"255\n") + 4:]) < 128, f"{picture.name} is blank"


def test_save_quit_and_start_again(day):
    program = day.program
    program.close_popovers()
    day.desktop.key("ctrl+s")
    program.choose_files(day.saved.parent, [day.saved.name])
    wait_until(lambda: day.saved.exists(), 30, "the saved proof", program=program)
    program.window("Day", role="frame", timeout=30)
    saved = json.loads(day.saved.read_text())
    assert [section["layout"] for section in saved["sections"]][day.simple:] == [layout for layout, _ in LAYOUTS]
    design = saved["sections"][day.simple]["design"]
    assert (design["fontSize"], design["tracking"]) == (64, 20)
    assert [pathlib.Path(style["filePath"]).name for style in saved["fonts"]["styles"]] == \
        ["DejaVuSans.ttf", "DejaVuSerif.ttf"]

    day.desktop.key("ctrl+q")
    assert program.wait_for_exit(60) == 0
    assert not program.sanitizer_reports(), program.output()[-6000:]

    day.program = program = Program(day.desktop, day.user, day.saved, name="again")
    day.window = program.window("Day", role="frame", timeout=60)
    wait_until(lambda: len(day.rows()) == len(saved["sections"]), 30, "every section", program=program)
    editor = day.editor(day.simple)
    assert TYPED in text_of(program.find(editor, "text", "Content"))
    assert text_of(program.find(editor, "spin button", "Font Size")).startswith("64")
    assert text_of(program.find(editor, "spin button", "Tracking")).startswith("20")
    program.close(editor)
    assert first(day.window, "label", "2 Families, Book") is not None


def test_undo_and_redo_then_delete_a_section_from_the_keyboard(day):
    program = day.program
    editor = day.editor(day.simple)
    before = text_of(program.find(editor, "text", "Section Name"))
    name = program.set_field(editor, "Section Name", NAME)
    wait_until(lambda: text_of(name) == NAME, 20, "the typed name", program=program)
    size = program.set_field(editor, "Font Size", "72")
    wait_until(lambda: text_of(size).startswith("72"), 20, "the new size", program=program)
    program.close(editor)

    def size_reads(value):
        editor = day.editor(day.simple)
        wait_until(lambda: text_of(program.find(editor, "spin button", "Font Size")).startswith(value), 20,
                   f"the size to read {value}", program=program)
        program.close(editor)

    day.desktop.key("ctrl+z")
    size_reads("64")
    day.desktop.key("ctrl+z")
    wait_until(lambda: first(day.window, "list item", before), 20, "the name undone", program=program)
    day.desktop.key("ctrl+shift+z")
    wait_until(lambda: first(day.window, "list item", NAME), 20, "the name redone", program=program)
    day.desktop.key("ctrl+shift+z")
    size_reads("72")

    count = len(day.rows())
    day.desktop.click(day.rows()[1])
    wait_until(lambda: day.rows()[1].get_state_set().contains(Atspi.StateType.SELECTED), 20, "the row selected",
               program=program)
    day.desktop.key("Delete")
    confirmation = program.popover("Delete Section")
    day.desktop.key("Return")
    wait_until(lambda: len(day.rows()) == count - 1, 20, "the section deleted", program=program)
    program.gone(confirmation)


def test_a_second_start_hands_its_file_to_the_running_program(day):
    other = write_proof(day.user.documents / "Other.knproof", day.fonts, LAYOUTS[:1])
    second = Program(day.desktop, day.user, other, name="second")
    assert second.wait_for_exit(60) == 0, second.output()
    window = day.program.window("Other", role="frame", timeout=60)
    assert [row.get_name() for row in every(window, "list item")] == ["Simple"]
