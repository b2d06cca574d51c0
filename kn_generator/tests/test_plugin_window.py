"""The plug-in window inside the editor fakes: the plug-in's start and menu commands, construction,
the compact and expanded states, the Save button and proof files, the sections list with its delete
confirmation, closing, and the text box fitting of the editing popovers."""
import copy
import json
import os
import stat

import pytest

import editorfakes as E
import vanilla
from AppKit import NSMenuItem
from vanilla import simulate
from vanilla.vanillaBase import application

from quillet import prooffiles
from quillet import quillet as Q
from quillet.pluginwindow import QuilletWindow

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")
GLYPHS_EVENTS = {"DOCUMENTOPENED": "opened", "DOCUMENTACTIVATED": "activated", "DOCUMENTDIDCLOSE": "closed"}


def fixture(name):
    with open(os.path.join(FIXTURES, name), encoding="utf-8") as handle:
        return json.load(handle)


class Host(object):
    """One editor fake with what the window asks of it: the File menu, document callbacks or
    observers, and file panels that answer from a queue."""

    def __init__(self, monkeypatch, name):
        self.name = name
        self.panels = []
        self.answers = []
        self.registrations = []
        if name == "glyphs":
            self.application, self.dialogs = E.installGlyphs(monkeypatch, Q, [E.GlyphsFont()])
            self.application.menu = {"FILE_MENU": [NSMenuItem("New"), NSMenuItem("Open...")]}
            self.application.addCallback = lambda function, event: self.registrations.append((function, event))
            self.application.removeCallback = self._removeCallback
            monkeypatch.setattr(Q, "FILE_MENU", "FILE_MENU", raising=False)
            for constant, value in GLYPHS_EVENTS.items():
                monkeypatch.setattr(Q, constant, value, raising=False)
            monkeypatch.setattr(Q, "GetOpenFile", self._panel("open"), raising=False)
            monkeypatch.setattr(Q, "GetSaveFile", self._panel("save"), raising=False)
        else:
            self.module, self.defaults, self.dialogs = E.installRoboFont(monkeypatch, Q, [E.RoboFontFont()])
            monkeypatch.setattr(Q, "addObserver", lambda observer, method, event: self.registrations.append(
                (getattr(observer, method), event)), raising=False)
            monkeypatch.setattr(Q, "removeObserver", self._removeObserver, raising=False)
            monkeypatch.setattr(Q, "GetFile", self._panel("open"), raising=False)
            monkeypatch.setattr(Q, "PutFile", self._panel("save"), raising=False)
        monkeypatch.setattr(Q, "QuilletWindow", QuilletWindow, raising=False)
        monkeypatch.setattr(Q, "dependencyImportError", None)

    def _panel(self, kind):
        def ask(*args, **kwargs):
            self.panels.append((kind, kwargs))
            return self.answers.pop(0) if self.answers else None

        return ask

    def _removeCallback(self, function, event):
        self.registrations = [entry for entry in self.registrations if entry != (function, event)]

    def _removeObserver(self, observer, event):
        self.registrations = [entry for entry in self.registrations
                              if not (entry[0].__self__ is observer and entry[1] == event)]

    def events(self):
        return [(function.__name__, event) for function, event in self.registrations]


@pytest.fixture(autouse=True)
def freshToolkit(tmp_path, monkeypatch):
    application.reset()
    monkeypatch.setenv("HOME", str(tmp_path))
    monkeypatch.setattr(QuilletWindow, "settings", copy.deepcopy(QuilletWindow.settings))
    yield
    application.reset()


@pytest.fixture(params=["glyphs", "robofont"])
def host(request, monkeypatch):
    return Host(monkeypatch, request.param)


@pytest.fixture
def glyphs(monkeypatch):
    return Host(monkeypatch, "glyphs")


def setOrRemove(dictionary, key, value):
    """Stores the value, or takes the key out for None."""
    if value is None:
        dictionary.pop(key, None)
    else:
        dictionary[key] = value


def threeSections():
    proofData = copy.deepcopy(Q.proofData_blank)
    proofData["sections"] = [dict(Q.blankProofSection(), name=name, active=name != "C") for name in "ABC"]
    return proofData


