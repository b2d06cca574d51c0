"""The export actions against the editor stand-ins."""
import os

import pytest
from fontTools.ttLib import TTFont
from fontTools.ufoLib import UFOReader

from kncompanion import constants

from .conftest import editorSources


@pytest.fixture
def exportFolder(home):
    for folder in (constants.exportFolder(), constants.liveFontsExportFolder()):
        os.makedirs(folder)
    return constants.exportFolder()


@pytest.fixture
def roboFontProject(editor, tmp_path, exportFolder):
    from kncompanion import hostshim
    roboFont = editor("robofont")
    font = roboFont.OpenFont(editorSources().makeUFO(tmp_path / "A.ufo"))
    font.naked().layers.newLayer("background")
    font.naked().layers.layerOrder = ["background", "public.default"]
    hostshim.setID(font, "P")
    return font


def actions():
    from kncompanion import actions
    return actions


def freshSnapshot(font):
    return font.naked().knTempData.get("com.kerniva.freshSnapshotRequestID")


# UFO snapshots

def test_direct_snapshot_holds_the_edit_and_the_layer_order(roboFontProject, exportFolder):
    font = roboFontProject
    font["a"].contours[0].moveBy((7, 0))
    stale = os.path.join(exportFolder, "S1.ufo")
    os.makedirs(os.path.join(stale, "junk"))
    assert actions().saveTemporaryUFO(requestID="S1", projectID="P") == ""
    reader = UFOReader(stale)
    assert reader.formatVersionTuple[0] == 3
    assert reader.getLayerNames() == ["background", "public.default"]
    assert reader.getDefaultLayerName() == "public.default"
    glyph = type("G", (), {})()
    points = []

    class Pen(object):
        def beginPath(self, **kwargs):
            pass

        def addPoint(self, pt, *args, **kwargs):
            points.append(pt)

        def endPath(self):
            pass

    reader.getGlyphSet().readGlyph("a", glyph, Pen())
    assert points[0] == (57, 0)
    assert not os.path.exists(os.path.join(stale, "junk"))
    assert freshSnapshot(font) == "S1"
    font["a"].contours[0].moveBy((1, 0))
    assert freshSnapshot(font) is None, "an edit withdraws the fresh snapshot"
    assert actions().snapshotInvalidator.changeCount("P") >= 1


def test_fallback_when_the_direct_write_fails(roboFontProject, exportFolder, logged, monkeypatch):
    def failingWriter(fontObj, destinationPath):
        os.makedirs(os.path.join(destinationPath, "partial"))
        raise RuntimeError("writer broke")

    monkeypatch.setattr(actions(), "writeUFOSnapshot", failingWriter)
    result = actions().saveTemporaryUFO(requestID="S2", projectID="P")
    assert result.startswith("Kerniva: wrote this UFO by copying the font, because writing it directly failed. "
                             "(usedFallbackUFOApproach)\nTraceback")
    assert "writer broke" in result
    assert ("Kerniva Companion: Couldn't write the UFO snapshot directly; falling back to copying the font. "
            "(usedFallbackUFOApproach)") in logged
    snapshot = os.path.join(exportFolder, "S2.ufo")
    assert not os.path.exists(os.path.join(snapshot, "partial"))
    assert UFOReader(snapshot).getGlyphSet().keys()


def test_no_snapshot_and_unknown_projects(roboFontProject, exportFolder, monkeypatch, logged):
    monkeypatch.setattr(actions(), "writeUFOSnapshot", lambda fontObj, destinationPath: None)
    assert actions().saveTemporaryUFO(requestID="S3", projectID="P") == \
        "Kerniva: saving a temporary copy of the UFO produced no file."
    assert freshSnapshot(roboFontProject) is None
    assert actions().saveTemporaryUFO(requestID="S4", projectID="NOPE") is None
    assert os.listdir(exportFolder) == []


