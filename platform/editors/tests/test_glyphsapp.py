"""Glyphs' `GlyphsApp` over glyphsLib, in a plain interpreter, with .glyphs files of format 2 and 3."""
import os

import pytest
from fontTools.ttLib import TTFont

import GlyphsApp
from GlyphsApp import (
    DOCUMENTACTIVATED, DOCUMENTDIDCLOSE, DOCUMENTOPENED, DOCUMENTWASSAVED, INSTANCETYPESINGLE,
    INSTANCETYPEVARIABLE, OTF, PLAIN, TTF, GSCustomParameter, GSFont, GSFontInfoProperty, GSInstance, Glyphs)

from .conftest import makeFakeEditor
from .sources import makeGlyphsSource

FORMATS = [2, 3]

MASTERS = (
    ("Light", 100, 60, {"width": 400, "ascender": 740, "capHeight": 680, "xHeight": 480, "descender": -240,
                        "openTypeOS2TypoAscender": 800}),
    ("Bold", 700, 160, {"width": 600, "ascender": 760, "capHeight": 720, "xHeight": 520, "descender": -260,
                        "openTypeOS2TypoAscender": 900}),
)


@pytest.fixture(params=FORMATS, ids=["format2", "format3"])
def quire(request, tmp_path):
    return makeGlyphsSource(tmp_path / "Q.glyphs", masters=MASTERS, formatVersion=request.param)


def reopen(font):
    path = font.filepath
    font.close()
    return Glyphs.open(path)


def test_open_lists_fonts_masters_and_instances(quire):
    font = Glyphs.open(quire)
    assert Glyphs.fonts == [font] and Glyphs.font is font
    assert Glyphs.open(quire) is font, "an open file is not opened twice"
    assert [doc.font for doc in Glyphs.fontDocuments()] == [font]
    assert font.filepath == quire and font.familyName == "Quire" and font.upm == 1000
    light, bold = list(font.masters)
    assert font.masters[bold.id] is bold and font.masters[0] is light
    assert font.masters["NO-SUCH-ID"] is None
    assert (light.name, light.font, light.axes[0]) == ("Light", font, 100)
    assert [(a.name, a.axisTag) for a in font.axes][0] == ("Weight", "wght")
    assert [(i.name, i.font is font, i.axes[0]) for i in font.instances] == [
        ("Light", True, 100), ("Regular", True, 400), ("Bold", True, 700)]
    assert font.instances[0] is font.instances[0]
    assert (light.ascender, light.capHeight, light.xHeight, light.descender, light.italicAngle) == (
        740, 680, 480, -240, 0)


def test_instance_interpolations_from_axes_and_manual(quire):
    font = Glyphs.open(quire)
    light, bold = (m.id for m in font.masters)
    assert [i.instanceInterpolations for i in font.instances] == [{light: 1}, {light: 0.5, bold: 0.5}, {bold: 1}]
    regular = font.instances[1]
    regular.axes = [250] + regular.axes[1:]
    assert regular.instanceInterpolations == {light: 0.75, bold: 0.25}
    regular.manualInterpolation = True
    regular.instanceInterpolations = {bold: 1}
    assert regular.instanceInterpolations == {bold: 1}


def test_interpolated_master_metrics_and_parameters(quire):
    font = Glyphs.open(quire)
    light, bold = list(font.masters)
    light.customParameters["note"] = "first"
    bold.customParameters["note"] = "second"
    instance = font.instances[1]
    master = font.interpolateFontMaster_interpolation_scale_thin_error_(
        instance, instance.instanceInterpolations, 1, True, None)[0]
    assert (master.ascender, master.capHeight, master.xHeight, master.descender) == (750, 700, 500, -250)
    assert master.customParameters["typoAscender"] == 850
    assert master.customParameters["note"] == "first"
    master.font = font
    assert master.font is font and master.axes[0] == 400 and master.name == "Regular"
    assert instance.interpolatedFontProxy.masters[0].ascender == 750
    assert instance.interpolatedFont.masters[0].customParameters["typoAscender"] == 850
    weighted = font.interpolateFontMaster_interpolation_scale_thin_error_(
        instance, {light.id: 0.25, bold.id: 0.75}, 1, True, None)[0]
    assert weighted.ascender == 755 and weighted.descender == -255
    with pytest.raises(KeyError):
        font.interpolateFontMaster_interpolation_scale_thin_error_(instance, {"NO-SUCH-ID": 1}, 1, True, None)