def saveButton(window):
    button = window.w.boxFileUI.buttonFileSave
    return button.segmentTitle(0), button.segmentImage(0).name()


# ---------------------------------------------------------------------------------------------------
# The plug-in's start and menu commands

@pytest.mark.parametrize("flags", [(False, False), (True, True)])
def testTheHostIsCheckedBeforeTheDependencies(monkeypatch, glyphs, capsys, flags):
    monkeypatch.setattr(Q, "GL", flags[0])
    monkeypatch.setattr(Q, "RF", flags[1])
    monkeypatch.setattr(Q, "dependencyImportError", "No module named 'drawBot'")
    assert Q.checkZuzurazLoadedCorrectly() is False
    if flags == (False, False):
        assert capsys.readouterr().out == ("Quillet could not determine if it's running in Glyphs or RoboFont \u2014 which "
                                           "it needs to know in order to work. GL: False RF: False\n")
        assert glyphs.dialogs.messages == []
    else:
        (title, message, button), = glyphs.dialogs.messages
        assert (title, button) == ("One more step...", "Continue")
        assert message.startswith("Quillet depends upon") and message.endswith("Missing Dependency:\nNo module named 'drawBot'")
        assert "Glyphs Preferences >  Addons" in message


def testGlyphsStartAddsTheMenuItemsEachTime(glyphs):
    assert Q.checkZuzurazLoadedCorrectly() is True
    Q.startPlugin()
    menu = glyphs.application.menu["FILE_MENU"]
    assert [item.title() for item in menu] == ["New", "New Proof", "Open Proof...", "Open..."]
    Q.startPlugin()
    assert [item.title() for item in menu] == ["New", "New Proof", "Open Proof...", "New Proof", "Open Proof...", "Open..."]
    assert application.windows == []
    simulate.chooseMenuItem(menu, "New Proof")
    simulate.chooseMenuItem(menu, "New Proof")
    first, second = application.windows
    assert first is not second and first.isVisible() and second.isVisible()


def testRoboFontStartOpensAWindowEachTime(monkeypatch):
    host = Host(monkeypatch, "robofont")
    Q.startPlugin()
    Q.startPlugin()
    assert len(application.openWindows()) == 2 and not hasattr(Q.roboFont, "menu")
    assert host.events().count(("fontDocumentOpened", "fontDidOpen")) == 2


def testOutsideBothEditorsTheStartDoesNothing(monkeypatch):
    monkeypatch.setattr(Q, "GL", False)
    monkeypatch.setattr(Q, "RF", False)
    Q.startPlugin()
    assert application.windows == []


@pytest.mark.parametrize("arguments, expected", [((), None), (("item",), "item"), ((), None)])
def testOpenProofHandsItsSenderOn(monkeypatch, glyphs, arguments, expected):
    received = []
    monkeypatch.setattr(QuilletWindow, "openFile", lambda self=None, sender=None: received.append((self, sender)))
    Q.quilletOpen(*arguments)
    assert received == [(None, expected)]


def testACancelledOpenPanelOpensNoWindow(glyphs):
    Q.quilletOpen()
    assert application.windows == [] and glyphs.panels[0][1]["filetypes"] == ["proof", "json"]


# ---------------------------------------------------------------------------------------------------
# Construction

@pytest.mark.parametrize("name, unsaved, compact", [
    ("v4-0.proof", None, False),     # no conversion
    ("v3-0.proof", None, True),      # converted as far as 3.0, without a mark; no compactUI: compact
])
def testReadableVersionsOpenWithoutAMark(host, name, unsaved, compact):
    source = fixture(name)
    before = copy.deepcopy(source)
    window = QuilletWindow(proofData=source)
    assert source == before
    assert window.zuzurazWindowHasBeenSetUp and window.w.isVisible() and window.w.isKey()
    assert Q.getProofUnsavedChangesStatus(window.proofData) is unsaved
    assert saveButton(window) == ("Save", "NSStatusNone")
    assert window.proofData["info"]["compactUI"] is compact
    assert window.w.getDefaultButton() is window.w.buttonNewPDF is window.mainDefaultButton
    assert window.w.buttonNewPDF.isEnabled()  # the editor holds one font


