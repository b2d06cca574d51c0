"""The "Content" block of a section driven by knui ("contentEditor:<i>", and the same names inside
"sectionEditor:<i>"): typing that reaches the proof after the pause, the reading of a glyph grid's
text with its count, the production-names link, a dropped document and the reopening after the
file picker."""
import json

import pytest

from conftest import knuiEnvironment, knuiRun, knuiWidget, pointsProofDocument


@pytest.fixture
def proof(tmp_path):
    """A proof in points: a simple section, a glyph grid, a columns section, a document without a
    file."""
    document = pointsProofDocument()
    document["sections"] = [
        {"active": True, "content": "Hello", "layout": "simple", "name": "S", "design": {}},
        {"active": True, "content": "A &B", "layout": "glyphGrid", "name": "G", "design": {}},
        {"active": True, "content": "Hello", "layout": "columns", "name": "C", "design": {}},
        {"active": True, "content": {"recipe": {"document": {"interpretation": "text"}}}, "layout": "simple",
         "name": "D", "design": {}},
    ]
    path = tmp_path / "P.knproof"
    path.write_text(json.dumps(document))
    return path


@pytest.mark.parametrize("window", ["contentEditor:0", "sectionEditor:0"])
def test_typed_text_reaches_the_proof_after_the_pause(tmp_path, proof, window):
    document = knuiRun(knuiEnvironment(tmp_path), tmp_path, {"open": window, "proof": str(proof), "steps": [
        {"click": "contentTextEditor"}, {"key": "Ctrl+A"}, {"type": "Sphinx"}, {"wait": 400}]})
    assert document["proof"]["sections"][0]["content"] == "Sphinx"
    assert knuiWidget(document, "contentKindMenu")["text"] == "Text Input"
    assert [item["text"] for item in knuiWidget(document, "contentKindMenu")["value"]["items"]] == [
        "Text Input", "Document"]
    assert knuiWidget(document, "missingGlyphsButton")["visible"] is True


def test_glyph_names_are_counted_and_the_link_adds_a_grid(tmp_path, proof):
    document = knuiRun(knuiEnvironment(tmp_path), tmp_path, {"open": "contentEditor:1", "proof": str(proof), "steps": [
        {"click": "interpretationMenu"}, {"click": {"text": "Glyph Names", "role": "menu"}}, {"wait": 400},
        {"click": "productionNamesToggle"}, {"click": "productionNamesLink"}]})
    assert knuiWidget(document, "glyphCountLabel")["text"] == "2 glyphs"
    assert [item["text"] for item in knuiWidget(document, "contentKindMenu")["value"]["items"]] == [
        "Text Input", "Document", "All Glyphs"]
    sections = document["proof"]["sections"]
    assert sections[1]["content"]["recipe"]["textInput"]["interpretation"] == "glyphNames"
    assert [section["name"] for section in sections] == ["S", "G", "All Production Glyph Names", "C", "D"]
    assert sections[2]["layout"] == "glyphGrid"


def test_a_dropped_text_document_becomes_the_sections_document(tmp_path, proof):
    notes = tmp_path / "notes.txt"
    notes.write_text("Hamburgefonstiv")
    document = knuiRun(knuiEnvironment(tmp_path), tmp_path, {"open": "contentEditor:2", "proof": str(proof), "steps": [
        {"drop": [str(tmp_path / "archive.zip")], "on": "contentBlock"},
        {"drop": [str(notes)], "on": "contentBlock"}, {"wait": 300}]})
    assert knuiWidget(document, "documentFileButton")["text"] == "notes.txt"
    assert knuiWidget(document, "contentKindMenu")["text"] == "Document"
    section = document["proof"]["sections"][2]
    assert section["layout"] == "columns"
    assert "notes.txt" in json.dumps(section["content"]["recipe"]["document"])


def test_closing_the_file_picker_reopens_the_section_editor(tmp_path, proof):
    notes = tmp_path / "notes.txt"
    notes.write_text("Hamburgefonstiv")
    document = knuiRun(knuiEnvironment(tmp_path), tmp_path, {"open": "contentEditor:3", "proof": str(proof), "steps": [
        {"chooseFiles": []}, {"click": "documentFileButton"}, {"wait": 200},
        {"chooseFiles": [str(notes)]}, {"click": "documentFileButton"}, {"wait": 200}]})
    assert document["console"].count("reopen section editor 3") == 2
    assert knuiWidget(document, "documentFileButton")["text"] == "notes.txt"


