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