@pytest.mark.parametrize("name", ["no-version.proof", "v5-1.proof"])
def testUnreadableVersionsOpenNoWindow(host, name):
    window = QuilletWindow(proofData=fixture(name))
    assert not hasattr(window, "w") and window.zuzurazWindowHasBeenSetUp is False
    assert application.windows == [] and host.registrations == []
    (title, message, button), = host.dialogs.messages
    assert title == "Cannot Open That Proof" and "incompatible version" in message


def testAVersionConversionShowsTheMarkOnceSetUp(host):
    window = QuilletWindow(proofData=fixture("v2-0.proof"))
    assert Q.getProofUnsavedChangesStatus(window.proofData) is True
    assert saveButton(window) == ("Save", "NSStatusUnavailable")


@pytest.mark.parametrize("units, pageWidth, fontSize", [
    (("mm", "pt"), 297, 16),          # only layout lengths
    (("pt", "mm"), 841.89, 5.64),     # typography and font sizes
])
def testLengthsAreConvertedIntoThePreferredUnits(host, units, pageWidth, fontSize):
    proofData = fixture("v4-0.proof")
    proofData["settings"]["units"] = {"layout": units[0], "typography": units[1]}
    window = QuilletWindow(proofData=proofData)
    assert Q.getProofSetting(window.proofData, "pageSizeWidth") == pytest.approx(pageWidth, abs=0.01)
    assert window.proofData["sections"][0]["design"]["fontSize"] == pytest.approx(fontSize, abs=0.01)
    unconverted = QuilletWindow(proofData=proofData, convertMeasurementsFromPoints=False)
    assert Q.getProofSetting(unconverted.proofData, "pageSizeWidth") == 841.89


def testAFailedConversionIsReportedAndTheWindowOpens(host, monkeypatch, capsys):
    def fail(*args, **kwargs):
        raise ValueError("no such unit")

    monkeypatch.setattr(Q, "convertAllProofValuesWithUnitType", fail)
    window = QuilletWindow(proofData=fixture("v4-0.proof"))
    out = capsys.readouterr().out
    assert out.startswith("Something went wrong while converting the units of measurement for this proof. Will open it "
                          "anyway, but please send this proof to Velmor to manually fix the issue.\nTraceback")
    assert "ValueError: no such unit" in out and window.w.isVisible()


@pytest.mark.parametrize("units", [None, {"layout": "furlong", "typography": "pt"}])
def testAUnitSettingOutsideItsOptionsGetsItsDefault(host, tmp_path, units):
    proofData = fixture("v4-0.proof")
    setOrRemove(proofData["settings"], "units", units)
    window = QuilletWindow(proofData=proofData)
    assert window.proofData["settings"]["units"]["layout"] == Q.defaultUnitsAndMeasurements["layout"]
    assert Q.getProofUnsavedChangesStatus(window.proofData) is None
    host.answers.append(str(tmp_path / "Proof.proof"))
    window.saveFile()  # the proof can be written: its lengths convert back to points
    assert json.loads((tmp_path / "Proof.proof").read_text(encoding="utf-8"))["settings"]["units"]["typography"] == "pt"


@pytest.mark.parametrize("compactUI, height, listHeight", [(True, 183, 1), (False, 503, 0), (None, 183, 1)])
def testTheSavedStateIsRestored(host, compactUI, height, listHeight):
    proofData = fixture("v4-0.proof")
    setOrRemove(proofData["info"], "compactUI", compactUI)
    window = QuilletWindow(proofData=proofData)
    assert window.w.getPosSize()[2:] == (270, height)
    assert window.w.sectionsList.getPosSize()[3] == listHeight
    assert window.proofData["info"]["compactUI"] is (compactUI is not False)
    assert QuilletWindow.settings["minHeight"] == 183 and QuilletWindow.settings["expandedInitialHeight"] == 503


def testEveryWindowSharesTheSettingsAndNewOnesAreOffset(glyphs):
    first = QuilletWindow()
    second = QuilletWindow(offsetWindow=True)
    assert first.settings is second.settings is QuilletWindow.settings
    firstPlace, secondPlace = first.w.getPosSize()[:2], second.w.getPosSize()[:2]
    assert (secondPlace[0] - firstPlace[0], secondPlace[1] - firstPlace[1]) == (20, 20)
    assert first.proofData is not second.proofData and first.proofData["sections"] == second.proofData["sections"]