def test_properties_keep_file_order(tmp_path):
    path = makeGlyphsSource(tmp_path / "P.glyphs")
    font = Glyphs.open(path)
    font.properties = [
        GSFontInfoProperty.localized("familyNames", [("ENG", "Quire E"), ("dflt", "Quire D"), ("DEU", "Quire G")]),
        GSFontInfoProperty("versionString", "Version {{{version}}}"),
    ]
    instance = font.instances[0]
    instance.properties = [GSFontInfoProperty.localized("styleNames", [("dflt", "Leicht")])]
    font.save()
    font = reopen(font)
    assert [(p.key, [(v.languageTag, v.value) for v in p.values]) for p in font.properties] == [
        ("familyNames", [("ENG", "Quire E"), ("dflt", "Quire D"), ("DEU", "Quire G")]), ("versionString", [])]
    assert font.properties[1].value == "Version {{{version}}}"
    assert [(v.languageTag, v.value) for v in font.instances[0].properties[0].values] == [("dflt", "Leicht")]


def test_custom_parameter_semantics(quire):
    font = Glyphs.open(quire)
    instance = font.instances[0]
    parameters = instance.customParameters
    parameters.append(GSCustomParameter("Kerniva Instance ID", "A"))
    parameters.append(GSCustomParameter("Kerniva Instance ID", "B"))
    off = GSCustomParameter("Export Folder", "x")
    off.active = False
    parameters.append(off)
    assert [(p.name, p.value, p.active) for p in parameters][-3:] == [
        ("Kerniva Instance ID", "A", True), ("Kerniva Instance ID", "B", True), ("Export Folder", "x", False)]
    assert parameters["Kerniva Instance ID"] == "A" and parameters["missing"] is None
    parameters["fileName"] = "one"
    parameters["fileName"] = "two"
    assert [p.value for p in parameters if p.name == "fileName"] == ["two"]
    del parameters["Kerniva Instance ID"]
    del parameters["never there"]
    assert "Kerniva Instance ID" not in parameters
    instance.customParameters = [GSCustomParameter("fileName", "R1")]
    assert [(p.name, p.value) for p in instance.customParameters] == [("fileName", "R1")]


def test_user_data_type_and_properties_survive_save_and_reopen(quire):
    font = Glyphs.open(quire)
    light, regular, bold = list(font.instances)
    regular.userData["com.kerniva.instanceID"] = "ID-1"
    regular.tempData["com.kerniva.instanceID"] = "TEMP"
    bold.type = INSTANCETYPEVARIABLE
    light.type = 3
    light.active = False
    font.tempData["k"] = "v"
    font.designer = "Ann"
    font.save()
    font = reopen(font)
    light, regular, bold = list(font.instances)
    assert regular.userData["com.kerniva.instanceID"] == "ID-1"
    assert regular.tempData["com.kerniva.instanceID"] is None, "temporary data is never saved"
    assert font.tempData["k"] is None
    assert (light.type, regular.type, bold.type) == (3, INSTANCETYPESINGLE, INSTANCETYPEVARIABLE)
    assert light.active is False and bold.active is True
    assert font.designer == "Ann"
    with open(font.filepath) as handle:
        assert "type = variable;" in handle.read()


def test_temporary_and_user_data_read_missing_keys_as_none(quire):
    font = Glyphs.open(quire)
    instance = font.instances[0]
    for store in (font.tempData, instance.tempData, instance.userData):
        assert store["missing"] is None
        del store["missing"]
        store["k"] = 1
        assert store["k"] == 1
        del store["k"]
        assert store["k"] is None
    font.setTempData_forKey_("value", "key")
    assert font.tempData["key"] == "value"


def test_new_instance_and_copy(quire):
    font = Glyphs.open(quire)
    fresh = GSInstance()
    assert fresh.font is None and fresh.type == INSTANCETYPESINGLE and fresh.active is True
    fresh.name = "Medium"
    fresh.font = font
    fresh.axes = [550, 100]
    assert fresh.instanceInterpolations == {font.masters[0].id: 0.25, font.masters[1].id: 0.75}
    original = font.instances[2]
    original.userData["u"] = 1
    duplicate = original.copy()
    duplicate.customParameters["fileName"] = "R1"
    duplicate.userData["u"] = 2
    assert duplicate.font is font and duplicate.name == "Bold"
    assert len(font.instances) == 3 and original.customParameters["fileName"] is None
    assert original.userData["u"] == 1
    assert (original.weightClass, original.widthClass) == (700, 5)
    assert original.preferredFamily == "Quire" and original.fontName == "Quire-Bold"


