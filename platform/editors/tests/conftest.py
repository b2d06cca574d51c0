"""Puts the platform stand-ins, RoboFont's `mojo` and Glyphs' `GlyphsApp` on the module path, gives
every test its own home and XDG folders, and starts editor hosts."""
import os
import sys

import pytest

from .harness import EDITORS, HOST, HostProcess, makeFakeEditor, makePluginBundle  # noqa: F401

REPOSITORY = os.path.dirname(os.path.dirname(EDITORS))
# The project's own fonts only (DejaVu): fonts installed on the machine change nothing.
os.environ["FONTCONFIG_FILE"] = os.path.join(REPOSITORY, "tests", "fontconfig", "fonts.conf")

for _path in (os.path.join(REPOSITORY, "platform", "python"), os.path.join(EDITORS, "shared"),
              os.path.join(EDITORS, "robofont"), os.path.join(EDITORS, "glyphs")):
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
    monkeypatch.delenv("KN_MAIN_BUNDLE", raising=False)
    return homeFolder


@pytest.fixture(autouse=True)
def freshEditors():
    """No font open and no observer or callback left from another test."""
    yield
    if "GlyphsApp" in sys.modules:
        import GlyphsApp
        GlyphsApp.Glyphs._fonts[:] = []
        GlyphsApp.Glyphs._current = None
        GlyphsApp.Glyphs._callbacks[:] = []
        GlyphsApp._answers[:] = []
    if "mojo.roboFont" in sys.modules:
        from mojo import events, roboFont, UI
        roboFont._openFonts[:] = []
        roboFont._currentFont[0] = None
        events._observers[:] = []
        UI._answers[:] = []


@pytest.fixture
def hosts():
    """Starts editor hosts and ends whichever are still running after the test."""
    started = []

    def start(app, *arguments, **options):
        host = HostProcess(app, *arguments, **options)
        started.append(host)
        return host

    yield start
    for host in started:
        host.kill()