def testTheControls(host, tmp_path):
    pdf = tmp_path / "Proof.pdf"
    pdf.write_bytes(b"%PDF-1.4")
    proofData = threeSections()
    proofData["info"]["lastExportedFiles"] = [str(pdf)]
    window = QuilletWindow(proofData=proofData)
    w = window.w
    assert w.labelVersionUser.get() == Q.zuzurazVersionString + " for KNHeadless"
    assert w.labelVersionUser._nsObject.alphaValue() == 0.2
    assert [w.boxFileUI.buttonFileNew.frame()[2], w.boxFileUI.buttonFileSave.frame()[2]] == [48, 70]
    assert [item.title() for item in w.boxFileUI.buttonFileSave.getMenu().itemArray()] == [
        "Save", "Save As...", "Go to Saved File"]
    assert window.goToProofFileMenuItemIndex == 2 and window.dropdownDistanceFromRightEdge == -3
    assert w.buttonRevealInFinder.isEnabled() and not w.groupSaveFolder.isShown()
    assert w.buttonRevealInFinder._nsObject.toolTip() == "Go to your last proof PDF in the file manager"
    # The editor's one font has no family name and, in Glyphs, no instances.
    assert (w.groupChooseFont.dropdownFont.getItems(), w.groupChooseFont.dropdownInstance.getItems()) == (["Untitled Font"], ["—"])
    assert w.sectionsList.get() == [{"name": "A", "active": True}, {"name": "B", "active": True}, {"name": "C", "active": False}]
    assert w.sectionsList.proofData is window.proofData and w.sectionsList.defaultSelfDropOperation == w.sectionsList._selfDropSettings["operation"]
    assert w.sectionsListHeading.getNSTextField().font().weight == "bold"
    os.remove(pdf)
    assert not QuilletWindow(proofData=proofData).w.buttonRevealInFinder.isEnabled()


def testRegistrationsWithTheEditor(host):
    window = QuilletWindow()
    if host.name == "glyphs":
        assert host.events() == [("fontDocumentOpened", "opened"), ("activeFontDocumentChanged", "activated"),
                                 ("fontDocumentClosed", "closed")]
    else:
        assert host.events() == [("fontDocumentOpened", "fontDidOpen"), ("fontDocumentOpened", "newFontDidOpen"),
                                 ("activeFontDocumentChanged", "fontBecameCurrent"),
                                 ("activeFontDocumentChanged", "fontDidSave"), ("fontDocumentClosed", "fontDidClose")]
    assert Q.getTempData(window.proofData, "thisFont") is not None


# ---------------------------------------------------------------------------------------------------
# Sections list visibility

def testTheToggleSwitchesBetweenTheStates(glyphs):
    window = QuilletWindow()
    w = window.w
    assert (w.getPosSize()[3], w.buttonToggleSectionsList.getTitle(), w.sectionsList.isEnabled()) == (503, "Hide", True)
    assert (w.getNSWindow().minSize(), w.getNSWindow().maxSize()) == ((250, 183 + 28 + 80), (360, 900))
    w.sectionsList.setSelection([0])
    simulate.click(w.buttonToggleSectionsList)
    assert w.getPosSize()[2:] == (270, 183) and w.sectionsList.getPosSize() == (0, 183, 0, 1)
    assert (w.buttonToggleSectionsList.getTitle(), w.sectionsList.isEnabled(), w.dividerSectionsList.isShown()) == ("Show", False, False)
    assert w.sectionsList.getSelection() == [] and window.proofData["info"]["compactUI"] is True
    assert (w.getNSWindow().minSize(), w.getNSWindow().maxSize()) == ((250, 211), (360, 211))
    simulate.click(w.buttonToggleSectionsList)
    assert w.getPosSize()[3] == 503 and w.sectionsList.getSelection() == []
    w.resize(300, 700)
    window.setSectionsListVisibility(True, rememberState=False)
    assert w.getPosSize()[2:] == (300, 700)
    window.setSectionsListVisibility(False, rememberState=False)
    assert w.getPosSize()[2:] == (300, 183) and window.proofData["info"]["compactUI"] is False


