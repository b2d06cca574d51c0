"""The header and label content editors through knui: a host window holds the summary over the
script's proof with its editor's popover open ("headerContent", "labelContent", "labelContent:<i>")."""
import json

from conftest import knuiEnvironment, knuiRun, knuiWidget


def writeProof(path, header=None):
    section = {"active": True, "name": "Text", "layout": "simple", "design": {},
               "content": {"recipe": {"textInput": {"text": "Hamburgefonstiv"}}}}
    settings = {"header": header} if header is not None else {}
    path.write_text(json.dumps({"info": {"version": "5.3.1"}, "sections": [section], "settings": settings}))
    return path


def windowNames(document):
    return [window["name"] for window in document["windows"]]


def test_switching_the_date_off(tmp_path):
    env = knuiEnvironment(tmp_path)
    proof = writeProof(tmp_path / "p.knproof")
    dump = tmp_path / "d.json"
    document = knuiRun(env, tmp_path, {"open": "headerContent", "proof": str(proof), "steps": [
        {"check": "dateTimeSwitch", "on": False}, {"dump": str(dump)},
        {"check": "pageNumberSwitch", "on": False}]})
    during = json.loads(dump.read_text())
    assert windowNames(during) == ["headerContentHost", "headerContentEditor"]
    assert during["proof"]["settings"]["header"]["showDateTime"] is False
    assert knuiWidget(during, "headerContentSummary")["text"] == "Font Info, Section, Page"
    assert knuiWidget(during, "dateFormatPreview")["visible"] is False
    assert knuiWidget(during, "currentMomentBar")["value"] == 0.2
    assert knuiWidget(during, "proofFileNameLabel")["text"] == "p"
    assert knuiWidget(during, "proofFileNameSwitch")["toolTip"] == (
        "Choose whether to include the file name of this proof document (p).")
    assert knuiWidget(document, "currentMomentBar")["value"] == 0
    assert knuiWidget(document, "headerContentSummary")["text"] == "Font Info, Section"
    assert document["proof"]["settings"]["header"]["showPageNumber"] is False


def test_date_parts_and_hover(tmp_path):
    env = knuiEnvironment(tmp_path)
    proof = writeProof(tmp_path / "p.knproof")
    parts = tmp_path / "parts.json"
    steps = [{"click": "dateFormatMenu"}, {"dump": str(parts)}, {"click": "datePart:weekday"}]
    for part in ("year", "month", "day", "time"):
        steps += [{"click": "dateFormatMenu"}, {"click": "datePart:" + part}]
    steps += [{"click": "sectionBar"}]
    document = knuiRun(env, tmp_path, {"open": "headerContent", "proof": str(proof), "steps": steps})
    menu = json.loads(parts.read_text())["windows"][-1]["widgets"]
    assert [(entry["name"], entry["text"], entry["checked"]) for entry in menu] == [
        ("datePart:weekday", "Day of the Week", True), ("datePart:year", "Year", True),
        ("datePart:month", "Month", True), ("datePart:day", "Day", True), ("datePart:time", "Time", True)]
    header = document["proof"]["settings"]["header"]
    assert header["showDateTime"] is False
    assert not any(header["dateFormat"].values())
    assert knuiWidget(document, "dateTimeSwitch")["checked"] is False
    assert knuiWidget(document, "headerContentSummary")["text"] == "Font Info, Section, Page"
    # The pointer rests on the section bar: the bar and its box light up together.
    assert knuiWidget(document, "sectionBar")["value"] == 0.5
    assert knuiWidget(document, "sectionBox")["value"] == 1
    assert knuiWidget(document, "fontInfoBar")["value"] == 0.2


def test_hovering_a_box_and_toggling_the_popover_from_the_box(tmp_path):
    env = knuiEnvironment(tmp_path)
    proof = writeProof(tmp_path / "p.knproof")
    hovered = tmp_path / "hovered.json"
    closed = tmp_path / "closed.json"
    document = knuiRun(env, tmp_path, {"open": "headerContent", "proof": str(proof), "steps": [
        {"click": "styleNameSwitch"}, {"dump": str(hovered)},
        {"click": "headerContentSummary"}, {"dump": str(closed)}, {"click": "headerContentSummary"}]})
    during = json.loads(hovered.read_text())
    assert knuiWidget(during, "fontInfoBar")["value"] == 0.5
    assert knuiWidget(during, "fontInfoBox")["value"] == 1
    assert knuiWidget(during, "sectionBar")["value"] == 0.2
    assert during["proof"]["settings"]["header"]["showStyleName"] is False
    assert windowNames(json.loads(closed.read_text())) == ["headerContentHost"]
    assert windowNames(document) == ["headerContentHost", "headerContentEditor"]


def test_a_sections_kerning_hidden(tmp_path):
    env = knuiEnvironment(tmp_path)
    proof = writeProof(tmp_path / "p.knproof")
    menu = tmp_path / "menu.json"
    document = knuiRun(env, tmp_path, {"open": "labelContent:0", "proof": str(proof), "steps": [
        {"click": "labelVisibility:kerning"}, {"dump": str(menu)}, {"click": "visibility:hidden"}]})
    entries = json.loads(menu.read_text())["windows"][-1]["widgets"]
    assert [(entry["name"], entry["text"], entry.get("checked")) for entry in entries] == [
        ("visibility:automatic", "Automatic:\u2002Visible if not default", True), ("", "-", None),
        ("visibility:visible", "Visible\nAlways show labels for this attribute", False),
        ("visibility:ifNotDefault", "Visible if not default\nOnly show labels if this attribute has a non-default value",
         False),
        ("visibility:hidden", "Hidden\nDon\u2019t show labels for this attribute", False)]
    design = document["proof"]["sections"][0]["design"]
    assert design["headerLabels"]["labelContent"]["designAttributes"]["kerning"] == {"visibility": "hidden"}
    assert knuiWidget(document, "labelSetHere:kerning")["visible"] is True
    assert knuiWidget(document, "labelSetHere:fontSize")["visible"] is False
    assert knuiWidget(document, "labelKind:kerning")["value"] == 0.5
    assert knuiWidget(document, "labelKind:kerning")["text"] == "Kerning"
    assert knuiWidget(document, "labelVisibility:kerning")["text"] == "Hidden"
    assert knuiWidget(document, "labelContentSummary")["text"] == "Font Size, OpenType, Tracking"


def test_the_proof_settings_label_content(tmp_path):
    env = knuiEnvironment(tmp_path)
    proof = writeProof(tmp_path / "p.knproof")
    document = knuiRun(env, tmp_path, {"open": "labelContent", "proof": str(proof), "steps": [
        {"click": "labelVisibility:fontSize"}, {"click": "visibility:hidden"}]})
    content = document["proof"]["settings"]["labels"]["content"]["designAttributes"]
    assert content["fontSize"] == {"visibility": "hidden"}
    assert knuiWidget(document, "labelSetHere:fontSize")["visible"] is False
    assert knuiWidget(document, "labelVisibility:fontSize")["text"] == "Hidden"
    assert knuiWidget(document, "labelContentSummary")["text"] == "Kerning, OpenType, Tracking"
