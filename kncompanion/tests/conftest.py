"""Puts the platform stand-ins and the repository on the module path, and gives every test its own
home and XDG folders."""
import os
import sys
import time

import pytest

_repository = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# The project's own fonts only (DejaVu): fonts installed on the machine change nothing.
os.environ["FONTCONFIG_FILE"] = os.path.join(_repository, "tests", "fontconfig", "fonts.conf")
for _path in (os.path.join(_repository, "platform", "python"), _repository):
    if _path not in sys.path:
        sys.path.insert(0, _path)


@pytest.fixture(autouse=True)
def home(tmp_path_factory, monkeypatch):
    """A temporary home folder with the XDG folders inside it."""
    homeFolder = tmp_path_factory.mktemp("home")
    monkeypatch.setenv("HOME", str(homeFolder))
    for variable, relative in (("XDG_DATA_HOME", ".local/share"), ("XDG_CONFIG_HOME", ".config"),
                               ("XDG_STATE_HOME", ".local/state"), ("XDG_CACHE_HOME", ".cache")):
        monkeypatch.setenv(variable, str(homeFolder / relative))
    monkeypatch.delenv("KN_NSLOG_FILE", raising=False)
    return homeFolder


@pytest.fixture
def logged(monkeypatch):
    """The messages that the companion's `log` hands to NSLog, in order."""
    from kncompanion import utilities
    messages = []

    def recordingNSLog(fmt, *args):
        assert fmt == "%@"
        messages.append(args[0])

    monkeypatch.setattr(utilities, "NSLog", recordingNSLog)
    return messages


def replaceAtomically(path, text):
    """Writes `text` to a file beside `path` and renames it over `path`, as the application saves."""
    temporary = str(path) + ".tmp"
    with open(temporary, "w", encoding="utf-8") as handle:
        handle.write(text)
    os.replace(temporary, str(path))


def runLoopUntil(condition, timeout=10.0):
    """Runs the calling thread's run loop until `condition()` holds; whether it did in time."""
    from CoreFoundation import CFRunLoopRunInMode, kCFRunLoopDefaultMode, kCFRunLoopRunFinished
    deadline = time.monotonic() + timeout
    while not condition():
        remaining = deadline - time.monotonic()
        if remaining <= 0:
            return False
        if CFRunLoopRunInMode(kCFRunLoopDefaultMode, min(0.05, remaining), True) == kCFRunLoopRunFinished:
            # Nothing to run here: the awaited work happens on other threads.
            time.sleep(0.01)
    return True


def runLoopFor(seconds):
    """Runs the calling thread's run loop for `seconds`, to let anything still due arrive."""
    runLoopUntil(lambda: False, timeout=seconds)


@pytest.fixture
def freshMonitor():
    """A new shared file monitor for the test, whose event stream is retired afterwards."""
    from kncompanion import monitor
    from FSEvents import FSEventStreamInvalidate
    monitor._fileMonitor = None
    yield monitor.getMonitor
    if monitor._fileMonitor is not None and monitor._fileMonitor.eventStreamRef is not None:
        FSEventStreamInvalidate(monitor._fileMonitor.eventStreamRef)
    monitor._fileMonitor = None


_EDITORS = os.path.join(_repository, "platform", "editors")
_HOST_MODULES = ("hostshim", "workrecord", "watchlist", "savewatch", "actions", "companion")


@pytest.fixture
def editor(monkeypatch):
    """Plays one font editor in this process: `editor("glyphs")` or `editor("robofont")` makes the
    stand-in's modules importable and sets the host flags of every companion module; the editor's
    open fonts and callbacks are cleared afterwards."""
    import importlib

    for folder in ("shared", "glyphs", "robofont"):
        monkeypatch.syspath_prepend(os.path.join(_EDITORS, folder))
    import GlyphsApp
    from mojo import events, roboFont
    freshImport = "kncompanion.venue" not in sys.modules
    venue = importlib.import_module("kncompanion.venue")
    missing = object()
    venueBefore = {name: getattr(venue, name, missing) for name in ("GL", "RF", "GlyphsApp", "roboFont", "mojoEvents")}
    if not freshImport:
        importlib.reload(venue)

    def play(kind):
        glyphs, robofont = kind == "glyphs", kind == "robofont"
        venue.GL, venue.RF = glyphs, robofont
        for name in _HOST_MODULES:
            try:
                module = importlib.import_module("kncompanion." + name)
            except ModuleNotFoundError:
                continue
            monkeypatch.setattr(module, "GL", glyphs, raising=False)
            monkeypatch.setattr(module, "RF", robofont, raising=False)
            monkeypatch.setattr(module, "GlyphsApp", GlyphsApp, raising=False)
            monkeypatch.setattr(module, "roboFont", roboFont, raising=False)
            monkeypatch.setattr(module, "mojoEvents", events, raising=False)
        return GlyphsApp if glyphs else roboFont

    yield play
    for name, value in venueBefore.items():
        if value is missing:
            venue.__dict__.pop(name, None)
        else:
            setattr(venue, name, value)
    GlyphsApp.Glyphs._fonts[:] = []
    GlyphsApp.Glyphs._current = None
    GlyphsApp.Glyphs._callbacks[:] = []
    roboFont._openFonts[:] = []
    roboFont._currentFont[0] = None
    events._observers[:] = []


def _editorTestModule(name):
    import importlib.util
    moduleName = "kneditor_" + name
    module = sys.modules.get(moduleName)
    if module is None:
        spec = importlib.util.spec_from_file_location(moduleName, os.path.join(_EDITORS, "tests", name + ".py"))
        module = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(module)
        sys.modules[moduleName] = module
    return module


def editorSources():
    """The font source builders of the editor stand-ins' tests (UFOs and .glyphs files)."""
    return _editorTestModule("sources")


def editorHarness():
    """Fake editor applications and editor host processes, as the editor stand-ins' tests use them."""
    return _editorTestModule("harness")