# ---------------------------------------------------------------------------------------------------
# Unsaved-changes state and proof files

def testTheSaveButtonShowsTheStatus(glyphs):
    window = QuilletWindow()
    for status, expected in ((True, ("Save", "NSStatusUnavailable")), (False, ("Saved", "NSStatusAvailable")),
                             (None, ("Saved", "NSStatusAvailable")), ("yes", ("Saved", "NSStatusAvailable"))):
        window.proofData["temp"]["unsavedChanges"] = status
        window.updateUIToReflectUnsavedChangesStatus()
        assert saveButton(window) == expected


def testTheSavedTextByteForByte(host, tmp_path, monkeypatch):
    proofData = copy.deepcopy(Q.proofData_blank)
    proofData["settings"]["units"] = {"layout": "mm", "typography": "pt"}
    proofData["sections"] = [{"name": "Café “ß”", "active": True, "layout": "simple", "content": "a\tb\\\"",
                              "design": {"fontSize": 12.5, "tracking": 0.1}, "standbyData": {"content": "x"}}]
    proofData["settings"]["pageSize"] = {"width": 297, "height": 210}
    window = QuilletWindow(proofData=proofData, convertMeasurementsFromPoints=False)
    host.answers.append(str(tmp_path / "Proof"))
    window.saveFile()
    data = (tmp_path / "Proof.proof").read_bytes()
    text = data.decode("utf-8")
    assert not data.startswith(b"\xef\xbb\xbf") and not text.endswith("\n")
    assert '"name": "Café “ß”"' in text and '"content": "a\\tb\\\\\\""' in text
    assert '\n  "info": {\n    "compactUI": false,\n    "lastExportedFiles": null,\n    "savedByQL": true,\n    "version": 4.0\n  },' in text
    saved = json.loads(text)
    assert text == json.dumps(saved, sort_keys=True, indent=2, ensure_ascii=False)
    assert saved["settings"]["pageSize"]["width"] == pytest.approx(841.89, abs=0.01)  # points
    assert saved["sections"][0]["design"] == {"fontSize": 12.5, "tracking": 0.1} and "temp" not in saved
    assert "standbyData" not in saved["sections"][0]
    assert Q.getProofSetting(window.proofData, "pageSizeWidth") == 297  # the window keeps its units
    assert saveButton(window) == ("Saved", "NSStatusAvailable")
    assert Q.getTempData(window.proofData, "proofFilePath") == str(tmp_path / "Proof.proof")
    kind, arguments = host.panels[-1]
    assert kind == "save" and (arguments.get("ProposedFileName") or arguments.get("fileName")) == "Font Proof"


@pytest.mark.parametrize("chosen, written", [
    ("Proof", "Proof.proof"), ("Proof.json", "Proof.json"), ("Proof.txt", "Proof.txt.proof"),
    ("Proof.PROOF", "Proof.PROOF.proof"), (".proof", ".proof.proof"), ("Proof.proof", "Proof.proof"),
])
def testTheExtensionOfASavedProof(chosen, written):
    assert prooffiles.withProofExtension("/a.b/" + chosen) == "/a.b/" + written


def testSaveReplacesTheKnownFileAndSaveAsAsks(glyphs, tmp_path):
    window = QuilletWindow()
    menu = window.w.boxFileUI.buttonFileSave.getMenu()
    window.enableOrDisableGoToProofFileButton()
    assert menu.itemAtIndex_(2).isHidden()
    glyphs.answers.append(str(tmp_path / "One.proof"))
    simulate.click(window.w.boxFileUI.buttonFileSave, segment=0)
    os.chmod(tmp_path / "One.proof", 0o640)
    simulate.click(window.w.buttonAddSection)
    simulate.click(window.w.boxFileUI.buttonFileSave, segment=0)
    assert len(glyphs.panels) == 1 and len(json.loads((tmp_path / "One.proof").read_text())["sections"]) == 2
    assert stat.S_IMODE(os.stat(tmp_path / "One.proof").st_mode) == 0o640
    simulate.click(window.w.boxFileUI.buttonFileSave, segment=1)
    assert not menu.itemAtIndex_(2).isHidden()
    glyphs.answers.append(str(tmp_path / "Two.json"))
    window.saveAsFile()
    assert Q.getTempData(window.proofData, "proofFilePath") == str(tmp_path / "Two.json")
    os.remove(tmp_path / "Two.json")
    window.enableOrDisableGoToProofFileButton()
    assert menu.itemAtIndex_(2).isHidden()
    window.saveFile()  # the file is gone: Save asks again
    assert len(glyphs.panels) == 3 and os.listdir(tmp_path) == ["One.proof"]  # no temporary file left


