"""The plug-in window's font and instance choosers, its PDF folder row and reveal commands, and the
designer name window, inside the editor fakes."""
import os
import shutil
import subprocess
import sys

import pytest

import editorfakes as E
from vanilla import simulate
from vanilla.vanillaBase import application

from quillet import quillet as Q
from quillet import reveal
from quillet.designername import askDesignerNameUI
from quillet.pluginwindow import QuilletWindow
from test_plugin_window import Host, freshToolkit, host, threeSections  # noqa: F401 - fixtures are used by name

OPEN_FONT_IDS = "temp.openFontIDs"


@pytest.fixture
def robofont(monkeypatch):
    return Host(monkeypatch, "robofont")


@pytest.fixture
def glyphs(monkeypatch):
    return Host(monkeypatch, "glyphs")


class GlyphsDocument:
    def __init__(self, font):
        self.font = font
        self.glyphsDocument = self


class GlyphsNotification:
    """A Glyphs document notification: calling `object` gives the document."""

    def __init__(self, font):
        self._document = GlyphsDocument(font)

    def object(self):
        return self._document


def makeFont(host, family=None, style=None, instances=()):
    if host.name == "glyphs":
        return E.GlyphsFont(instances=[E.GlyphsInstance(name) for name in instances], familyName=family)
    font = E.RoboFontFont()
    font.info.familyName, font.info.styleName = family, style
    return font


def editorFonts(host):
    return host.application.fonts if host.name == "glyphs" else host.module.fonts


def openInEditor(window, host, font):
    editorFonts(host).append(font)
    window.fontDocumentOpened(GlyphsNotification(font) if host.name == "glyphs" else {"font": font.wrapper()})


def closeInEditor(window, host, font):
    editorFonts(host).remove(font)
    window.fontDocumentClosed(GlyphsNotification(font) if host.name == "glyphs" else {"font": font.wrapper()})


def windowOn(host, fonts):
    editorFonts(host)[:] = fonts
    return QuilletWindow(proofData=threeSections())


def fontRow(window):
    row = window.w.groupChooseFont
    return row.dropdownFont.getItems(), row.dropdownFont.get(), row.dropdownFont.isEnabled()


def thisFont(window):
    return Q.getTempData(window.proofData, "thisFont")


# ---------------------------------------------------------------------------------------------------
# Display names

@pytest.mark.parametrize("hostName, names, expected", [
    ("glyphs", [("Sans", None), ("Sans", None), ("", None)], ["Sans", "Sans (2)", "Untitled Font"]),
    ("glyphs", [(None, None), (None, None)], ["Untitled Font", "Untitled Font (2)"]),
    ("glyphs", [("Sans", None), ("Sans", None), ("Sans (2)", None)], ["Sans", "Sans (2)", "Sans (2)"]),
    ("glyphs", [("Sans", None)] * 3, ["Sans", "Sans (2)", "Sans (3)"]),
    ("robofont", [("Sans", "Bold"), ("Sans", "Bold"), ("Sans", ""), (None, "Italic")],
     ["Sans (Bold)", "Sans (Bold) (2)", "Sans", "Untitled Font (Italic)"]),
])
def testDisplayNamesAreNumberedInListOrder(monkeypatch, hostName, names, expected):
    host = Host(monkeypatch, hostName)
    window = windowOn(host, [makeFont(host, family, style) for family, style in names])
    assert fontRow(window) == (expected, 0, True)
    assert window.w.buttonNewPDF.isEnabled() and thisFont(window) == editorFonts(host)[0]


# ---------------------------------------------------------------------------------------------------
# Notifications

def testAFontOpenedTwiceIsListedOnce(host):
    window = windowOn(host, [makeFont(host, "Sans")])
    second = makeFont(host, "Serif")
    openInEditor(window, host, second)
    # A second window's handler, or a repeated notification, finds the font registered.
    window.fontDocumentOpened(GlyphsNotification(second) if host.name == "glyphs" else {"font": second.wrapper()})
    assert len(Q.getUserDefault(OPEN_FONT_IDS)) == 2
    assert fontRow(window) == (["Sans", "Serif"], 0, True)