def test_documents_undo_and_edited_state(quire):
    font = Glyphs.open(quire)
    document = font.parent
    assert document.font is font and document.isDocumentEdited() is False
    assert font.undoManager() is document.undoManager()
    manager = document.undoManager()
    manager.disableUndoRegistration()
    assert manager.isUndoRegistrationEnabled() is False
    font.instances[0].userData["x"] = 1
    manager.enableUndoRegistration()
    assert document.isDocumentEdited() is False, "changes without undo registration leave the document clean"
    font.instances[0].copy().customParameters["fileName"] = "R"
    assert document.isDocumentEdited() is False, "a copy belongs to no document"
    font.instances[0].userData["x"] = 2
    assert document.isDocumentEdited() is True
    font.save()
    assert document.isDocumentEdited() is False
    loose = GSFont()
    assert loose.parent is None and loose.undoManager().isUndoRegistrationEnabled()


def test_callbacks_in_order_and_removal(quire, tmp_path):
    seen = []

    class Listener(object):
        def heard(self, notification):
            seen.append((notification.name(), notification.object().font.familyName))

    listener = Listener()
    for name in (DOCUMENTOPENED, DOCUMENTACTIVATED, DOCUMENTWASSAVED, DOCUMENTDIDCLOSE):
        Glyphs.addCallback(listener.heard, name)
    font = Glyphs.open(quire)
    other = Glyphs.open(makeGlyphsSource(tmp_path / "Other.glyphs", familyName="Other"))
    font.save()
    other.close()
    assert seen == [
        (DOCUMENTOPENED, "Quire"), (DOCUMENTACTIVATED, "Quire"),
        (DOCUMENTOPENED, "Other"), (DOCUMENTACTIVATED, "Other"),
        (DOCUMENTWASSAVED, "Quire"),
        (DOCUMENTDIDCLOSE, "Other"), (DOCUMENTACTIVATED, "Quire"),
    ]
    Glyphs.removeCallback(listener.heard)
    font.close()
    assert len(seen) == 7 and Glyphs.fonts == [] and Glyphs.font is None


def test_version_from_the_main_bundle(tmp_path, monkeypatch):
    assert (Glyphs.buildNumber, Glyphs.versionString) == (3260, "3.2")
    monkeypatch.setenv("KN_MAIN_BUNDLE", makeFakeEditor(tmp_path / "Glyphs 3.app", "glyphs3", "3.1", "3147"))
    assert (Glyphs.buildNumber, Glyphs.versionString) == (3147, "3.1")


def test_defaults_and_dialogs(capsys):
    assert Glyphs.defaults["com.kerniva.missing"] is None
    Glyphs.defaults["com.kerniva.folder"] = "/f"
    assert Glyphs.defaults["com.kerniva.folder"] == "/f"
    GlyphsApp.Message("Done.", title="Kerniva", OKButton="OK")
    assert capsys.readouterr().out == "Kerniva \u2014 Done.\n"
    GlyphsApp._answers.append("/chosen")
    assert GlyphsApp.GetFolder(message="Where?", allowsMultipleSelection=False, path="/tmp") == "/chosen"
    assert GlyphsApp.GetFolder() is None


# Generation

def advances(path):
    return dict(TTFont(path)["hmtx"].metrics)


@pytest.mark.parametrize("format, extension, outlines", [(OTF, "otf", "CFF "), (TTF, "ttf", "glyf")])
def test_generate_instance_interpolates_the_masters(quire, tmp_path, format, extension, outlines):
    font = Glyphs.open(quire)
    instance = font.instances[1].copy()
    instance.customParameters["fileName"] = "R1"
    out = tmp_path / "out"
    out.mkdir()
    assert instance.generate(format, fontPath=str(out), autoHint=False, useSubroutines=False,
                             containers=[PLAIN]) is True
    assert os.listdir(str(out)) == ["R1." + extension]
    assert instance.fileName(format) == "R1." + extension
    binary = TTFont(str(out / ("R1." + extension)))
    assert outlines in binary
    assert binary["hmtx"]["a"][0] == 500, "halfway between 400 and 600"
    assert (binary["name"].getDebugName(16) or binary["name"].getDebugName(1)) == "Quire"
    assert binary["name"].getDebugName(4) == "Quire Regular"
    assert binary["OS/2"].usWeightClass == 400