def testACancelledSaveChangesOnlySavedByQL(glyphs):
    proofData = threeSections()
    proofData["info"]["savedByQL"] = False
    window = QuilletWindow(proofData=proofData)
    simulate.click(window.w.buttonAddSection)
    other = vanilla.Window((100, 100), "Other")
    other.open()
    window.saveFile()
    assert window.proofData["info"]["savedByQL"] is True and "proofFilePath" not in window.proofData["temp"]
    assert saveButton(window) == ("Save", "NSStatusUnavailable") and other.isKey()


@pytest.mark.parametrize("target", ["missing/Proof.proof", "folder.proof"])
def testAFailedWriteKeepsTheFormerFileAndState(glyphs, tmp_path, capsys, target):
    (tmp_path / "folder.proof").mkdir()
    window = QuilletWindow()
    glyphs.answers.append(str(tmp_path / "Old.proof"))
    window.saveFile()
    simulate.click(window.w.buttonAddSection)
    glyphs.answers.append(str(tmp_path / target))
    window.saveAsFile()
    assert capsys.readouterr().out.startswith("Error while saving the file:\n\t")
    assert saveButton(window) == ("Save", "NSStatusUnavailable")
    assert Q.getTempData(window.proofData, "proofFilePath") == str(tmp_path / "Old.proof")
    assert sorted(os.listdir(tmp_path)) == ["Old.proof", "folder.proof"] and os.listdir(tmp_path / "folder.proof") == []


def testAWriteThatFailsHalfWayLeavesThePreviousFile(tmp_path, monkeypatch):
    path = tmp_path / "Proof.proof"
    path.write_text("before", encoding="utf-8")

    def failingReplace(source, target):
        raise OSError(28, "No space left on device")

    monkeypatch.setattr(prooffiles.os, "replace", failingReplace)
    with pytest.raises(OSError):
        prooffiles.writeTextReplacing(str(path), "after")
    assert path.read_text(encoding="utf-8") == "before" and os.listdir(tmp_path) == ["Proof.proof"]


def testAnUnserialisableProofIsNotWritten(glyphs, tmp_path, capsys):
    window = QuilletWindow()
    window.proofData["sections"][0]["content"] = {1, 2}
    glyphs.answers.append(str(tmp_path / "Proof"))
    window.saveFile()
    assert capsys.readouterr().out.startswith("Error while converting to the file format:\n\t")
    assert os.listdir(tmp_path) == [] and "proofFilePath" not in window.proofData["temp"]


@pytest.mark.parametrize("data, encoding", [
    ("utf-8", "UTF-8"),          # UTF-8 under a Latin-1 locale stays UTF-8
    ("utf-8-sig", "UTF-8"),      # a byte order mark is accepted
    ("latin-1", "ISO-8859-1"),   # what UTF-8 cannot decode is read in the locale's encoding
])
def testOpenReadsBothEncodings(glyphs, tmp_path, monkeypatch, data, encoding):
    monkeypatch.setattr(prooffiles.locale, "getpreferredencoding", lambda setLocale=True: "ISO-8859-1")
    proofData = fixture("v4-0.proof")
    proofData["sections"][0]["name"] = "Café"
    path = tmp_path / "Proof.json"
    path.write_bytes(json.dumps(proofData, ensure_ascii=False).encode(data))
    glyphs.answers.append(str(path))
    Q.quilletOpen()
    opened = application.openWindows()[-1]
    assert opened.sectionsList.get() == [{"name": "Café", "active": True}]
    assert opened.getPosSize()[:2] == (120, 120)


