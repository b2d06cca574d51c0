"""The monitors of document events, fed by real notifications of the editor stand-ins."""
import threading

import pytest

from kncompanion import debounce as debounceModule

from .conftest import editorSources, runLoopFor, runLoopUntil
from .test_debounce import FakeTimer, fireAll


@pytest.fixture
def timers(monkeypatch):
    FakeTimer.made = []
    monkeypatch.setattr(debounceModule, "Timer", FakeTimer)
    return FakeTimer.made


def pending(timers):
    return [timer for timer in timers if not timer.cancelled]


def test_glyphs_burst_gives_one_refresh_with_the_last_notification(editor, tmp_path, timers):
    from kncompanion.watchlist import Watchlist
    GlyphsApp = editor("glyphs")
    refreshes = []
    watchlist = Watchlist(refreshes.append)
    watchlist.start()
    sources = editorSources()
    first = GlyphsApp.Glyphs.open(sources.makeGlyphsSource(tmp_path / "A.glyphs", familyName="A"))
    GlyphsApp.Glyphs.open(sources.makeGlyphsSource(tmp_path / "B.glyphs", familyName="B"))
    assert len(timers) == 4 and len(pending(timers)) == 1 and timers[-1].interval == 0.2
    fireAll(timers)
    assert [(n.name(), n.object().font.familyName) for n in refreshes] == [(GlyphsApp.DOCUMENTACTIVATED, "B")]
    first.save()
    fireAll(timers[4:])
    assert refreshes[-1].name() == GlyphsApp.DOCUMENTWASSAVED and len(refreshes) == 2
    watchlist.stop()
    first.close()
    assert len(timers) == 5, "no callback after stop"


def test_robofont_events_reach_the_refresh(editor, tmp_path, timers):
    from kncompanion.watchlist import Watchlist
    roboFont = editor("robofont")
    refreshes = []
    watchlist = Watchlist(refreshes.append)
    watchlist.start()
    watchlist.start()
    font = roboFont.OpenFont(editorSources().makeUFO(tmp_path / "A.ufo"))
    assert len(timers) == 4, "registered twice, each event is heard twice"
    fireAll(timers)
    assert [(info["notificationName"], info["font"].naked() is font.naked()) for info in refreshes] == [
        ("fontBecameCurrent", True)]
    watchlist.stop()
    font.close()
    assert len(timers) == 4


def test_edited_state_poll_runs_on_the_main_loop_and_stops(editor, logged, monkeypatch):
    from kncompanion import watchlist as watchlistModule
    editor("robofont")
    monkeypatch.setattr(watchlistModule, "editedStatePollInterval", 0.01)
    threads = []

    def check():
        threads.append(threading.current_thread())
        if len(threads) == 2:
            raise RuntimeError("a failing check does not end the poll")

    watchlist = watchlistModule.Watchlist(lambda info: None, check)
    watchlist.start()
    watchlist.startEditedStateTimer()
    assert logged.count("Kerniva Companion: Watching for unsaved changes.") == 1
    assert runLoopUntil(lambda: len(threads) >= 4)
    assert all(thread is threading.main_thread() for thread in threads)
    assert "Kerniva Companion: Issue checking for changes to projects' edited state." in logged
    watchlist.stop()
    countAtStop = len(threads)
    runLoopFor(0.1)
    assert len(threads) <= countAtStop + 1, "a check pending at stop fires once, then none"
    assert watchlist.pollingForEditedStateChanges is False


def test_no_poll_without_an_interface_callback(editor, logged):
    from kncompanion.watchlist import Watchlist
    editor("glyphs")
    watchlist = Watchlist(lambda info: None)
    watchlist.start()
    assert watchlist.pollingForEditedStateChanges is False and logged == []
    watchlist.stop()


def test_savewatch_in_glyphs_and_robofont(editor, tmp_path, timers):
    from kncompanion.savewatch import Savewatch
    GlyphsApp = editor("glyphs")
    heard = []
    savewatch = Savewatch(heard.append)
    savewatch.start()
    font = GlyphsApp.Glyphs.open(editorSources().makeGlyphsSource(tmp_path / "A.glyphs"))
    font.save()
    assert len(timers) == 2 and timers[-1].interval == 0.1
    fireAll(timers)
    assert [n.name() for n in heard] == [GlyphsApp.DOCUMENTWASSAVED]
    savewatch.stop()
    font.save()
    assert len(timers) == 2

    roboFont = editor("robofont")
    robofontWatch = Savewatch(heard.append)
    robofontWatch.start()
    roboFont.OpenFont(editorSources().makeUFO(tmp_path / "B.ufo")).save()
    robofontWatch.stop()
    assert len(timers) == 2
