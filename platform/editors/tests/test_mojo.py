"""RoboFont's `mojo` over fontParts and defcon, in a plain interpreter."""
import os

import pytest
from fontTools.ttLib import TTFont

from mojo import UI, events, extensions, roboFont
from mojo.roboFont import AllFonts, CurrentFont, NewFont, OpenFont, RFont

from .sources import makeUFO

EVENTS = ("newFontDidOpen", "fontDidOpen", "fontBecameCurrent", "fontDidSave", "fontDidClose")


class Recorder(object):
    def __init__(self):
        self.seen = []

    def received(self, info):
        self.seen.append((info["notificationName"], info["font"].info.familyName))


@pytest.fixture
def recorder():
    recorder = Recorder()
    for event in EVENTS:
        events.addObserver(recorder, "received", event)
    return recorder


def test_wrappers_share_one_naked_font(tmp_path):
    first = OpenFont(makeUFO(tmp_path / "A.ufo"))
    second = NewFont(familyName="B")
    wrappers = AllFonts()
    assert [font.info.familyName for font in wrappers] == ["A", "B"]
    again = AllFonts()
    assert wrappers[0] is not again[0]
    assert again[0].naked() is wrappers[0].naked() is first.naked()
    wrappers[0].naked().knTempData = {"k": 1}
    assert again[0].naked().knTempData == {"k": 1}
    assert CurrentFont().naked() is second.naked()
    assert OpenFont(tmp_path / "A.ufo").naked() is first.naked(), "an open font is not opened twice"
    assert CurrentFont().naked() is first.naked()


def test_fonts_without_interface_are_not_listed(tmp_path):
    OpenFont(makeUFO(tmp_path / "A.ufo"), showInterface=False)
    NewFont(showInterface=False)
    assert AllFonts() == [] and CurrentFont() is None


def test_event_order(tmp_path, recorder):
    font = OpenFont(makeUFO(tmp_path / "A.ufo"))
    new = NewFont(familyName="N")
    new.save(str(tmp_path / "N.ufo"))
    roboFont.setCurrentFont(font)
    new.close()
    font.copy().save(str(tmp_path / "copy.ufo"))  # a copy is no open font: no event
    assert recorder.seen == [
        ("fontDidOpen", "A"), ("fontBecameCurrent", "A"),
        ("newFontDidOpen", "N"), ("fontBecameCurrent", "N"),
        ("fontDidSave", "N"),
        ("fontBecameCurrent", "A"),
        ("fontDidClose", "N"),
    ]
    events.removeObserver(recorder, "fontDidClose")
    font.close()
    assert len(recorder.seen) == 7, "no observer of fontDidClose is left"
    assert AllFonts() == []


def test_info_fields_read_and_set(tmp_path):
    font = OpenFont(makeUFO(tmp_path / "A.ufo", openTypeNameDesigner="Ann"))
    assert font.info.openTypeNameDesigner == "Ann"
    font.info.openTypeNameDesigner = "Bo"
    font.save()
    assert OpenFont(tmp_path / "A.ufo", showInterface=False).info.openTypeNameDesigner == "Bo"
    assert font.info.unitsPerEm == 1000 and font.path == str(tmp_path / "A.ufo")


def test_document_edited_from_edit_to_save(tmp_path):
    font = OpenFont(makeUFO(tmp_path / "A.ufo"))
    assert font.document().isDocumentEdited() is False
    font["a"].contours[0].moveBy((10, 0))
    assert font.document().isDocumentEdited() is True
    font.save()
    assert font.document().isDocumentEdited() is False
    new = NewFont()
    assert new.path is None and new.document().isDocumentEdited() is True
    new.save(str(tmp_path / "N.ufo"))
    assert new.document().isDocumentEdited() is False


def test_font_changed_is_posted_for_edits_not_for_saves(tmp_path):
    font = OpenFont(makeUFO(tmp_path / "A.ufo"))
    counts = []

    class Watcher(object):
        def fontChanged(self, notification):
            counts.append(notification.object)

    watcher = Watcher()
    naked = font.naked()
    assert not naked.hasObserver(watcher, "Font.Changed")
    naked.addObserver(watcher, "fontChanged", "Font.Changed")
    assert naked.hasObserver(watcher, "Font.Changed")
    font.save()
    assert counts == []
    font["b"].contours[0].moveBy((0, 5))
    assert counts and all(posted is naked for posted in counts)


@pytest.mark.parametrize("format, tag", [("otf", "CFF "), ("ttf", "glyf")])
def test_generate_compiles_by_format(tmp_path, format, tag):
    font = OpenFont(makeUFO(tmp_path / "A.ufo", glyphCount=4, width=432))
    path = tmp_path / ("out." + format)
    assert font.generate(path=str(path), format=format, decompose=True, checkOutlines=True,
                         releaseMode=False) is None
    binary = TTFont(str(path))
    assert tag in binary
    assert binary["hmtx"]["b"][0] == 432
    assert binary["name"].getDebugName(1) == "A"
    assert sorted(os.listdir(tmp_path)) == ["A.ufo", path.name]


