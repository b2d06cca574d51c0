"""The settings window, the About window with its troubleshooting tools, the terms of use and
acknowledgements viewers and the PDF views through knui."""
import json
import subprocess

from conftest import BUILD, knuiEnvironment, knuiRun, knuiWidget


def settingsFile(tmp_path):
    return tmp_path / "config" / "Kerniva" / "settings.json"


def widgetsNamed(document, name):
    return [entry for window in document["windows"] for entry in window["widgets"] if entry["name"] == name]


def writePdf(path, pages):
    """A PDF of `pages` pages of 100 × 200 points, with its cross-reference table."""
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>",
               b"<< /Type /Pages /Kids [" + b" ".join(b"%d 0 R" % (3 + i) for i in range(pages)) +
               b"] /Count %d >>" % pages]
    objects += [b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 200] >>"] * pages
    out = b"%PDF-1.4\n"
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    table = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    out += b"".join(b"%010d 00000 n \n" % offset for offset in offsets)
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, table)
    path.write_bytes(out)
    return path


def test_preferences_with_empty_settings_show_the_defaults_and_write_nothing(tmp_path):
    env = knuiEnvironment(tmp_path)
    document = knuiRun(env, tmp_path, {"open": "preferences", "steps": []})
    window = document["windows"][0]
    assert window["name"] == "settingsWindow"
    assert window["title"] == "Preferences"
    assert window["geometry"][2] == 520
    assert knuiWidget(document, "newSectionLayoutPicker")["value"]["current"] == "Simple"
    assert knuiWidget(document, "afterExportPicker")["value"]["current"] == "Open in Preview"
    assert knuiWidget(document, "fontExportFormatPicker")["value"]["current"] == "OTF"
    assert knuiWidget(document, "layoutEngineToggle")["checked"] is True
    folder = knuiWidget(document, "exportFolderEditor")
    assert folder["text"] == "Ask for Each New Proof"
    assert folder["geometry"][2] == 194
    assert folder["toolTip"] == "Choose the default folder where new proofs will export a PDF."
    assert [item["text"] for item in folder["value"]["items"]] == [
        "Choose a Folder…", "-", "Ask for Each New Proof\nChoose a folder when exporting a proof for the first time"]
    assert document["settings"] == {}
    assert not settingsFile(tmp_path).exists()


def test_the_folder_editor_chooses_a_folder_and_goes_back_to_asking(tmp_path):
    env = knuiEnvironment(tmp_path)
    chosen = tmp_path / "home" / "Proofs"
    chosen.mkdir(parents=True)
    document = knuiRun(env, tmp_path, {"open": "preferences", "steps": [
        {"chooseFiles": [str(chosen)]},
        {"click": "exportFolderEditor"}, {"click": {"text": "Choose a Folder…", "role": "menu"}}, {"wait": 100},
        {"select": "newSectionLayoutPicker", "item": "Glyph Grid"},
        {"click": "fontExportFormatPicker"}, {"click": {"text": "TTF", "role": "menu"}},
        {"check": "layoutEngineToggle", "on": False}]})
    assert knuiWidget(document, "exportFolderEditor")["text"] == "Proofs"
    written = document["settings"]
    assert written["layoutForNewSections"] == "glyphGrid"
    assert written["fontExportFormat"] == "ttf"
    assert written["useLayoutEngineExporter"] is False
    assert "exportFolder" in json.loads(settingsFile(tmp_path).read_text())
    assert knuiWidget(document, "exportFolderEditor")["toolTip"].endswith("\n\n~/Proofs")

    document = knuiRun(env, tmp_path, {"open": "preferences", "steps": [
        {"click": "exportFolderEditor"}, {"click": {"text": "Ask for Each New Proof", "role": "menu"}}]})
    assert knuiWidget(document, "exportFolderEditor")["text"] == "Ask for Each New Proof"
    assert "exportFolder" not in json.loads(settingsFile(tmp_path).read_text())


def test_a_missing_folder_is_marked_and_explained(tmp_path):
    env = knuiEnvironment(tmp_path)
    settingsFile(tmp_path).parent.mkdir(parents=True)
    settingsFile(tmp_path).write_text(json.dumps({"exportFolder": {"string": "~/Gone.Folder"}}))
    document = knuiRun(env, tmp_path, {"open": "preferences", "steps": []})
    folder = knuiWidget(document, "exportFolderEditor")
    assert folder["text"] == "Gone"
    assert folder["value"]["items"][0] == {"text": "~/Gone.Folder\nCannot find folder. Choose a replacement.",
                                           "checked": False, "enabled": False}
    assert folder["value"]["items"][1]["text"] == "Choose a Different Folder…"
    assert document["settings"] == {}


