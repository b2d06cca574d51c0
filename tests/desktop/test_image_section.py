"""An image section's editor with the real file chooser: "Choose an Image or PDF…" takes a PNG, then
"Choose a Different Image or PDF…" a three-page PDF, whose page selection editor shows; the program
lives through both choosers' nested loops with the editor's popover open, and the saved proof holds
the PDF."""
import json

import pytest

from desktop import (LAYOUTS, Program, User, assert_readable, every, font_files, text_of, wait_until, write_pdf, write_png,
                     write_proof)

IMAGE = [entry for entry in LAYOUTS if entry[0] == "image"]


@pytest.fixture(scope="module")
def session(desktop, tmp_path_factory):
    user = User(tmp_path_factory.mktemp("images"))
    pictures = user.home / "Pictures"
    pictures.mkdir()
    png = write_png(pictures / "Specimen.png")
    pdf = write_pdf(pictures / "Three Pages.pdf", 3)
    proof = write_proof(user.documents / "Images.knproof", font_files(user.home / "Fonts"), IMAGE)
    program = Program(desktop, user, proof)
    yield desktop, program, proof, png, pdf
    program.quit()


def test_choosing_a_png_then_a_three_page_pdf(session):
    desktop, program, proof, png, pdf = session
    window = program.window("Images", role="frame", timeout=60)
    editor = program.open_editor(window, 0)
    desktop.click(program.find(editor, "push button", "Choose an Image or PDF…"))
    program.choose_files(png.parent, [png.name])
    # The editor is still there, now with the picture.
    program.popover("Edit Section")
    chosen = program.find(editor, contains=png.name)

    desktop.click(chosen)
    menu = program.shown("popup menu")
    desktop.click(program.find(menu, "menu item", "Choose a Different Image or PDF…"))
    program.choose_files(pdf.parent, [pdf.name])
    editor = program.popover("Edit Section")
    program.find(editor, contains=pdf.name)
    # A PDF of three pages has its page selection: all three pages at first, which a single page
    # or a range may narrow.
    pages = program.find(editor, name="Pages")
    program.find(pages, name="Page 3")
    assert [page.get_name() for page in every(pages) if (page.get_name() or "").startswith("Page ")] == \
        ["Page 1", "Page 2", "Page 3"]
    selection = program.find(editor, "combo box", "Page Selection")
    assert text_of(selection) == "All Pages"
    assert [item.get_name() for item in every(selection, "list item", include_hidden=True)] == \
        ["Single Page", "Page Range", "All Pages"]
    # The editor as it is now, with the pages of a PDF, is as readable as the empty one.
    assert_readable(editor, "the image section's editor with a PDF")

    program.close_popovers()
    desktop.key("ctrl+s")
    wait_until(lambda: json.loads(proof.read_text())["sections"][0].get("content", {}).get("image"), 30,
               "the saved image content", program=program)
    content = json.loads(proof.read_text())["sections"][0]["content"]["image"]
    assert content["file"].endswith(pdf.name)
    program.check_alive()
    assert not program.sanitizer_reports(), program.output()[-6000:]