def testClosingTheProofedFontProofsTheFirstListedOne(host):
    fonts = [makeFont(host, "Sans", instances=["Light", "Bold"]), makeFont(host, "Serif", instances=["Regular"])]
    window = windowOn(host, fonts)
    simulate.select(window.w.groupChooseFont.dropdownFont, 1)
    assert thisFont(window) == fonts[1]
    closeInEditor(window, host, fonts[1])
    assert fontRow(window) == (["Sans"], 0, True) and thisFont(window) == fonts[0]
    if host.name == "glyphs":
        assert window.w.groupChooseFont.dropdownInstance.getItems() == ["Light", "Bold"]


def testClosingTheLastFontLeavesTheInstanceChooserAsItWas(host):
    font = makeFont(host, "Sans", instances=["Light", "Bold"])
    window = windowOn(host, [font])
    instanceChooser = window.w.groupChooseFont.dropdownInstance
    before = (instanceChooser.getItems(), instanceChooser.get(), instanceChooser.isEnabled(), instanceChooser.isShown())
    closeInEditor(window, host, font)
    assert fontRow(window) == (["Open a font"], 0, False) and not window.w.buttonNewPDF.isEnabled()
    assert (instanceChooser.getItems(), instanceChooser.get(), instanceChooser.isEnabled(), instanceChooser.isShown()) == before
    assert Q.getUserDefault(OPEN_FONT_IDS) == []


def testAGlyphsFontThatCannotBeReadOnClosingRebuildsTheList(glyphs):
    fonts = [makeFont(glyphs, "Sans"), makeFont(glyphs, "Serif")]
    window = windowOn(glyphs, fonts)
    oldIDs = Q.getUserDefault(OPEN_FONT_IDS)
    editorFonts(glyphs).pop()
    window.fontDocumentClosed(object())
    newIDs = Q.getUserDefault(OPEN_FONT_IDS)
    assert len(newIDs) == 1 and newIDs[0] != oldIDs[0] and fontRow(window) == (["Sans"], 0, True)


# ---------------------------------------------------------------------------------------------------
# The instance chooser

@pytest.mark.parametrize("instances, stored, expected", [
    (["Light", "Bold"], 5, (["Light", "Bold"], 0, True)),
    (["Light", "Bold"], None, (["Light", "Bold"], 0, True)),
    (["Light", "Bold"], 1, (["Light", "Bold"], 1, True)),
    ([], 3, (["\u2014"], 0, False)),
])
def testTheInstanceChooserKeepsUseInstanceInRange(glyphs, instances, stored, expected):
    window = windowOn(glyphs, [makeFont(glyphs, "Sans", instances=instances)])
    Q.setTempData(window.proofData, "useInstance", stored)
    window.refreshInstanceChooser()
    chooser = window.w.groupChooseFont.dropdownInstance
    assert (chooser.getItems(), chooser.get(), chooser.isEnabled()) == expected
    assert Q.getTempData(window.proofData, "useInstance") == expected[1]
    if instances:
        simulate.select(chooser, len(instances) - 1)
        assert Q.getTempData(window.proofData, "useInstance") == len(instances) - 1


def testRoboFontHidesTheInstanceChooserAndWidensTheFontChooser(robofont):
    window = windowOn(robofont, [makeFont(robofont, "Sans", "Bold")])
    row = window.w.groupChooseFont
    assert not row.dropdownInstance.isShown() and row.dropdownFont.getPosSize() == (32, 0, -3, 17)
    window.refreshInstanceChooser()
    assert row.dropdownFont.getPosSize() == (32, 0, -3, 17)
    assert "useInstance" not in (window.proofData.get("temp") or {})