def test_generate_decomposes_components_into_truetype(tmp_path):
    font = OpenFont(makeUFO(tmp_path / "A.ufo"))
    font.newGlyph("ab").appendComponent("a")
    font.generate(path=str(tmp_path / "d.ttf"), format="ttf")
    font.generate(path=str(tmp_path / "k.ttf"), format="ttf", decompose=False)
    assert not TTFont(str(tmp_path / "d.ttf"))["glyf"]["ab"].isComposite()
    assert TTFont(str(tmp_path / "k.ttf"))["glyf"]["ab"].isComposite()


@pytest.mark.parametrize("format", ["pfa", "OTF", "ufo", ""])
def test_generate_refuses_other_formats(tmp_path, format):
    font = OpenFont(makeUFO(tmp_path / "A.ufo"))
    assert font.generate(path=str(tmp_path / "out"), format=format) == "Unsupported format: %s" % format
    assert os.listdir(tmp_path) == ["A.ufo"]


def test_failed_compile_reports_and_leaves_no_file(tmp_path):
    font = OpenFont(makeUFO(tmp_path / "A.ufo"))
    font.features.text = "feature liga { sub a by nothere; } liga;"
    (tmp_path / "old.otf").write_bytes(b"old")
    report = font.generate(path=str(tmp_path / "out.otf"), format="otf")
    assert isinstance(report, str) and "nothere" in report
    assert font.generate(path=str(tmp_path / "old.otf"), format="otf")
    assert sorted(os.listdir(tmp_path)) == ["A.ufo", "old.otf"]
    assert (tmp_path / "old.otf").read_bytes() == b"old"


def _breakGlif(ufo, name, outline):
    path = os.path.join(ufo, "glyphs", name + ".glif")
    with open(path, encoding="utf-8") as handle:
        text = handle.read()
    start, end = text.index("<outline>"), text.index("</outline>") + len("</outline>")
    with open(path, "w", encoding="utf-8") as handle:
        handle.write(text[:start] + outline + text[end:])
    return path


@pytest.mark.parametrize("broken, report", [
    ({"b": "<outline><contour>"},
     "the glyph \u201cb\u201d cannot be read: its file {glif} is not well-formed XML (line 6, column 9)"),
    ({"b": "<outline><contour><point x='a' y='0'/></contour></outline>"},
     "the glyph \u201cb\u201d cannot be read: its file {glif}: Could not convert a to an int or float."),
    ({"a": "<outline><component base='a'/></outline>"}, "the glyph \u201ca\u201d uses itself as a component"),
    ({"a": "<outline><component base='c'/></outline>", "b": "<outline><component base='a'/></outline>",
      "c": "<outline><component base='b'/></outline>"},
     "the glyph \u201ca\u201d uses itself as a component, through \u201cc\u201d, \u201cb\u201d"),
    # Two glyphs sharing a base, and a component whose base is missing, are no loop.
    ({"a": "<outline><component base='c'/><component base='gone'/></outline>",
      "b": "<outline><component base='c'/><component base='a'/></outline>"}, None),
])
def test_a_bad_source_is_reported_by_glyph_and_file(tmp_path, broken, report):
    ufo = makeUFO(tmp_path / "A.ufo")
    glif = [_breakGlif(ufo, name, outline) for name, outline in broken.items()][-1]
    font = OpenFont(ufo)
    out = tmp_path / "out"
    out.mkdir()
    answer = font.generate(path=str(out / "A.otf"), format="otf")
    if report is None:
        assert answer is None and roboFont.sourceProblem(font.naked()) is None
        return
    expected = "The font cannot be generated: " + report.format(glif=glif)
    assert answer == expected.rstrip(".") + "."
    assert os.listdir(str(out)) == []


def test_copy_is_independent_and_unlisted(tmp_path):
    font = OpenFont(makeUFO(tmp_path / "A.ufo"))
    copy = font.copy()
    assert isinstance(copy, RFont) and copy.naked() is not font.naked()
    copy.info.familyName = "Other"
    assert font.info.familyName == "A" and len(AllFonts()) == 1


def test_dialogs_outside_the_host(capsys):
    UI.Message("Exported.", title="Kerniva", informativeText="3 fonts")
    assert capsys.readouterr().out == "Kerniva \u2014 Exported. \u2014 3 fonts\n"
    UI._answers.extend(["/tmp/x", ["/a", "/b"]])
    assert UI.GetFolder(message="Choose") == "/tmp/x"
    assert UI.GetFolder(allowsMultipleSelection=True) == ["/a", "/b"]
    assert UI.GetFolder() is None


def test_extension_defaults_persist(home):
    assert extensions.getExtensionDefault("com.kerniva.x") is None
    assert extensions.getExtensionDefault("com.kerniva.x", fallback=3) == 3
    extensions.setExtensionDefault("com.kerniva.x", {"folder": "/f"})
    assert extensions.getExtensionDefault("com.kerniva.x") == {"folder": "/f"}
    stored = home / ".config" / "kneditorhost" / "RoboFont" / "extensionDefaults.json"
    assert stored.is_file()