def test_generate_a_master_through_a_new_instance(quire, tmp_path):
    font = Glyphs.open(quire)
    bold = font.masters[1]
    instance = GSInstance()
    instance.name = bold.name
    instance.font = font
    instance.axes = bold.axes
    instance.customParameters = list(bold.customParameters)
    instance.customParameters["fileName"] = "M1"
    instance.instanceInterpolations = {bold.id: 1}
    assert instance.generate(OTF, str(tmp_path), AutoHint=False, UseSubroutines=False, Containers=[PLAIN]) is True
    binary = TTFont(str(tmp_path / "M1.otf"))
    assert binary["hmtx"]["a"][0] == 600 and binary["name"].getDebugName(4) == "Quire Bold"
    assert len(font.instances) == 3


@pytest.mark.parametrize("kwargs, fragment", [
    ({"containers": ["woff"]}, "plain container"),
    ({"fontPath": "/no/such/folder"}, "No folder"),
])
def test_generate_failures_report_and_write_nothing(quire, tmp_path, capsys, kwargs, fragment):
    font = Glyphs.open(quire)
    options = {"fontPath": str(tmp_path), "containers": [PLAIN]}
    options.update(kwargs)
    report = font.instances[0].generate(OTF, **options)
    # One line for the dialog; the traceback goes to the console.
    assert isinstance(report, str) and fragment in report and "\n" not in report
    assert "Traceback" in capsys.readouterr().err
    assert sorted(os.listdir(str(tmp_path))) == ["Q.glyphs"]


def test_generate_incompatible_masters_reports(tmp_path, capsys):
    path = makeGlyphsSource(tmp_path / "X.glyphs", masters=(("Light", 100, 60), ("Bold", 700, 160)))
    font = Glyphs.open(path)
    del font.glyphs[0].layers[font.masters[1].id].paths[0].nodes[0]
    out = tmp_path / "out"
    out.mkdir()
    report = font.instances[1].generate(OTF, fontPath=str(out), containers=[PLAIN])
    assert isinstance(report, str) and "glyph 'a'" in report and "\n" not in report
    assert "Traceback" in capsys.readouterr().err
    assert os.listdir(str(out)) == []


@pytest.mark.parametrize("components, report", [
    ({"a": ["a"]}, "the glyph \u201ca\u201d uses itself as a component"),
    ({"a": ["b"], "b": ["a"]}, "the glyph \u201ca\u201d uses itself as a component, through \u201cb\u201d"),
    ({"a": ["c", "gone"], "b": ["c", "a"]}, None),
])
def test_generate_names_a_component_loop(tmp_path, capsys, components, report):
    import glyphsLib

    path = makeGlyphsSource(tmp_path / "L.glyphs")
    raw = glyphsLib.GSFont(path)
    for name, bases in components.items():
        for layer in raw.glyphs[name].layers:
            if layer.layerId == raw.masters[-1].id:  # the loop is in one master only
                layer.components.extend(glyphsLib.GSComponent(base) for base in bases)
    raw.save(path)
    out = tmp_path / "out"
    out.mkdir()
    answer = Glyphs.open(path).instances[0].generate(OTF, fontPath=str(out), containers=[PLAIN])
    if report is None:
        assert answer is True
    else:
        assert answer == "Generating Light failed: %s." % report and os.listdir(str(out)) == []
        assert capsys.readouterr().err == ""


def test_generate_keywords(quire, tmp_path, monkeypatch):
    instance = Glyphs.open(quire).instances[0]
    with pytest.raises(TypeError):
        instance.generate(OTF, fontPath=str(tmp_path), hinting=False)
    monkeypatch.setenv("KN_GLYPHS_GENERATE_KEYWORDS", "capitalised")
    with pytest.raises(TypeError):
        instance.generate(OTF, fontPath=str(tmp_path), autoHint=False)
    assert instance.generate(OTF, FontPath=str(tmp_path), AutoHint=False, Containers=[PLAIN]) is True