# ---------------------------------------------------------------------------------------------------
# Picks

def testAPickWhileTheCountsDisagreeIsCarriedOut(host, capsys):
    fonts = [makeFont(host, "Sans"), makeFont(host, "Serif")]
    window = windowOn(host, fonts)
    editorFonts(host).append(makeFont(host, "Mono"))  # opened without a notification
    capsys.readouterr()
    simulate.select(window.w.groupChooseFont.dropdownFont, 1)
    assert capsys.readouterr().out == ("Could not confidently determine the number of open fonts.\n\tFont editor: 3 open "
                                       "fonts\n\tList of IDs: 2 open fonts\n\tChose: Serif\nRefreshing list of open fonts...\n")
    assert thisFont(window) == fonts[1]


def testAFailedLookupRebuildsTheListAndKeepsTheFont(host, capsys):
    fonts = [makeFont(host, "Sans"), makeFont(host, "Serif")]
    window = windowOn(host, fonts)
    Q.setUserDefault(OPEN_FONT_IDS, Q.getUserDefault(OPEN_FONT_IDS)[:1])
    window.w.groupChooseFont.dropdownFont.setItems(["Sans", "Serif"])
    capsys.readouterr()
    application.keyWindow = None
    simulate.select(window.w.groupChooseFont.dropdownFont, 1)
    out = capsys.readouterr().out
    assert "Something went wrong when switching the proof's font.\n\tWill rebuild the list of open font IDs.\n\t" in out
    assert len(Q.getUserDefault(OPEN_FONT_IDS)) == 2 and thisFont(window) == fonts[0] and window.w.isKey()


def testIdentifiersOfClosedFontsAreDroppedSoItemsMatchIdentifiers(host):
    fonts = [makeFont(host, "Sans"), makeFont(host, "Serif"), makeFont(host, "Mono")]
    window = windowOn(host, fonts)
    stale = Q.getUserDefault(OPEN_FONT_IDS)[0]
    editorFonts(host).remove(fonts[0])  # closed without a notification
    window.activeFontDocumentChanged()
    assert stale not in Q.getUserDefault(OPEN_FONT_IDS) and len(Q.getUserDefault(OPEN_FONT_IDS)) == 2
    assert fontRow(window) == (["Serif", "Mono"], 0, True)
    simulate.select(window.w.groupChooseFont.dropdownFont, 1)
    assert thisFont(window) == fonts[2]


# ---------------------------------------------------------------------------------------------------
# The folder row, the PDF run and the reveal commands

@pytest.fixture
def launches(monkeypatch):
    """The child processes the reveal starts, with no session bus."""
    calls = []
    monkeypatch.delenv("DBUS_SESSION_BUS_ADDRESS", raising=False)
    monkeypatch.setattr(reveal.subprocess, "run", lambda arguments, **options: calls.append((arguments, options)))
    return calls


@pytest.mark.parametrize("chosen, stored", [("proofs/out", "~/proofs/out"), ("", "~"), ("/tmp", "/tmp")])
def testChoosingAFolderStoresItHomeRelative(host, tmp_path, chosen, stored):
    (tmp_path / "proofs" / "out").mkdir(parents=True)
    window = windowOn(host, [makeFont(host, "Sans")])
    folderRow = window.w.groupSaveFolder
    assert not folderRow.isShown()
    Q.setProofSetting(window.proofData, "exportedFilesProofFolder", "~/proofs")
    window.refreshProofFolderUI()
    assert folderRow.isShown() and folderRow.pathControl.getPath() == str(tmp_path / "proofs")
    path = str(tmp_path / chosen) if not chosen.startswith("/") else chosen
    simulate.select(folderRow.pathControl, path.rstrip("/"))
    assert Q.getProofSetting(window.proofData, "exportedFilesProofFolder") == stored
    assert folderRow.isShown() and folderRow.pathControl.getPath() == os.path.expanduser(stored)
    assert Q.getProofUnsavedChangesStatus(window.proofData) is True


