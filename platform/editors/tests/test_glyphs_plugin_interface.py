"""What the proof engine's plug-in window asks of Glyphs: the File menu, callbacks removed per
event, and the document of a close notification."""
import pytest

from AppKit import NSMenuItem
from GlyphsApp import DOCUMENTACTIVATED, DOCUMENTDIDCLOSE, DOCUMENTOPENED, FILE_MENU, Glyphs
from vanilla import simulate

from .sources import makeGlyphsSource


@pytest.fixture
def fileMenu():
    Glyphs.menu.reset()
    yield Glyphs.menu[FILE_MENU]
    Glyphs.menu.reset()


def testPlugInItemsGoIntoTheFileMenuAndCallTheirCommand(fileMenu):
    assert fileMenu.titles() == ["New", "Open...", "Close", "Save", "Save As...", "Export..."]
    chosen = []
    for _ in range(2):      # a second start adds the items again
        fileMenu.insert(1, NSMenuItem("Open Proof...", lambda item: chosen.append(("open", item))))
        fileMenu.insert(1, NSMenuItem("New Proof", lambda item: chosen.append(("new", item))))
    assert fileMenu.titles()[:6] == ["New", "New Proof", "Open Proof...", "New Proof", "Open Proof...", "Open..."]
    assert simulate.chooseMenuItem(fileMenu, "Open Proof...")
    assert chosen == [("open", fileMenu[2])] and fileMenu[2].title() == "Open Proof..."
    with pytest.raises(KeyError):
        Glyphs.menu["NO_MENU"]


def testCallbacksAreRemovedForOneEventOrAll(tmp_path):
    heard = []

    def opened(notification):
        heard.append(("opened", notification.object().font.familyName))

    def closed(notification):
        document = notification.object().glyphsDocument
        heard.append(("closed", document.font.familyName))

    for event in (DOCUMENTOPENED, DOCUMENTACTIVATED):
        Glyphs.addCallback(opened, event)
    Glyphs.addCallback(closed, DOCUMENTDIDCLOSE)
    Glyphs.removeCallback(opened, DOCUMENTACTIVATED)
    font = Glyphs.open(makeGlyphsSource(tmp_path / "Quire.glyphs"))
    font.close()
    assert heard == [("opened", "Quire"), ("closed", "Quire")]
    Glyphs.removeCallback(closed)
    assert Glyphs._callbacks == [(opened, DOCUMENTOPENED)]
