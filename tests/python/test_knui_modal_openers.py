"""Choosers and alerts opened from inside a popover, through knui on the sanitizer build: the real
dialog runs its own event loop while its opener and the opener's popover are on the stack, knui
answers the dialog that shows, and afterwards the popover is back with the choice in it. A popover
deleted under its opener ends the run with a sanitizer report or a crash, never with a document."""
import json
import shutil

import pytest

from conftest import knuiEnvironment, knuiRun, knuiWidget, pointsProofDocument
from test_knui_fontlist_editing import environment, fileStyle, home  # noqa: F401
from test_knui_fontlist_editing import run as runFontList
from test_knui_image_content_editor import writePng
from test_knui_page_selection import writePdf

DEJAVU = "/usr/share/fonts/truetype/dejavu"


def windowNames(document):
    return [window["name"] for window in document["windows"]]


@pytest.fixture
def files(tmp_path):
    """A proof with an image section without a file, one with a PNG and a document without a file,
    and the files to choose."""
    folder = tmp_path / "chosen"
    folder.mkdir()
    found = {"png": writePng(folder / "small.png", 40, 30), "pdf": writePdf(folder / "three.pdf", 3),
             "text": folder / "notes.txt", "proof": tmp_path / "P.knproof"}
    found["text"].write_text("Hamburgefonstiv")
    document = pointsProofDocument()
    document["sections"] = [
        {"active": True, "name": "Empty", "layout": "image", "design": {}, "content": {}},
        {"active": True, "name": "Picture", "layout": "image", "design": {}, "content": {"image": {"file": str(found["png"])}}},
        {"active": True, "name": "Notes", "layout": "simple", "design": {},
         "content": {"recipe": {"document": {"interpretation": "text"}}}},
    ]
    found["proof"].write_text(json.dumps(document))
    return found


def sectionEditor(tmp_path, files, row, steps):
    return knuiRun(knuiEnvironment(tmp_path), tmp_path, {"open": f"sectionEditor:{row}", "proof": str(files["proof"]),
                                                          "steps": [{"wait": 200}, *steps, {"wait": 400}]})


# The chooser shows first and is answered from inside its loop; the popover of the section editor
# is shown again afterwards with the choice.
@pytest.mark.parametrize("row, open_, chosen, check", [
    (0, [{"click": "imageFileChooser"}], "png",
     lambda d, f: d["proof"]["sections"][0]["content"]["image"]["file"].endswith("small.png")),
    (1, [{"click": "imageFileButton"}, {"click": {"text": "Choose a Different Image or PDF\u2026", "role": "menu"}}], "pdf",
     lambda d, f: knuiWidget(d, "imageFileButton")["text"] == "three.pdf" and knuiWidget(d, "pageSelectionEditor")["visible"]),
    (2, [{"click": "documentFileButton"}], "text",
     lambda d, f: knuiWidget(d, "documentFileButton")["text"] == "notes.txt"),
])
def test_a_chooser_from_the_section_editor_leaves_its_popover_alive(tmp_path, files, row, open_, chosen, check):
    document = sectionEditor(tmp_path, files, row, [*open_, {"wait": 100}, {"chooseFiles": [str(files[chosen])]}])
    assert check(document, files)
    assert f"sectionEditor:{row}" in windowNames(document), "the section editor shows again"


def test_a_cancelled_image_chooser_keeps_the_editor_and_the_file(tmp_path, files):
    document = sectionEditor(tmp_path, files, 1, [
        {"click": "imageFileButton"}, {"click": {"text": "Choose a Different Image or PDF\u2026", "role": "menu"}},
        {"wait": 100}, {"chooseFiles": []}])
    assert knuiWidget(document, "imageFileButton")["text"] == "small.png"
    assert "sectionEditor:1" in windowNames(document)