@pytest.mark.parametrize("text, reason", [
    ("{not json", "Expecting property name"),
    ("[1, 2]", "the file holds a list, not a proof"),
    ('{"info": {}}', "the file holds no list of sections"),
])
def testAFileThatHoldsNoProofOpensNoWindow(glyphs, tmp_path, capsys, text, reason):
    path = tmp_path / "Bad.proof"
    path.write_text(text, encoding="utf-8")
    glyphs.answers.append(str(path))
    QuilletWindow.openFile(None, None)
    out = capsys.readouterr().out
    assert out.startswith("Error while converting from the file format:\n\t") and reason in out
    assert application.windows == []


def testAFileThatCannotBeReadIsReported(glyphs, tmp_path, capsys):
    glyphs.answers.append(str(tmp_path / "Gone.proof"))
    QuilletWindow.openFile(None)
    out = capsys.readouterr().out
    assert out.startswith("Error while opening the file:\nTraceback") and "FileNotFoundError" in out
    assert application.windows == []


def testNewAndOpenLeaveTheCurrentWindowAlone(glyphs, tmp_path):
    window = QuilletWindow()
    simulate.click(window.w.buttonAddSection)
    simulate.click(window.w.boxFileUI.buttonFileNew)
    path = tmp_path / "Proof.proof"
    path.write_text(json.dumps(fixture("v4-0.proof")), encoding="utf-8")
    glyphs.answers.append(str(path))
    simulate.click(window.w.boxFileUI.buttonFileOpen)
    first, second, third = application.openWindows()
    assert len(window.proofData["sections"]) == 2 and Q.getProofUnsavedChangesStatus(window.proofData) is True
    assert second.sectionsList.get() == [{"name": "New Section", "active": True}]
    assert third.sectionsList.get() == [{"name": "Simple", "active": True}] and third.isKey()
    assert Q.proofData_blank["sections"] == [Q.blankProofSection()] and "temp" not in Q.proofData_blank


# ---------------------------------------------------------------------------------------------------
# Sections list

def testSelectingAddingAndDeleting(glyphs):
    proofData = threeSections()
    proofData["info"]["compactUI"] = True
    window = QuilletWindow(proofData=proofData)
    w = window.w
    simulate.click(w.buttonToggleSectionsList)
    simulate.selectRows(w.sectionsList, [0, 2])
    assert (w.sectionsList.lastSelectedIndexes, w.sectionsList.lastSelectedActiveStates) == ([0, 2], [True, False])
    assert w.buttonDeleteSection.isEnabled()
    simulate.selectRows(w.sectionsList, [])
    assert not w.buttonDeleteSection.isEnabled()
    simulate.click(w.buttonToggleSectionsList)
    simulate.click(w.buttonAddSection)
    assert w.sectionsList.getPosSize()[3] == 0 and w.sectionsList.getSelection() == [3]
    assert window.proofData["sections"][3]["name"] == "New Section" and window.proofData["sections"][3]["layout"] == "simple"
    assert window.proofData["sections"][3] is not window.proofData["sections"][0]
    assert saveButton(window) == ("Save", "NSStatusUnavailable")


@pytest.mark.parametrize("rows, message", [([1], "Permanently delete this section?"),
                                           ([0, 1, 2], "Permanently delete these 3 sections?")])
def testTheDeleteConfirmation(glyphs, rows, message):
    window = QuilletWindow(proofData=threeSections())
    simulate.selectRows(window.w.sectionsList, rows)
    simulate.click(window.w.buttonDeleteSection)
    pop = window.pop
    assert pop.isOpen() and pop.textMessage.get() == message and pop.getBehavior() == "transient"
    assert pop.getAnchor()[1] == "right" and pop.getPosSize()[2:] == (170, 90)
    assert window.w.getDefaultButton() is pop.buttonDelete