def test_the_troubleshooting_menu_switches_a_default(tmp_path):
    env = knuiEnvironment(tmp_path)
    document = knuiRun(env, tmp_path, {"open": "about", "steps": [
        {"click": "troubleshootingMenu"}, {"click": {"text": "Troubleshoot Font Prep", "role": "menu"}}]})
    assert document["settings"]["troubleshootFontPrep"] is True
    window = document["windows"][0]
    assert window["name"] == "aboutWindow"
    assert window["title"] == "About Kerniva"
    assert window["geometry"][2] == 400
    for name in ["websiteButton", "faqButton", "learningButton", "contactButton", "acknowledgementsButton", "termsButton"]:
        assert knuiWidget(document, name)["visible"] is True

    document = knuiRun(env, tmp_path, {"open": "about", "steps": [{"click": "troubleshootingMenu"}]})
    menu = document["windows"][-1]["widgets"]
    checked = {entry["text"]: entry.get("checked") for entry in menu if entry["role"] == "menu"}
    assert checked["Troubleshoot Font Prep"] is True
    assert checked["Auto-Export Font Projects for Live Preview"] is True
    assert checked["Debug Copies of Exported Proof Fonts"] is False


def test_the_about_buttons_open_the_links_and_the_viewers(tmp_path):
    env = knuiEnvironment(tmp_path)
    document = knuiRun(env, tmp_path, {"open": "about", "steps": [
        {"click": "faqButton"}, {"click": "termsButton"}, {"wait": 100}]})
    assert document["desktop"][0]["openURL"].endswith("/faq")
    terms = [window for window in document["windows"] if window["name"] == "termsWindow"]
    assert len(terms) == 1
    assert terms[0]["title"] == "Terms of Use"
    assert terms[0]["geometry"][2:] == [600, 500]
    assert knuiWidget(document, "pdfViewer")["value"] >= 1


def test_the_legal_documents_are_built_and_name_the_libraries(tmp_path):
    legal = BUILD / "share" / "kerniva" / "legal"
    text = subprocess.run(["pdftotext", str(legal / "Acknowledgements.pdf"), "-"], capture_output=True, text=True,
                          check=True).stdout.replace("\ufb01", "fi").replace("\ufb02", "fl")
    for name in ["Qt 6", "HarfBuzz", "FreeType", "Fontconfig", "ICU", "Cairo", "Poppler", "CPython", "fontTools",
                 "libcurl", "pybind11", "nlohmann/json", "DejaVu"]:
        assert name in text, name
    terms = subprocess.run(["pdftotext", str(legal / "Kerniva Terms of Use.pdf"), "-"], capture_output=True, text=True,
                           check=True).stdout
    assert terms.startswith("Kerniva Terms of Use")


def test_the_pdf_views_show_a_document_and_a_range_of_its_pages(tmp_path):
    env = knuiEnvironment(tmp_path)
    ten = writePdf(tmp_path / "ten-pages.pdf", 10)
    document = knuiRun(env, tmp_path, {"open": "pdfThumbnails:2-4", "files": [str(ten)], "steps": []})
    assert [entry["text"] for entry in widgetsNamed(document, "pageNumberLabel")] == ["2", "3", "4"]
    assert knuiWidget(document, "pdfThumbnails")["geometry"][3] == 130
    document = knuiRun(env, tmp_path, {"open": "pdfThumbnails:all", "files": [str(tmp_path / "missing.pdf")], "steps": []})
    assert widgetsNamed(document, "pageNumberLabel") == []
    document = knuiRun(env, tmp_path, {"open": "pdfViewer", "files": [str(ten)], "steps": []})
    assert knuiWidget(document, "pdfViewer")["value"] == 10


def test_the_menu_commands_open_the_settings_and_about_windows(tmp_path):
    env = knuiEnvironment(tmp_path)
    for path, name in [("Edit/Preferences…", "settingsWindow"), ("Help/About Kerniva", "aboutWindow")]:
        document = knuiRun(env, tmp_path, {"open": "document", "steps": [{"menu": path}, {"wait": 100}]})
        assert [window["name"] for window in document["windows"]] == ["documentWindow", name]
