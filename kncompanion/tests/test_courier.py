import json
import os
import threading
import time

import pytest

from kncompanion import constants, debounce, monitor
from kncompanion.courier import Courier

from .conftest import replaceAtomically, runLoopFor, runLoopUntil

PLUGIN_ID = "G com.example.glyphs ##SL##Applications##SL##Glyphs 3.app"


class Handler:
    def __init__(self, fail=False):
        self.values = []
        self.fail = fail
        self.event = threading.Event()

    def __call__(self, value):
        self.values.append((value, time.monotonic(), threading.current_thread()))
        self.event.set()
        if self.fail:
            raise KeyError("request without an action")

    def decoded(self):
        return [value for value, _, _ in self.values]


def writeAtomically(path, value):
    replaceAtomically(path, json.dumps(value))


@pytest.fixture
def sharedFiles():
    """The request file of one editor instance and the fonts-in-use file, as the controller makes them."""
    os.makedirs(constants.requestFolder(PLUGIN_ID))
    requestPath = constants.requestFilePath(PLUGIN_ID)
    for path in (requestPath, constants.fontsInUseFilePath()):
        open(path, "w").close()
    return requestPath, constants.fontsInUseFilePath()


class ImmediateTimer:
    """Runs the debounced body at once, on the calling thread."""

    def __init__(self, interval, function):
        self.function = function

    def start(self):
        self.function()

    def cancel(self):
        pass


@pytest.fixture
def immediate(monkeypatch):
    monkeypatch.setattr(debounce, "Timer", ImmediateTimer)


# End to end, over the real file monitor

def test_an_atomically_replaced_request_reaches_the_handler_once_after_the_burst(sharedFiles, freshMonitor, logged):
    requestPath, _ = sharedFiles
    notices = []
    freshMonitor().addMonitor(requestPath, lambda old, new, modified: notices.append(time.monotonic()))
    handler = Handler()
    courier = Courier(handler)
    courier.addMonitorsFor([requestPath])

    for index in range(3):
        writeAtomically(requestPath, {"id": "REQUEST-%d" % index, "time": "2024-01-01-00-00-0%d" % index,
                                      "action": {"exportInstance": {"format": "otf", "name": "Caf\u00e9"}}})
    assert runLoopUntil(lambda: handler.values)
    runLoopFor(0.6)

    assert handler.decoded() == [{"id": "REQUEST-2", "time": "2024-01-01-00-00-02",
                                  "action": {"exportInstance": {"format": "otf", "name": "Caf\u00e9"}}}]
    _, handledAt, thread = handler.values[0]
    assert handledAt - notices[-1] >= 0.1
    assert thread is not threading.current_thread()
    name = os.path.basename(requestPath)
    assert logged[0] == "Kerniva Companion: Watching '%s' for changes." % name
    assert "Kerniva Companion: Noticed a change to '%s'." % name in logged

    # Watching goes on: the next request is handled too.
    writeAtomically(requestPath, {"id": "REQUEST-3"})
    assert runLoopUntil(lambda: len(handler.values) == 2)
    assert handler.decoded()[1] == {"id": "REQUEST-3"}
    courier.removeAllMonitors()


def test_the_two_files_reach_their_own_handlers(sharedFiles, freshMonitor):
    requestPath, fontsInUsePath = sharedFiles
    requests, fontsInUse = Handler(), Handler()
    requestCourier, fontsInUseCourier = Courier(requests), Courier(fontsInUse)
    requestCourier.addMonitorsFor([requestPath])
    fontsInUseCourier.addMonitorsFor([fontsInUsePath])

    writeAtomically(requestPath, {"id": "A"})
    writeAtomically(fontsInUsePath, {"troubleshootFontPrep": True})
    assert runLoopUntil(lambda: requests.values and fontsInUse.values)
    runLoopFor(0.3)
    assert requests.decoded() == [{"id": "A"}]
    assert fontsInUse.decoded()[-1] == {"troubleshootFontPrep": True}
    assert all(value == {"troubleshootFontPrep": True} for value in fontsInUse.decoded())

    requestCourier.removeAllMonitors()
    fontsInUseCourier.removeAllMonitors()
    assert monitor.getMonitor().directories == {} and monitor.getMonitor().eventStreamRef is None