def testAFolderRowWithoutAClickedItemStoresNothing(host):
    window = windowOn(host, [makeFont(host, "Sans")])
    window.changedFolderPathControl(window.w.groupSaveFolder.pathControl)
    assert Q.getProofSetting(window.proofData, "exportedFilesProofFolder") is None
    assert not window.w.groupSaveFolder.isShown()


def testAStoredFolderThatIsGoneLeavesTheRowHidden(host):
    proofData = threeSections()
    Q.setProofSetting(proofData, "exportedFilesProofFolder", "~/gone")
    window = QuilletWindow(proofData=proofData)
    assert not window.w.groupSaveFolder.isShown()


def testThePDFRunShowsAFolderChosenDuringIt(host, tmp_path, monkeypatch):
    (tmp_path / "chosen").mkdir()
    window = windowOn(host, [makeFont(host, "Sans")])
    order = []

    def makeProof(proofData):
        order.append("generate")
        Q.setProofSetting(proofData, "exportedFilesProofFolder", "~/chosen")

    monkeypatch.setattr(Q, "makeProof", makeProof)
    monkeypatch.setattr(window, "refreshInstanceChooser", lambda: order.append("instances"))
    simulate.click(window.w.buttonNewPDF)
    assert order == ["generate", "instances"] and window.w.groupSaveFolder.isShown()
    assert window.w.groupSaveFolder.pathControl.getPath() == str(tmp_path / "chosen")


@pytest.mark.parametrize("record, existing, revealed", [
    (["one.pdf"], ["one.pdf"], "one.pdf"),
    (["one.pdf", "two.pdf"], ["two.pdf"], "two.pdf"),
    (["one.pdf"], [], None),
    ("one.pdf", ["one.pdf"], None),  # not a list
])
def testTheRevealShowsTheFirstRecordedPDFLeft(host, tmp_path, launches, record, existing, revealed):
    for name in existing:
        (tmp_path / name).write_bytes(b"%PDF-1.4")
    recorded = [str(tmp_path / name) for name in record] if isinstance(record, list) else str(tmp_path / record)
    proofData = threeSections()
    proofData["info"]["lastExportedFiles"] = recorded
    window = QuilletWindow(proofData=proofData)
    button = window.w.buttonRevealInFinder
    button.enable(True)
    application.keyWindow = None
    window.revealInFinder(button)
    assert window.w.isKey()
    if revealed:
        assert [arguments for arguments, options in launches] == [["gio", "open", str(tmp_path)]]
        assert launches[0][1]["timeout"] == reveal.TIMEOUT_SECONDS and not launches[0][1].get("shell")
        assert window.proofData["info"]["lastExportedFiles"] == recorded and button.isEnabled()
        assert host.dialogs.messages == []
    else:
        assert launches == [] and not button.isEnabled() and window.proofData["info"]["lastExportedFiles"] is None
        (dialog,), = [host.dialogs.messages]
        shown = "\n".join(str(part) for part in dialog)
        assert "Oops! There is no file there." in shown
        assert ("There does not appear to be a PDF in this location (anymore). It is possible that the file was moved, "
                "renamed, deleted, or that the PDF was not successfully generated.\n\nTry generating the proof again.") in shown


def testTheSavedFilesMenuItem(host, tmp_path, launches, capsys):
    window = windowOn(host, [makeFont(host, "Sans")])
    menu = window.w.boxFileUI.buttonFileSave.getMenu()
    item = menu.itemAtIndex_(window.goToProofFileMenuItemIndex)
    assert simulate.chooseMenuItem(menu, "Go to Saved File")
    assert item.isHidden() and launches == []
    window.goToSavedProofFile()
    assert capsys.readouterr().out == "could not disable the menu item\n"
    saved = tmp_path / "My Proof.proof"
    saved.write_text("{}", encoding="utf-8")
    Q.setTempData(window.proofData, "proofFilePath", "~/My Proof.proof")
    window.goToSavedProofFile(item)
    assert [arguments for arguments, options in launches] == [["gio", "open", str(tmp_path)]]