def test_a_newer_fresh_snapshot_supersedes_the_older(roboFontProject, exportFolder, tmp_path):
    assert actions().saveTemporaryUFO(requestID="S5", projectID="P") == ""
    with open(os.path.join(exportFolder, "S5.txt"), "w") as handle:
        handle.write("")
    outside = tmp_path / "outside"
    outside.mkdir()
    (outside / "keep").write_text("keep")
    assert actions().saveTemporaryUFO(requestID="S6", projectID="P") == ""
    assert sorted(os.listdir(exportFolder)) == ["S6.ufo"]
    os.symlink(str(outside), os.path.join(exportFolder, "S7.ufo"))
    assert actions().saveTemporaryUFO(requestID="S7", projectID="P") == ""
    assert (outside / "keep").read_text() == "keep", "a link at the destination is removed as a link"
    assert sorted(os.listdir(exportFolder)) == ["S7.ufo"] and freshSnapshot(roboFontProject) == "S7"


def test_a_change_while_writing_is_not_fresh(roboFontProject, exportFolder, monkeypatch):
    writeUFOSnapshot = actions().writeUFOSnapshot

    def editingWriter(fontObj, destinationPath):
        fontObj["b"].contours[0].moveBy((1, 0))
        writeUFOSnapshot(fontObj, destinationPath)

    monkeypatch.setattr(actions(), "writeUFOSnapshot", editingWriter)
    assert actions().saveTemporaryUFO(requestID="S8", projectID="P") == ""
    assert freshSnapshot(roboFontProject) is None and os.path.isdir(os.path.join(exportFolder, "S8.ufo"))


# RoboFont source export

@pytest.mark.parametrize("format, isLiveFont, name", [
    ("ttf", False, "R1.ttf"), ("otf", True, "R1.otf"), ("OTF", False, "R1.otf"), ("../../evil", False, "R1.otf"),
])
def test_robofont_source_export(roboFontProject, exportFolder, format, isLiveFont, name):
    assert actions().exportRoboFontSource(requestID="R1", projectID="P", format=format, isLiveFont=isLiveFont) is None
    folder = constants.liveFontsExportFolder() if isLiveFont else exportFolder
    assert os.listdir(folder) == [name]
    assert ("glyf" in TTFont(os.path.join(folder, name))) is name.endswith(".ttf")


# Undo suppression and instance generation

class UndoManager(object):
    def __init__(self, failOn=()):
        self.calls = []
        self.failOn = failOn

    def disableUndoRegistration(self):
        self.calls.append("disable")
        if "disable" in self.failOn:
            raise RuntimeError("no")

    def enableUndoRegistration(self):
        self.calls.append("enable")
        if "enable" in self.failOn:
            raise RuntimeError("no")


class Font(object):
    def __init__(self, manager):
        self.parent = None
        self.manager = manager

    def undoManager(self):
        return self.manager


@pytest.mark.parametrize("failOn, fnRaises, calls, logs", [
    ((), False, ["disable", "fn", "enable"], []),
    ((), True, ["disable", "fn", "enable"], []),
    (("disable",), False, ["disable", "fn"], ["Kerniva Companion: Could not disable undo before export (continuing anyway)."]),
    (("enable",), False, ["disable", "fn", "enable"], ["Kerniva Companion: Could not re-enable undo after export."]),
])
def test_undo_is_paired_around_an_export(editor, logged, failOn, fnRaises, calls, logs):
    editor("glyphs")
    manager = UndoManager(failOn)

    def fn():
        manager.calls.append("fn")
        if fnRaises:
            raise ValueError("export failed")
        return "result"

    if fnRaises:
        with pytest.raises(ValueError):
            actions()._withUndoDisabled(Font(manager), fn)
    else:
        assert actions()._withUndoDisabled(Font(manager), fn) == "result"
    assert manager.calls == calls and logged == logs
    assert actions()._withUndoDisabled(None, lambda: 3) == 3