def test_a_renamed_file_is_read_at_its_new_name_and_a_deleted_one_is_gone(sharedFiles, freshMonitor, logged):
    requestPath, _ = sharedFiles
    handler = Handler()
    courier = Courier(handler)
    courier.addMonitorsFor([requestPath])

    with open(requestPath, "w") as handle:
        handle.write('{"id": "RENAMED"}')
    newPath = os.path.join(os.path.dirname(requestPath), "renamed.json")
    os.rename(requestPath, newPath)
    assert runLoopUntil(lambda: handler.values)
    assert handler.decoded() == [{"id": "RENAMED"}]
    assert "Kerniva Companion: Noticed a change to 'renamed.json'." in logged

    del logged[:]
    os.remove(newPath)
    assert runLoopUntil(lambda: "Kerniva Companion: ...but it was empty, so there's nothing to do." in logged)
    assert logged[0] == "Kerniva Companion: Noticed a change to 'renamed.json'."
    assert logged[1] == "Kerniva Companion: Error while reading:"
    assert len(handler.values) == 1


# What a change leads to

@pytest.mark.parametrize("content, handled, lastLog", [
    ("", [], "...but it was empty, so there's nothing to do."),
    ("null", [], "...but its contents couldn't be decoded, so there's nothing to do."),
    ("  \n ", [], "...but its contents couldn't be decoded, so there's nothing to do."),
    ("{not json", [], "...but its contents couldn't be decoded, so there's nothing to do."),
    ("[1, 2]", [[1, 2]], "Noticed a change to 'request.json'."),
    ("3", [3], "Noticed a change to 'request.json'."),
    ("false", [False], "Noticed a change to 'request.json'."),
])
def test_file_contents(tmp_path, immediate, logged, content, handled, lastLog):
    path = tmp_path / "request.json"
    path.write_text(content)
    handler = Handler()
    assert Courier(handler)._fileChanged(str(path), str(path), True) is None
    assert handler.decoded() == handled
    assert logged[0] == "Kerniva Companion: Noticed a change to 'request.json'."
    assert logged[-1] == "Kerniva Companion: " + lastLog


def test_the_new_path_is_read_and_a_missing_one_falls_back_to_the_old(tmp_path, immediate, logged):
    (tmp_path / "new.json").write_text('{"where": "new"}')
    (tmp_path / "old.json").write_text('{"where": "old"}')
    handler = Handler()
    courier = Courier(handler)
    courier._fileChanged(str(tmp_path / "old.json"), str(tmp_path / "new.json"), False)
    courier._fileChanged(str(tmp_path / "old.json"), None, False)
    assert handler.decoded() == [{"where": "new"}, {"where": "old"}]
    assert logged == ["Kerniva Companion: Noticed a change to 'new.json'.",
                      "Kerniva Companion: Noticed a change to 'old.json'."]


def test_a_failing_handler_is_reported_and_the_next_change_handled(tmp_path, immediate, logged):
    path = tmp_path / "request.json"
    path.write_text('{"id": 1}')
    handler = Handler(fail=True)
    courier = Courier(handler)
    courier._fileChanged(str(path), str(path), True)
    report = logged[-1]
    assert report.startswith("Kerniva Companion: Kerniva: Some issue handling a request:\nTraceback")
    assert report.endswith("KeyError: 'request without an action'\n")

    handler.fail = False
    courier._fileChanged(str(path), str(path), True)
    assert handler.decoded() == [{"id": 1}, {"id": 1}]


def test_debounced_changes_of_two_files_read_only_the_last(tmp_path, monkeypatch):
    timers = []

    class HeldTimer(ImmediateTimer):
        def start(self):
            timers.append(self)

        def cancel(self):
            self.function = lambda: None

    monkeypatch.setattr(debounce, "Timer", HeldTimer)
    (tmp_path / "a.json").write_text('"a"')
    (tmp_path / "b.json").write_text('"b"')
    handler = Handler()
    courier = Courier(handler)
    courier._fileChanged(str(tmp_path / "a.json"), str(tmp_path / "a.json"), True)
    courier._fileChanged(str(tmp_path / "b.json"), str(tmp_path / "b.json"), True)
    for timer in timers:
        timer.function()
    assert handler.decoded() == ["b"]


# Registering

def test_add_monitors_for(tmp_path, freshMonitor, logged):
    path = str(tmp_path / "later.json")
    courier = Courier(Handler())
    courier.addMonitorsFor([path])
    assert courier.monitoredFilePaths == set()
    assert logged == ["Kerniva Companion: Can't watch 'later.json' \u2014 it doesn't exist."]

    open(path, "w").close()
    courier.addMonitorsFor([path, path])
    courier.addMonitorsFor(iter([path]))
    assert courier.monitoredFilePaths == {path}
    assert logged[1:] == ["Kerniva Companion: Watching 'later.json' for changes."]
    entry, = monitor.getMonitor().directories[str(tmp_path)].children.values()
    assert entry.callbacks == [courier._fileChanged]

    courier.removeAllMonitors()
    assert courier.monitoredFilePaths == set() and monitor.getMonitor().directories == {}
    courier.removeAllMonitors()