def testTheRevealAsksTheFileManagerOnTheSessionBusFirst(monkeypatch, tmp_path):
    calls = []
    monkeypatch.setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=%s" % (tmp_path / "no-bus"))
    monkeypatch.setattr(reveal.subprocess, "run", lambda arguments, **options: calls.append(arguments))
    target = tmp_path / "a b;$(x).pdf"
    target.write_bytes(b"%PDF")
    reveal.revealFile(str(target))
    # No bus answers at that address: the folder is opened instead, as one argument.
    assert calls == [["gio", "open", str(tmp_path)]]


@pytest.mark.skipif(shutil.which("dbus-run-session") is None, reason="no dbus-run-session")
def testTheRevealCallsShowItemsOfTheFileManagerOnTheSessionBus(tmp_path):
    target = tmp_path / "Font Proof.pdf"
    target.write_bytes(b"%PDF")
    record = tmp_path / "shown.txt"
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures", "file_manager_on_bus.py")
    environment = dict(os.environ, PYTHONPATH=os.path.dirname(os.path.dirname(reveal.__file__)))
    result = subprocess.run(["dbus-run-session", "--", sys.executable, script, str(record), str(target)], env=environment,
                            capture_output=True, text=True, timeout=60)
    assert result.returncode == 0, result.stderr
    assert record.read_text(encoding="utf-8") == target.as_uri()


# ---------------------------------------------------------------------------------------------------
# The designer name window

def testTheDesignerNameWindow(host):
    font = makeFont(host, "Sans")
    editorFonts(host)[:] = [font]
    proofData = threeSections()
    Q.setTempData(proofData, "thisFont", font)
    events = []
    window = askDesignerNameUI(proofData, lambda **params: events.append(("callback", params, window.w.isVisible())))
    w = window.w
    assert w.isVisible() and not w.isClosable() and not w.isMiniaturizable() and w.getPosSize()[2:] == (380, 154)
    assert w.getDefaultButton() is w.buttonSubmit and not w.buttonSubmit.isEnabled()
    assert [w.title.get(), w.editText.getPlaceholder(), w.buttonSubmit.getTitle(), w.buttonCancel.getTitle()] == [
        "Please type your full name, for the proof header.", "Designer Name", "Continue", "Cancel"]
    for text, enabled, stored in (("   ", False, ""), ("  Ada Lovelace ", True, "Ada Lovelace"), ("", False, "")):
        simulate.typeText(w.editText, text)
        assert (w.buttonSubmit.isEnabled(), window.designerName) == (enabled, stored)
    simulate.typeText(w.editText, " Grace Hopper")
    simulate.click(w.buttonSubmit)
    designer = font.designer if host.name == "glyphs" else font.info.openTypeNameDesigner
    assert designer == "Grace Hopper" and events == [("callback", {}, False)]


def testTheDesignerNameWindowPassesItsParametersAndCancelWritesNothing(glyphs):
    font = makeFont(glyphs, "Sans")
    proofData = threeSections()
    Q.setTempData(proofData, "thisFont", font)
    events = []
    window = askDesignerNameUI(proofData, lambda **params: events.append(params), callbackParams={"a": 1, "b": "two"})
    simulate.typeText(window.w.editText, "Ada")
    simulate.click(window.w.buttonSubmit)
    assert events == [{"a": 1, "b": "two"}]
    other = askDesignerNameUI(proofData, lambda **params: events.append(params))
    simulate.typeText(other.w.editText, "Somebody Else")
    simulate.click(other.w.buttonCancel)
    assert not other.w.isVisible() and font.designer == "Ada" and len(events) == 1