@pytest.mark.parametrize("accepts, calls", [
    ("lower", [("fontPath", "autoHint", "useSubroutines", "containers")]),
    ("capitalised", [("fontPath", "autoHint", "useSubroutines", "containers"),
                     ("FontPath", "AutoHint", "UseSubroutines", "Containers")]),
])
def test_generation_falls_back_to_capitalised_keywords(editor, accepts, calls):
    GlyphsApp = editor("glyphs")
    seen = []

    class Instance(object):
        def generate(self, exportFormat, **options):
            seen.append(tuple(options))
            if accepts == "capitalised" and "fontPath" in options:
                raise TypeError("unexpected keyword")
            assert exportFormat == GlyphsApp.TTF and list(options.values())[0] == "/folder"
            return "done"

    assert actions()._generateInstanceFont(Instance(), GlyphsApp.TTF, "/folder") == "done"
    assert seen == calls


# Glyphs exports and permanent instance IDs

@pytest.fixture
def glyphsProject(editor, tmp_path, exportFolder):
    from kncompanion import hostshim
    GlyphsApp = editor("glyphs")
    font = GlyphsApp.Glyphs.open(editorSources().makeGlyphsSource(tmp_path / "Q.glyphs"))
    hostshim.setID(font, "PQ")
    return GlyphsApp, font


def test_glyphs_instance_and_master_export(glyphsProject, exportFolder, monkeypatch):
    from kncompanion import hostshim
    monkeypatch.setenv("KN_GLYPHS_GENERATE_KEYWORDS", "capitalised")
    GlyphsApp, font = glyphsProject
    instance = font.instances[1]
    instance.customParameters["Export Folder"] = "/elsewhere"
    instance.customParameters["fileName"] = "not this"
    instanceID = hostshim.getInstanceID(instance)
    font.save()
    assert actions().exportGlyphsInstance(requestID="E1", instanceID=instanceID, projectID="PQ", format="TTF") is True
    assert actions().exportGlyphsMaster(requestID="E2", sourceID=font.masters[1].id, projectID="PQ",
                                        format="ttf") is True
    assert sorted(os.listdir(exportFolder)) == ["E1.otf", "E2.ttf"]
    assert TTFont(os.path.join(exportFolder, "E1.otf"))["name"].getDebugName(4) == "Quire Regular"
    assert TTFont(os.path.join(exportFolder, "E2.ttf"))["name"].getDebugName(4) == "Quire Bold"
    assert len(font.instances) == 3 and font.parent.isDocumentEdited() is False
    assert font.parent.undoManager().isUndoRegistrationEnabled()
    assert actions().exportGlyphsInstance(requestID="E3", instanceID="NOPE", projectID="PQ") is None
    assert actions().exportGlyphsMaster(requestID="E4", sourceID="NOPE", projectID="NOPE") is None


def test_make_instance_ids_permanent(glyphsProject, logged):
    from kncompanion import hostshim
    GlyphsApp, font = glyphsProject
    first, second, third = list(font.instances)
    temporaryID = hostshim.getInstanceID(first)
    second.userData["com.kerniva.instanceID"] = "KEPT"
    third.customParameters["Kerniva Instance ID"] = "FROM-PARAMETER"
    assert actions().makeInstanceIDsPermanent(
        projectAndInstanceIDs={"PQ": [temporaryID, "KEPT", "FROM-PARAMETER", "MISSING"], "NOPE": ["X"]},
        requestID="M1") is None
    assert first.userData["com.kerniva.instanceID"] == temporaryID
    assert second.userData["com.kerniva.instanceID"] == "KEPT"
    assert third.userData["com.kerniva.instanceID"] == "FROM-PARAMETER"
    assert third.customParameters["Kerniva Instance ID"] is None
    font.save()
    path = font.filepath
    font.close()
    reopened = GlyphsApp.Glyphs.open(path)
    assert hostshim.getInstanceID(reopened.instances[0]) == temporaryID
    assert logged == []
