"""The gallery's "Files" section through knui: the linked-file buttons with their menus, missing
notices, pickers and drops, the PDF page thumbnail, and the drop area with its tint. Desktop
entries live in the run's own XDG_DATA_HOME, so the Open With menu lists only them."""
import os

import pytest

from conftest import knuiEnvironment, knuiRun, knuiWidget

PDF_612_792 = (b"%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
               b"2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
               b"3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>\nendobj\n"
               b"trailer\n<< /Root 1 0 R >>\n%%EOF\n")


@pytest.fixture
def files(tmp_path):
    """A text file, a folder and a one-page PDF, with desktop entries for plain text."""
    env = knuiEnvironment(tmp_path)
    applications = tmp_path / "data" / "applications"
    applications.mkdir(parents=True)
    system = tmp_path / "system"
    system.mkdir()
    (system / "mime").symlink_to("/usr/share/mime")
    (system / "icons").symlink_to("/usr/share/icons")
    for name, title in [("kn-text-editor", "Text Editor"), ("org.example.twin", "Twin")]:
        (applications / f"{name}.desktop").write_text(
            f"[Desktop Entry]\nType=Application\nName={title}\nMimeType=text/plain;\nExec=/bin/true %F\n")
    (applications / "mimeinfo.cache").write_text(
        "[MIME Cache]\ntext/plain=kn-text-editor.desktop;org.example.twin.desktop;\n")
    env.update(XDG_DATA_DIRS=str(system), XDG_CONFIG_DIRS=str(tmp_path / "system-config"))
    env.pop("XDG_CURRENT_DESKTOP", None)
    folder = tmp_path / "Proofs"
    folder.mkdir()
    text = folder / "notes.txt"
    text.write_text("Hamburgefonstiv\n")
    pdf = folder / "page.pdf"
    pdf.write_bytes(PDF_612_792)
    return {"env": env, "tmp": tmp_path, "text": str(text), "folder": str(folder), "pdf": str(pdf)}


def run(files, linked, *steps):
    return knuiRun(files["env"], files["tmp"],
                   {"open": "gallery", "size": [1000, 1400], "files": linked, "steps": list(steps)})


widget = knuiWidget


def menuTexts(document):
    menus = [window for window in document["windows"] if window["name"] == "fileMenu"]
    assert menus, [window["name"] for window in document["windows"]]
    return [entry["text"] for entry in menus[-1]["widgets"]]


def test_linked_file_menu_lists_its_actions(files):
    document = run(files, [files["text"]], {"click": "fileButton"})
    assert menuTexts(document) == ["Reload Text", "Show in Folder", "Open With", "Preview", "-", "Choose…",
                                   "Clear Selection"]
    assert widget(document, "fileButton")["text"] == "notes.txt"


def test_menu_actions_reach_the_desktop_and_the_link(files):
    document = run(files, [files["text"]], {"click": "fileButton"}, {"click": {"text": "Show in Folder", "role": "menu"}},
                   {"click": "fileButton"}, {"click": {"text": "Reload Text", "role": "menu"}},
                   {"click": "fileButton"}, {"click": {"text": "Clear Selection", "role": "menu"}}, {"wait": 20})
    assert document["desktop"] == [{"reveal": [files["text"]]}]
    assert widget(document, "reloadTextCount")["value"] == 1
    assert widget(document, "fileButtonValue")["value"] is None
    assert widget(document, "fileButton")["text"] == "Choose…"
    assert widget(document, "filePickerClosedCount")["value"] == 0


def test_drops_link_allowed_files_and_refuse_others(files):
    document = run(files, [], {"drop": [files["text"]], "on": "fileButton"}, {"drop": [files["pdf"]], "on": "folderButton"},
                   {"wait": 20})
    assert widget(document, "fileButtonValue")["value"] == files["text"]
    # A file dropped where only folders are allowed links its folder.
    assert widget(document, "folderButtonValue")["value"] == files["folder"]

    refused = run(files, [], {"drop": [files["pdf"]], "on": "fileButton"}, {"wait": 20})
    assert refused["windows"][0]["name"] == "gallery"
    assert widget(refused, "fileButtonValue")["value"] is None


def test_missing_items_show_a_notice_whose_find_relinks(files):
    gone = files["folder"] + "/gone.txt"
    old = files["tmp"] / "Old Exports"
    document = run(files, [gone, str(old)])
    notice = widget(document, "fileButtonMissingNotice")
    assert notice["visible"]
    assert notice["toolTip"].startswith("Cannot find the file gone.txt. It may have been moved")
    assert widget(document, "folderButtonMissingNotice")["visible"]
    assert widget(document, "folderButtonFind")["visible"]

    relinked = run(files, [gone], {"chooseFiles": [files["text"]]}, {"click": "fileButtonFind"}, {"wait": 20})
    assert widget(relinked, "fileButtonValue")["value"] == files["text"]
    assert not any(entry["name"] == "fileButtonMissingNotice" and entry["visible"]
                   for window in relinked["windows"] for entry in window["widgets"])
    assert widget(relinked, "filePickerClosedCount")["value"] == 1


def test_picker_choice_and_cancel_each_close_once(files):
    document = run(files, [], {"chooseFiles": []}, {"click": "folderButton"}, {"wait": 20},
                   {"chooseFiles": [files["folder"]]}, {"click": "folderButton"}, {"wait": 20})
    assert widget(document, "folderButtonValue")["value"] == files["folder"]
    assert widget(document, "filePickerClosedCount")["value"] == 2
    assert widget(document, "folderButton")["text"] == "Proofs"


def test_pdf_thumbnail_and_page_size(files):
    document = run(files, [files["text"], files["folder"], files["pdf"]])
    value = widget(document, "pdfPreviewValue")["value"]
    assert value["pageCount"] == 1
    assert value["pageSize"] == [612, 792]
    assert value["thumbnail"] == pytest.approx([612 * 24 / 792, 24])


def test_drop_area_reads_pdfs_in_drop_order_and_expands_folders(files):
    second = os.path.join(files["folder"], "second.pdf")
    with open(second, "wb") as out:
        out.write(PDF_612_792)
    document = run(files, [], {"drop": [second, files["text"], files["pdf"]], "on": "dropArea"}, {"wait": 20})
    assert widget(document, "dropAreaValue")["value"] == [second, files["pdf"]]
    folder = run(files, [], {"drop": [files["folder"]], "on": "dropArea"}, {"wait": 20})
    assert sorted(widget(folder, "dropAreaValue")["value"]) == sorted([second, files["pdf"]])
