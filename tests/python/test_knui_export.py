"""The export's windows through knui: the core controls of a proof exporting a PDF from the export
button, File ▸ Export PDF of the application, the failed font export alert with its report's Copy
button, and the compilation indicator's states."""
import json

from conftest import knuiEnvironment, knuiRun, knuiWidget

DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def writeProof(path, folder=None, sections=True):
    settings = {"exportedFiles": {"exportFolder": str(folder)}} if folder else {}
    section = {"active": True, "name": "Text", "layout": "simple", "design": {},
               "content": {"recipe": {"textInput": {"text": "Hamburgefonstiv"}}}}
    path.write_text(json.dumps({"info": {"version": "5.3.1"}, "sections": [section] if sections else [],
                                "settings": settings,
                                "fonts": {"default": 0, "styles": [{"active": True, "filePath": DEJAVU}]}}))
    return path


def test_the_export_button_exports_and_the_pdf_button_follows(tmp_path):
    env = knuiEnvironment(tmp_path)
    out = tmp_path / "home" / "Out"
    out.mkdir(parents=True)
    proof = writeProof(tmp_path / "p.knproof", out)
    dump = tmp_path / "during.json"
    document = knuiRun(env, tmp_path, {"open": "coreControls", "proof": str(proof), "steps": [
        {"click": "exportButton"}, {"wait": 300}, {"dump": str(dump)}, {"wait": 4000}]})
    button = knuiWidget(document, "exportButton")
    assert button["text"] == "Export a PDF"
    assert button["enabled"] is True
    assert button["toolTip"] == "Export a PDF of this proof."
    pdfButton = knuiWidget(document, "pdfActionButton")
    assert pdfButton["visible"] is True
    assert pdfButton["toolTip"] == "Show the last exported PDF in its folder."
    assert [item["text"] for item in pdfButton["items"]][1:] == ["Show in Folder", "Open in Preview"]
    assert document["proof"]["info"]["lastExportedFiles"] == ["~/Out/Font Proof.pdf"]
    assert (out / "Font Proof.pdf").exists()
    assert knuiWidget(document, "exportToLabel")["toolTip"] == "Choose where to export PDF proofs.\n\n~/Out"
    during = json.loads(dump.read_text())
    assert knuiWidget(during, "exportButton")["text"] in ("Exported", "Creating PDF")
    # openInPreview after an export by default: the PDF goes to the default PDF application, when
    # the desktop names one.
    for handoff in document["desktop"]:
        assert handoff["files"] == [str(out / "Font Proof.pdf")]


def test_the_pdf_button_menu_chooses_the_next_click(tmp_path):
    env = knuiEnvironment(tmp_path)
    out = tmp_path / "home" / "Out"
    out.mkdir(parents=True)
    (out / "Font Proof.pdf").write_bytes(b"%PDF-1.4\n")
    proof = writeProof(tmp_path / "p.knproof", out)
    data = json.loads(proof.read_text())
    data["info"]["lastExportedFiles"] = ["~/Out/Font Proof.pdf"]
    proof.write_text(json.dumps(data))
    document = knuiRun(env, tmp_path, {"open": "coreControls", "proof": str(proof), "steps": [
        {"click": "pdfActionButton"}, {"rightClick": "pdfActionButton"},
        {"click": {"text": "Show in Folder", "role": "menu"}}]})
    assert document["desktop"] == [{"reveal": [str(out / "Font Proof.pdf")]}] * 2
    assert document["settings"]["exportedPDFButtonAction"] == "revealInFinder"


def test_a_proof_without_sections_cannot_be_exported(tmp_path):
    env = knuiEnvironment(tmp_path)
    proof = writeProof(tmp_path / "p.knproof", sections=False)
    document = knuiRun(env, tmp_path, {"open": "coreControls", "proof": str(proof), "steps": []})
    button = knuiWidget(document, "exportButton")
    assert button["enabled"] is False
    assert button["toolTip"] == "Cannot export a PDF. Start by adding a section to this proof."
    assert knuiWidget(document, "pdfActionButton")["visible"] is False
    assert knuiWidget(document, "exportFolderButton")["toolTip"] == "Choose where to export PDF proofs."


def test_file_export_pdf_is_disabled_for_a_proof_without_sections(tmp_path):
    env = knuiEnvironment(tmp_path)
    proof = writeProof(tmp_path / "nosections.knproof", sections=False)
    # The proof is read off the main thread: its window comes a moment after the launch.
    document = knuiRun(env, tmp_path, {"open": "launch", "files": [str(proof)], "steps": [{"wait": 500}]})
    entry = next(menu for menu in document["menus"] if menu["path"] == "File/Export PDF")
    assert entry["enabled"] is False
    assert entry["shortcut"] == "Ctrl+E"
    paths = [menu["path"] for menu in document["menus"] if menu["path"].startswith("File/")]
    assert paths.index("File/Export PDF") < paths.index("File/Quit")


def test_the_failed_export_alert_copies_a_report(tmp_path):
    env = knuiEnvironment(tmp_path)
    message = tmp_path / "message.json"
    message.write_text(json.dumps({"title": "Couldn’t export this font style:", "details": [
        {"title": "Sans Bold", "subtitle": "Report from Glyphs:", "report": "Glyph a: bad anchor"}]}))
    document = knuiRun(env, tmp_path, {"open": "failedFontExport", "files": [str(message)], "steps": [
        {"wait": 200}, {"click": "detailReport"}, {"click": "copyReportButton"}, {"answer": "OK"}]})
    assert document["alerts"] == [{"title": "Couldn’t export this font style:", "text": "", "buttons": ["OK"]}]
    assert document["clipboard"] == "Glyph a: bad anchor"


def test_the_compilation_indicator_states(tmp_path):
    env = knuiEnvironment(tmp_path)
    states = tmp_path / "states.json"
    states.write_text(json.dumps([None, {"isCompiling": True, "binaryURL": "/f.ttf"}, {"binaryURL": "/f.ttf",
                                  "lastError": "x"}, {"lastError": "boom"}, {}]))
    document = knuiRun(env, tmp_path, {"open": "compilationIndicator", "files": [str(states)], "steps": []})
    indicators = [w for window in document["windows"] for w in window["widgets"] if w["name"] == "compilationIndicator"]
    assert [w["visible"] for w in indicators] == [False, True, True, True, False]
    assert [w["value"]["state"] for w in indicators] == ["none", "compiling", "available", "failed", "none"]
    assert indicators[3]["toolTip"] == "Font export error: \n\nboom"
