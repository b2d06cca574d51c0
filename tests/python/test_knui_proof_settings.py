"""The proof settings popover through knui: the gear button's popover over the script's proof
("proofSettings"), open when the run starts; unit changes convert the proof."""
import base64
import json

from conftest import knuiEnvironment, knuiRun, knuiWidget


def writeProof(path, settings):
    section = {"active": True, "name": "Text", "layout": "simple", "design": {},
               "content": {"recipe": {"textInput": {"text": "Hamburgefonstiv"}}}}
    path.write_text(json.dumps({"info": {"version": "5.3.1"}, "sections": [section], "settings": settings}))
    return path


def test_file_name_page_size_and_default(tmp_path):
    env = knuiEnvironment(tmp_path)
    proof = writeProof(tmp_path / "p.knproof", {
        "exportedFiles": {"fileName": "", "exportFolder": "/tmp/Proofs"},
        "units": {"layout": "pt", "typography": "pt"}, "pageSize": {"width": 612, "height": 792}})
    dump = tmp_path / "d.json"
    document = knuiRun(env, tmp_path, {"open": "proofSettings", "proof": str(proof), "steps": [
        {"type": "A/B:C", "into": "exportFileNameField"}, {"click": "pageSizeMenu"}, {"click": "pageSize:a4"},
        {"click": "defaultSettingsButton"}, {"dump": str(dump)}]})
    during = json.loads(dump.read_text())
    settings = document["proof"]["settings"]
    assert settings["exportedFiles"]["fileName"] == "A-B-C"
    assert round(settings["pageSize"]["width"], 2) == 595.28
    assert round(settings["pageSize"]["height"], 2) == 841.89
    assert knuiWidget(during, "defaultSettingsNotice")["text"] == "New proofs will use these settings."
    assert knuiWidget(during, "proofSettingsButton")["checked"] is True
    stored = json.loads((tmp_path / "config" / "Kerniva" / "settings.json").read_text())["proofSettings"]
    default = json.loads(base64.b64decode(stored["data"]))
    assert default["exportedFiles"]["fileName"] == "A-B-C"
    assert "exportFolder" not in default["exportedFiles"]


def test_layout_unit_converts_the_page(tmp_path):
    env = knuiEnvironment(tmp_path)
    proof = writeProof(tmp_path / "p.knproof", {
        "units": {"layout": "pt", "typography": "pt"}, "pageSize": {"width": 612, "height": 792}})
    dump = tmp_path / "d.json"
    knuiRun(env, tmp_path, {"open": "proofSettings", "proof": str(proof), "steps": [
        {"select": "layoutUnitPicker", "item": "Millimeters"}, {"dump": str(dump)}]})
    during = json.loads(dump.read_text())
    assert during["proof"]["settings"]["units"]["layout"] == "mm"
    assert knuiWidget(during, "pageWidthField")["text"] == "215.9"
    assert knuiWidget(during, "pageSizeMenu")["text"] == "US Letter"


def test_sizes_beyond_what_the_export_draws_are_refused(tmp_path):
    env = knuiEnvironment(tmp_path)
    proof = writeProof(tmp_path / "p.knproof", {
        "units": {"layout": "pt", "typography": "pt"}, "pageSize": {"width": 612, "height": 792}})
    steps = []
    for field, typed in (("pageWidthField", "99999999"), ("pageHeightField", "1" + "0" * 400),
                         ("labelFontSizeField", "1e308"), ("labelFontSizeField", "99999999")):
        steps += [{"doubleClick": field}, {"key": "Ctrl+A"}, {"type": typed, "into": field}, {"key": "Return"}]
    document = knuiRun(env, tmp_path, {"open": "proofSettings", "proof": str(proof), "steps": steps})
    settings = document["proof"]["settings"]
    # Each field keeps the last value the typing passed that the export can draw.
    assert settings["pageSize"] == {"width": 9999, "height": 10000}
    assert settings["labels"]["fontSize"] == 999999