def test_a_document_outside_a_received_proofs_folder_is_read_once_allowed(tmp_path):
    env = knuiEnvironment(tmp_path)
    documents = tmp_path / "home" / "Documents"
    documents.mkdir(parents=True)
    (documents / "passwords.txt").write_text("FAKE-SECRET-passwords-txt\n")
    received = tmp_path / "received"
    received.mkdir()
    (received / "own.txt").write_text("Words of the proof's own folder\n")
    document = pointsProofDocument()
    linking = lambda name, path: {"active": True, "name": name, "layout": "simple", "design": {},
                                  "content": {"recipe": {"document": {"file": path, "interpretation": "text"}}}}
    document["sections"] = [linking("Notes", "~/Documents/passwords.txt"), linking("Own", "own.txt"),
                            linking("Again", str(documents / "passwords.txt"))]
    proof = received / "proof.knproof"
    proof.write_text(json.dumps(document))
    (received / "other.knproof").write_text(json.dumps(document))

    def results(output):
        return [section["content"].get("result") for section in output["proof"]["sections"]]

    # Until allowed: the section shows the file as not yet allowed, and neither the proof nor its
    # saved file hold the text.
    saved = received / "saved.knproof"
    output = knuiRun(env, tmp_path, {"open": "contentEditor:0", "proof": str(proof), "steps": [
        {"wait": 300}, {"save": str(saved)}]})
    notice = knuiWidget(output, "documentPermissionNotice")
    assert notice["visible"] is True
    assert notice["text"] == ("\u201cpasswords.txt\u201d is not read until you allow it: the proof or this section "
                              "came from elsewhere.")
    assert results(output) == [None, "Words of the proof's own folder\n", None]
    assert "FAKE-SECRET" not in saved.read_text()

    # Allowed in the section editor: every section of the proof that names the file reads it.
    output = knuiRun(env, tmp_path, {"open": "contentEditor:0", "proof": str(proof), "steps": [
        {"click": "allowDocumentButton"}, {"wait": 300}]})
    assert knuiWidget(output, "documentPermissionNotice")["visible"] is False
    assert results(output)[0] == results(output)[2] == "FAKE-SECRET-passwords-txt\n"

    # Once per file and proof: the same proof file reads it from then on, another one does not.
    output = knuiRun(env, tmp_path, {"open": "contentEditor:2", "proof": str(proof), "steps": [{"wait": 300}]})
    assert results(output)[2] == "FAKE-SECRET-passwords-txt\n"
    output = knuiRun(env, tmp_path, {"open": "contentEditor:0", "proof": str(received / "other.knproof"),
                                     "steps": [{"wait": 300}]})
    assert results(output) == [None, "Words of the proof's own folder\n", None]
    assert knuiWidget(output, "documentPermissionNotice")["visible"] is True


def test_typing_into_a_megabyte_paragraph_keeps_it_one_paragraph(tmp_path):
    # A paragraph of a megabyte without a line break: typed at the end and at the start, the
    # proof and the field hold it whole, with no break added where the view holds it in pieces.
    text = ("Sphinx of black quartz, judge my vow. " * 30000)[:1000000]
    document = pointsProofDocument()
    document["sections"] = [{"active": True, "content": text, "layout": "simple", "name": "S", "design": {}}]
    path = tmp_path / "P.knproof"
    path.write_text(json.dumps(document))
    opened = knuiRun(knuiEnvironment(tmp_path), tmp_path, {"open": "contentEditor:0", "proof": str(path), "steps": [
        {"click": "contentTextEditorText"}, {"wait": 400}]})
    assert opened["proof"]["sections"][0]["content"] == text
    output = knuiRun(knuiEnvironment(tmp_path), tmp_path, {"open": "contentEditor:0", "proof": str(path), "steps": [
        {"click": "contentTextEditorText"}, {"key": "Ctrl+End"}, {"type": "qqq"},
        {"key": "Ctrl+Home"}, {"type": "Q"}, {"wait": 400}]})
    assert output["proof"]["sections"][0]["content"] == "Q" + text + "qqq"
    assert knuiWidget(output, "contentTextEditorText")["text"] == "Q" + text + "qqq"