def test_the_save_question_save_as_and_open_with_the_section_editor_open(tmp_path, files):
    proof = json.loads(files["proof"].read_text())
    proof["sections"] = [proof["sections"][1], {"active": True, "name": "Text", "layout": "simple", "design": {},
                                                "content": {"recipe": {"textInput": {"text": "Hamburgefonstiv"}}}}]
    files["proof"].write_text(json.dumps(proof))
    other = tmp_path / "Other.knproof"
    shutil.copy(files["proof"], other)
    saved = tmp_path / "saved" / "Named.knproof"
    saved.parent.mkdir()
    document = sectionEditor(tmp_path, files, 0, [
        # A change, so that closing asks.
        {"click": "imageFileButton"}, {"click": {"text": "Choose a Different Image or PDF\u2026", "role": "menu"}},
        {"wait": 100}, {"chooseFiles": [str(files["pdf"])]}, {"wait": 300},
        {"menu": "File/Close"}, {"wait": 100}, {"answer": "Cancel"}, {"wait": 300},
        {"menu": "File/Save As\u2026"}, {"wait": 100}, {"chooseFiles": [str(saved)]}, {"wait": 300},
        {"menu": "File/Open\u2026"}, {"wait": 100}, {"chooseFiles": [str(other)]}, {"wait": 300}])
    assert [alert["buttons"] for alert in document["alerts"]][:1] == [["Save", "Don't Save", "Cancel"]]
    assert json.loads(saved.read_text())["sections"][0]["content"]["image"]["file"].endswith("three.pdf")
    names = windowNames(document)
    assert names.count("documentWindow") == 2, names
    assert "sectionEditor:0" in names


def test_the_add_button_of_the_font_list_popover(home):  # noqa: F811
    fonts = home / "home" / "fonts"
    document = runFontList(home, [{"click": "addFontButton"}, {"wait": 100},
                                  {"chooseFiles": [str(fonts / "DejaVuSerif.ttf")]}, {"wait": 600}],
                           styles=[fileStyle(fonts / "DejaVuSans.ttf")])
    assert [style["filePath"].rsplit("/", 1)[-1] for style in document["proof"]["fonts"]["styles"]] == [
        "DejaVuSans.ttf", "DejaVuSerif.ttf"]
    assert knuiWidget(document, "fontRows")["visible"], "the font list popover shows again"


def test_the_new_proof_chooser_takes_files_and_a_folder_of_fonts(home):  # noqa: F811
    from test_knui_font_chooser import run as runChooser
    fonts = home / "home" / "fonts"
    document = runChooser(home, [{"click": "chooseFontFilesButton"}, {"wait": 100},
                                 {"chooseFiles": [str(fonts / "DejaVuSans.ttf"), str(fonts / "DejaVuSerif.ttf")]},
                                 {"wait": 800}])
    assert [s["filePath"].rsplit("/", 1)[-1] for s in document["proof"]["fonts"]["styles"]] == [
        "DejaVuSans.ttf", "DejaVuSerif.ttf"]
    folder = runChooser(home, [{"click": "chooseFontFilesButton"}, {"wait": 100}, {"chooseFiles": [str(fonts)]},
                               {"wait": 800}])
    assert len(folder["proof"]["fonts"]["styles"]) == 3, "a chosen folder gives its fonts"


def test_the_default_export_folder_chooser_gives_the_folder_itself(tmp_path):
    chosen = tmp_path / "home" / "PDFs" / "v1.2"
    chosen.mkdir(parents=True)
    document = knuiRun(knuiEnvironment(tmp_path), tmp_path, {"open": "preferences", "steps": [
        {"click": "exportFolderEditor"}, {"click": {"text": "Choose a Folder\u2026", "role": "menu"}}, {"wait": 200},
        {"chooseFiles": [str(chosen)]}, {"wait": 200}]})
    # The folder itself, not its parent (the editor shows the folder's base name).
    assert knuiWidget(document, "exportFolderEditor")["toolTip"].endswith("\n\n~/PDFs/v1.2")
    assert knuiWidget(document, "exportFolderEditor")["text"] == "v1"


def test_the_export_folder_chooser_of_a_proof_without_a_folder(tmp_path):
    from test_knui_export import writeProof
    out = tmp_path / "home" / "Out"
    out.mkdir(parents=True)
    proof = writeProof(tmp_path / "p.knproof")
    document = knuiRun(knuiEnvironment(tmp_path), tmp_path, {"open": "coreControls", "proof": str(proof), "steps": [
        {"click": "exportButton"}, {"wait": 300}, {"chooseFiles": [str(out)]}, {"wait": 4000}]})
    assert (out / "Font Proof.pdf").exists()
    assert document["proof"]["info"]["lastExportedFiles"] == ["~/Out/Font Proof.pdf"]
