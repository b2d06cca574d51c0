import importlib
import sys
import threading
import types

import pytest


class NakedFont:
    pass


class RFont:
    """A minimal RoboFont font wrapper: wrappers of one naked font share it."""

    def __init__(self, naked):
        self._naked = naked

    def naked(self):
        return self._naked


def fakeMojo(withEvents=True, fontClass=RFont):
    mojo = types.ModuleType("mojo")
    roboFont = types.ModuleType("mojo.roboFont")
    roboFont.RFont = fontClass
    mojo.roboFont = roboFont
    modules = {"mojo": mojo, "mojo.roboFont": roboFont}
    if withEvents:
        events = types.ModuleType("mojo.events")
        mojo.events = events
        modules["mojo.events"] = events
    return modules


def fakeGlyphs():
    return {"GlyphsApp": types.ModuleType("GlyphsApp")}


@pytest.fixture
def loadVenue(monkeypatch):
    """Imports kncompanion.venue afresh with the given editor modules importable (and no others)."""
    for name in ("GlyphsApp", "mojo"):
        monkeypatch.setitem(sys.modules, name, None)  # None makes the import fail
    for name in ("mojo.roboFont", "mojo.events"):
        monkeypatch.delitem(sys.modules, name, raising=False)

    def load(modules):
        for name, module in modules.items():
            monkeypatch.setitem(sys.modules, name, module)
        monkeypatch.delitem(sys.modules, "kncompanion.venue", raising=False)
        return importlib.import_module("kncompanion.venue")

    yield load
    sys.modules.pop("kncompanion.venue", None)


@pytest.mark.parametrize("modules, GL, RF, defined, undefined", [
    ({}, False, False, [], ["GlyphsApp", "roboFont", "mojoEvents", "_get_temp_lib"]),
    (fakeGlyphs(), True, False, ["GlyphsApp"], ["roboFont", "mojoEvents", "_get_temp_lib"]),
    (fakeMojo(), False, True, ["roboFont", "mojoEvents", "_get_temp_lib"], ["GlyphsApp"]),
    (fakeMojo(withEvents=False), False, False, ["roboFont"], ["mojoEvents", "_get_temp_lib", "GlyphsApp"]),
    (dict(fakeMojo(), **fakeGlyphs()), True, True, ["GlyphsApp", "roboFont", "mojoEvents"], []),
])
def test_host_detection(loadVenue, logged, modules, GL, RF, defined, undefined):
    venue = loadVenue(modules)
    assert (venue.GL, venue.RF) == (GL, RF)
    assert all(hasattr(venue, name) for name in defined)
    assert not any(hasattr(venue, name) for name in undefined)
    assert logged == []


def test_star_import_brings_the_flags_but_not_the_getter(loadVenue):
    loadVenue(fakeMojo())
    namespace = {}
    exec("from kncompanion.venue import *", namespace)
    assert {"GL", "RF", "roboFont", "mojoEvents", "traceback", "utilities"} <= set(namespace)
    assert not any(name.startswith("_") and name != "__builtins__" for name in namespace)


def test_robofont_fonts_share_one_temporary_dictionary(loadVenue):
    class Font(RFont):
        pass

    loadVenue(fakeMojo(fontClass=Font))
    naked = NakedFont()
    first, second = Font(naked), Font(naked)
    first.knTempData["key"] = "value"
    assert second.knTempData is first.knTempData
    assert naked.knTempData == {"key": "value"}
    assert Font(NakedFont()).knTempData == {}

    naked.knTempData = None
    assert first.knTempData == {}
    with pytest.raises(AttributeError):
        first.knTempData = {}


def test_first_reads_from_many_threads_make_one_dictionary(loadVenue):
    class Font(RFont):
        pass

    class SlowNaked:
        """Leaves time between the first look and the store."""

        def __getattr__(self, name):
            threading.Event().wait(0.001)
            raise AttributeError(name)

    loadVenue(fakeMojo(fontClass=Font))
    naked = SlowNaked()
    seen = []
    threads = [threading.Thread(target=lambda: seen.append(Font(naked).knTempData)) for _ in range(8)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join(10)
    assert len(seen) == 8 and all(value is seen[0] for value in seen)


def test_a_font_class_that_takes_no_property_is_logged(loadVenue, logged):
    venue = loadVenue(fakeMojo(fontClass=object))
    assert venue.RF is True
    assert logged[0] == "Kerniva Companion: Issue setting up temp data."
    assert logged[1].startswith("Kerniva Companion: Traceback")