def testDeletingAfterConfirming(glyphs):
    window = QuilletWindow(proofData=threeSections())
    simulate.selectRows(window.w.sectionsList, [0, 2])
    simulate.click(window.w.buttonDeleteSection)
    simulate.click(window.pop.buttonDelete)
    assert [section["name"] for section in window.proofData["sections"]] == ["B"]
    assert window.w.sectionsList.get() == [{"name": "B", "active": True}] and window.w.sectionsList.getSelection() == []
    assert not window.pop.isOpen() and window.w.getDefaultButton() is window.w.buttonNewPDF
    simulate.selectRows(window.w.sectionsList, [0])
    simulate.click(window.w.buttonDeleteSection)
    simulate.pressKey("Return")
    assert window.proofData["sections"] == [] and window.w.sectionsList.get() == []
    assert window.w.sectionsList.getPosSize()[3] == 0


@pytest.mark.parametrize("close", [
    lambda window: simulate.click(window.pop.buttonCancel),
    lambda window: simulate.pressKey("Escape"),
    lambda window: simulate.clickOutside(),
])
def testEveryWayOfClosingTheConfirmationRestoresTheDefaultButton(glyphs, close):
    window = QuilletWindow(proofData=threeSections())
    simulate.selectRows(window.w.sectionsList, [1])
    simulate.click(window.w.buttonDeleteSection)
    close(window)
    assert not window.pop.isOpen() and window.w.getDefaultButton() is window.w.buttonNewPDF
    simulate.pressKey("Return")
    assert len(window.proofData["sections"]) == 3


def testNothingSelectedAsksNothing(glyphs):
    window = QuilletWindow(proofData=threeSections())
    window.confirmDeleteSection(window.w.buttonDeleteSection)
    assert not hasattr(window, "pop") and window.w.buttonDeleteSection.isEnabled()
    window.deleteSections(sender=window.w.buttonDeleteSection)
    assert not window.w.buttonDeleteSection.isEnabled() and len(window.proofData["sections"]) == 3


# ---------------------------------------------------------------------------------------------------
# Window focus and closing

def testClosingEndsTheTiesToTheEditor(host):
    window = QuilletWindow()
    other = QuilletWindow()
    window.closeWindow()  # no popover was ever opened: the window itself closes
    assert window.w.isClosed() and ("close", window.prepareToCloseMainZuzurazWindow) in window.w.bindings()
    assert ("move", window.makeWindowKey) not in window.w.bindings()
    assert all(function.__self__ is other for function, event in host.registrations)
    assert len(host.registrations) == (3 if host.name == "glyphs" else 5)


def testMovingMakesTheWindowKeyAndCloseWindowClosesWhatItIsGiven(glyphs, monkeypatch):
    window = QuilletWindow()
    other = vanilla.Window((100, 100), "Other")
    other.open()
    simulate.moveWindow(window.w, 5, 5)
    other.makeKey()
    window.w.move(5, 5)
    assert window.w.isKey()
    pop = vanilla.Popover((10, 10))
    pop.open(parentView=window.w.buttonNewPDF)
    window.pop = pop
    window.closeWindow(window=object())  # nothing to close in it: the popover closes instead
    assert not pop.isOpen() and window.w.isVisible()


def testOutsideBothEditorsClosingOnlyUnbindsMove(glyphs, monkeypatch):
    window = QuilletWindow()
    monkeypatch.setattr(Q, "GL", False)
    window.w.close()
    assert len(glyphs.registrations) == 3 and ("move", window.makeWindowKey) not in window.w.bindings()


# ---------------------------------------------------------------------------------------------------
# Layout names and text box fitting

def testLayoutNamesInMenuOrder():
    names = Q.layoutNiceNamesList()
    assert names == ["Simple Layout", "Waterfall", "Multiple Columns", "Embed Image/PDF", "Glyph Grid"]
    assert Q.layoutFunctionsOrder[names.index("Multiple Columns")] == "columns" and names is not Q.layoutNiceNamesList()


def testATextBoxFitsItsText():
    w = vanilla.Window((200, 300))
    w.message = vanilla.TextBox((10, 20, -10, 14), "A message long enough to wrap over a few lines of this box.",
                                sizeStyle="small")
    height = Q.resizeTextBoxToFitContent(textBoxElem=w.message)
    assert w.message.getPosSize() == (10, 20, -10, height) and height > 20  # two lines or more
    w.short = vanilla.TextBox((10, 20, 150, 40), "One line", sizeStyle="small")
    assert Q.resizeTextBoxToFitContent(textBoxElem=w.short) < 20
