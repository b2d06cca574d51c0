"""Names from outside shown by the windows as they are written, driven by knui: a proof whose file
name holds markup in the start window's recent list (a name read as HTML there crashed every later
start), and a font project whose family name holds markup in the font project list. knui gives a
label's text as it is shown, so markup read as HTML would come back as its words alone."""
import json
import subprocess
import uuid

from test_knui_start_window import home, knui, makeEditor, proofs, registerRunning, storeRecents, widgets  # noqa: F401

# The images name nothing that exists: a regression shows as wrong text, not as a hang. A file name
# cannot hold "/" (and the start window elides long names), so its markup is short.
MARKUP = '<b>Bold</b> <img src="/nonexistent/kn.png"> &amp;'
FILE_MARKUP = "<i>B<img src=nothing>"


def test_a_recent_proof_named_with_markup_is_listed_by_its_name(home):
    proof, = proofs(home, FILE_MARKUP)
    storeRecents(home, [proof])
    document = knui(home, {"open": "start", "steps": [{"wait": 300}]})
    assert [w["text"] for w in widgets(document, "recentDocumentName")] == [FILE_MARKUP]
    assert document["errors"] == []


def test_a_font_project_whose_family_name_holds_markup_is_listed_by_that_name(home):
    app = makeEditor(home, "RoboFont", "com.typemytype.robofont4", "4.4", "2312")
    pluginID = ("R com.typemytype.robofont4 " + str(app)).replace("/", "##SL##").replace(":", "##CO##")
    records = home / "data" / "Kerniva" / ".Kerniva" / "Open Projects"
    records.mkdir(parents=True)
    project = str(uuid.uuid4()).upper()
    (records / (pluginID + ".json")).write_text(json.dumps([
        {"id": project, "type": "UFO", "familyName": MARKUP, "hasUnsavedChanges": True,
         "styles": [{"id": "r", "parentID": project, "styleName": "<i>Regular</i>", "type": "source", "active": True}]}]))
    sleeper = subprocess.Popen(["sleep", "60"])
    try:
        registerRunning(home, "com.typemytype.robofont4", app, sleeper.pid)
        document = knui(home, {"open": "fontProjectList", "steps": [{"wait": 300}]})
    finally:
        sleeper.kill()
        sleeper.wait()
    assert [w["text"] for w in widgets(document, "fontProjectFamily")] == [MARKUP]
    assert document["errors"] == []
