"""The open-projects record: the survey of the stand-in editors' open fonts and its text."""
import json
import os

import pytest

from .conftest import editorSources

GOLDEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "golden")


def golden(name):
    with open(os.path.join(GOLDEN, name), encoding="utf-8") as handle:
        return handle.read()


def surveyText(folder):
    from kncompanion import workrecord
    first = workrecord.allOpenFontProjectsAsJSON()
    assert workrecord.allOpenFontProjectsAsJSON() == first, "two surveys give the same text"
    return first.replace(str(folder), "/T")


def openGlyphsProject(GlyphsApp, folder):
    """Quire: masters Light and Bold; instances Light (static), Regular (variable), Bold (inactive)
    and Icons (an icon set), each with a fixed ID."""
    font = GlyphsApp.Glyphs.open(editorSources().makeGlyphsSource(folder / "Q.glyphs"))
    for master, masterID in zip(font._raw._masters, ["M-LIGHT", "M-BOLD"]):
        master.id = masterID
    light, regular, bold = list(font.instances)
    regular.type = GlyphsApp.INSTANCETYPEVARIABLE
    bold.active = False
    icons = GlyphsApp.GSInstance()
    icons.name = "Icons"
    icons.type = 3
    font.instances.append(icons)
    for instance, instanceID in zip(font.instances, ["I-LIGHT", "I-VAR", "I-BOLD", "I-ICONS"]):
        instance.userData["com.kerniva.instanceID"] = instanceID
    font.properties = [GlyphsApp.GSFontInfoProperty.localized("designers", [("dflt", "Zo\u00eb \u00c5ngstr\u00f6m")])]
    font.save()
    return font


def test_glyphs_record(editor, tmp_path):
    from kncompanion import hostshim
    GlyphsApp = editor("glyphs")
    font = openGlyphsProject(GlyphsApp, tmp_path)
    hostshim.setID(font, "P-GLYPHS")
    assert surveyText(tmp_path) == golden("open-projects-glyphs.json")


def test_robofont_record_with_and_without_fresh_snapshot(editor, tmp_path):
    from kncompanion import hostshim
    roboFont = editor("robofont")
    sources = editorSources()
    first = roboFont.OpenFont(sources.makeUFO(tmp_path / "Zo\u00eb Sans.ufo", familyName="Zo\u00eb Sans",
                                              styleName="Bold", versionMajor=2, versionMinor=1,
                                              openTypeOS2WeightClass=700, openTypeNameDesigner="Ann"))
    second = roboFont.OpenFont(sources.makeUFO(tmp_path / "B.ufo", familyName="B", styleName="Regular"))
    hostshim.setID(first, "P-UFO-A")
    hostshim.setID(second, "P-UFO-B")
    hostshim.setFontTempData(first, "com.kerniva.freshSnapshotRequestID", "R-FRESH")
    assert surveyText(tmp_path) == golden("open-projects-robofont.json")


def test_fonts_without_project_ids_and_unsaved_fonts(editor, tmp_path):
    from kncompanion import hostshim, workrecord
    roboFont = editor("robofont")
    roboFont.OpenFont(editorSources().makeUFO(tmp_path / "A.ufo"))
    new = roboFont.NewFont(familyName="N")
    assert workrecord.allOpenFontProjectsAsJSON() == "[]"
    hostshim.setID(new, "P-NEW")
    record = json.loads(workrecord.allOpenFontProjectsAsJSON())
    assert [(p["id"], p["fileURL"], p["hasUnsavedChanges"]) for p in record] == [("P-NEW", None, True)]


def test_failed_survey_gives_an_empty_list(editor, tmp_path, logged, monkeypatch):
    from kncompanion import hostshim, workrecord
    roboFont = editor("robofont")
    font = roboFont.OpenFont(editorSources().makeUFO(tmp_path / "A.ufo"))
    hostshim.setID(font, "P")

    def broken(style):
        raise RuntimeError("no info")

    monkeypatch.setattr(hostshim, "assembleFontInfo", broken)
    assert workrecord.allOpenFontProjectsAsJSON() == "[]"
    assert logged[0] == "Kerniva Companion: Issue getting info about open fonts:"


def test_one_failing_glyphs_style_leaves_the_others(editor, tmp_path, logged, monkeypatch):
    from kncompanion import hostshim, workrecord
    GlyphsApp = editor("glyphs")
    font = GlyphsApp.Glyphs.open(editorSources().makeGlyphsSource(tmp_path / "Q.glyphs"))
    hostshim.setID(font, "P")
    assembled = hostshim.assembleFontInfo

    def failForBold(style):
        if style.name == "Bold":
            raise RuntimeError("no info for Bold")
        return assembled(style)

    monkeypatch.setattr(hostshim, "assembleFontInfo", failForBold)
    styles = json.loads(workrecord.allOpenFontProjectsAsJSON())[0]["styles"]
    assert [(s["styleName"], s["type"]) for s in styles] == [
        ("Light", "source"), ("Light", "staticInstance"), ("Regular", "staticInstance")]
    assert "Kerniva Companion: Issue getting info from a master:" in logged
    assert "Kerniva Companion: Issue getting info from instance 2" in logged


def test_record_that_cannot_be_turned_into_a_dictionary(editor, logged, monkeypatch):
    from kncompanion import workrecord
    editor("robofont")
    broken = workrecord.FontProject(id="P", type="not a member", familyName="F", filePath=None, styles=[])
    monkeypatch.setattr(workrecord, "prepFontProjectsForAllOpenFonts", lambda: [broken])
    assert workrecord.allOpenFontProjectsAsJSON() is None
    assert logged[0] == "Kerniva Companion: Issue prepping info about open fonts:"


def test_project_as_sorted_json():
    from kncompanion import workrecord
    style = workrecord.FontProjectStyle(id="S", parentID="P", styleName="Bold",
                                        type=workrecord.FontProjectStyleType.GENERIC, active=True,
                                        info={"styleName": "Bold", "familyName": "F"})
    project = workrecord.FontProject("P", workrecord.FontProjectType.UFO, "F", "/a b/F.ufo", [style],
                                     freshSnapshot="R")
    assert list(json.loads(project.asJSON())) == [
        "familyName", "fileURL", "freshSnapshot", "hasUnsavedChanges", "id", "styles", "type"]
    assert project.asDict()["fileURL"] == "file:///a%20b/F.ufo"
