"""The companion's access to the editor, against the Glyphs and RoboFont stand-ins."""
import os
import re

import pytest

from .conftest import editorSources

UUID = re.compile(r"^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$")


@pytest.fixture
def glyphs(editor, tmp_path):
    """Glyphs with the file Q.glyphs open: masters Light (100) and Bold (700), instances Light,
    Regular and Bold."""
    GlyphsApp = editor("glyphs")
    path = editorSources().makeGlyphsSource(tmp_path / "Q.glyphs")
    return GlyphsApp, GlyphsApp.Glyphs.open(path)


@pytest.fixture
def robofont(editor, tmp_path):
    roboFont = editor("robofont")
    path = editorSources().makeUFO(tmp_path / "A.ufo", familyName="A", styleName="Regular")
    return roboFont, roboFont.OpenFont(path)


def hostshim():
    from kncompanion import hostshim
    return hostshim


# The editor as a whole

@pytest.mark.parametrize("build, version, compatible, logs", [
    (3147, "3.1", False, ["The Kerniva Companion Plugin requires Glyphs 3.1.1 (build 3148) or later.\n"
                          "Currently running version 3.1 (build 3147)."]),
    (3148, "3.1.1", True, []),
    ("3148", "3.0", True, []),
    ("31a8", "3.0", None, []),
])
def test_glyphs_version_check(glyphs, logged, monkeypatch, build, version, compatible, logs):
    GlyphsApp, _ = glyphs
    monkeypatch.setattr(type(GlyphsApp.Glyphs), "buildNumber", build)
    monkeypatch.setattr(type(GlyphsApp.Glyphs), "versionString", version)
    assert hostshim().fontEditorVersionIsCompatible() is compatible
    assert logged == ["Kerniva Companion: " + line for line in logs]


def test_plugin_id_escapes_home_slashes_and_colons(editor, home, tmp_path, monkeypatch, logged):
    from .conftest import _EDITORS  # noqa: F401
    import subprocess
    import sys
    editor("robofont")
    app = os.path.join(str(home), "Apps", "Robo:Font.app")
    subprocess.run([sys.executable, os.path.join(_EDITORS, "make-fake-editor"), "--kind", "robofont4",
                    "--version", "4.5", "--build", "2410", app], check=True)
    monkeypatch.setenv("KN_MAIN_BUNDLE", app)
    pluginID = hostshim().pluginID()
    homeName = os.path.basename(str(home))
    assert pluginID == "R com.typemytype.robofont4 " + app.replace(homeName, "##USER##").replace(
        "/", "##SL##").replace(":", "##CO##")
    prefix, identifier, path = pluginID.split(" ", 2)
    assert path.replace("##SL##", "/").replace("##CO##", ":").replace("##USER##", homeName) == app
    monkeypatch.delenv("KN_MAIN_BUNDLE")
    assert hostshim().pluginID() == "R", "no bundle identifier: the prefix alone"


def test_kerniva_is_running_asks_the_registry(editor, tmp_path):
    from AppKit import _running
    editor("glyphs")
    assert hostshim().kernivaIsRunning() is False
    _running.register("com.kerniva.Kerniva", str(tmp_path / "Kerniva.app"))
    try:
        assert hostshim().kernivaIsRunning() is True
    finally:
        _running.unregister()


# Fonts, temporary data and project identifiers

def test_project_ids_and_lookup(glyphs, tmp_path):
    GlyphsApp, first = glyphs
    second = GlyphsApp.Glyphs.open(editorSources().makeGlyphsSource(tmp_path / "R.glyphs", familyName="R"))
    shim = hostshim()
    shim.setID(second, "EXISTING")
    assert shim.openProjectIDs(assignIDIfMissing=False) == ["EXISTING"]
    assert shim.getID(first) is None
    assert shim.getProjectByID(None) is first, "a font without an ID is found by asking for nothing"
    ids = shim.openProjectIDs()
    assert UUID.match(ids[0]) and ids[1] == "EXISTING"
    assert shim.getProjectByID(ids[0]) is first and shim.getProjectByID(ids[0].lower()) is None
    assert shim.openProjectIDs() == ids


def test_instance_ids_from_the_three_stores(glyphs, logged):
    GlyphsApp, font = glyphs
    shim = hostshim()
    light, regular, bold = list(font.instances)
    fresh = shim.getInstanceID(light)
    assert UUID.match(fresh) and light.tempData["com.kerniva.instanceID"] == fresh
    assert shim.getInstanceID(light) == fresh
    regular.customParameters["Kerniva Instance ID"] = "FROM-PARAMETER"
    regular.userData["com.kerniva.instanceID"] = "FROM-USERDATA"
    assert shim.getInstanceID(regular) == "FROM-USERDATA"
    assert regular.customParameters["Kerniva Instance ID"] is None
    assert shim.getInstanceID(regular) == "FROM-PARAMETER"
    bold.userData["com.kerniva.instanceID"] = ""
    bold.tempData["com.kerniva.instanceID"] = "TEMP"
    assert shim.getInstanceID(bold) == "TEMP"
    assert logged == []


def test_duplicate_instance_ids_are_reconciled(glyphs):
    GlyphsApp, font = glyphs
    shim = hostshim()
    for instance in font.instances:
        instance.userData["com.kerniva.instanceID"] = "X"
    first, second, third = list(font.instances)
    assert shim.getInstanceByID("X", font) is first
    assert first.userData["com.kerniva.instanceID"] == "X"
    others = [shim.getInstanceID(second), shim.getInstanceID(third)]
    assert all(UUID.match(other) for other in others) and len(set(others)) == 2
    assert second.userData["com.kerniva.instanceID"] is None
    assert shim.getInstanceByID("NOWHERE", font) is None


def test_robofont_temp_data_and_unsaved_state(robofont, tmp_path):
    roboFont, font = robofont
    shim = hostshim()
    other = roboFont.AllFonts()[0]
    assert shim.getFontTempData(font, "k") is None and font.naked().knTempData == {}
    assert shim.setFontTempData(font, "k", "v") is True
    assert shim.getFontTempData(other, "k") == "v"
    assert shim.documentHasUnsavedChanges(font) is False
    font["a"].contours[0].moveBy((5, 0))
    assert shim.documentHasUnsavedChanges(font) is True
    assert shim.documentHasUnsavedChanges(roboFont.NewFont()) is True, "never saved"
    assert [f.naked() for f in shim.allOpenFonts()][0] is font.naked()
    assert shim.getFontFilePath(font) == str(tmp_path / "A.ufo")
    assert shim.getInstanceID(object()) is None


def test_no_host(editor, logged):
    editor("none")
    shim = hostshim()
    assert shim.allOpenFonts() is None
    assert logged[0] == "Kerniva Companion: Issue getting open fonts."
    assert shim.setFontTempData(object(), "k", 1) is None
    assert shim.documentHasUnsavedChanges(object()) is False
    assert shim.pluginID() is None and shim.fontEditorVersionIsCompatible() is None


# Style info: names and versions

def localized(GlyphsApp, key, entries):
    return GlyphsApp.GSFontInfoProperty.localized(key, entries)


@pytest.mark.parametrize("entries, result", [
    ([("ENG", "A"), ("dflt", "B"), ("dflt", "C")], "C"),
    ([("DEU", "A"), ("ENG", "B")], "B"),
    ([("dflt", ""), ("ENG", "B")], ""),
    ([("DEU", "A"), ("FRA", "B")], "A"),
    ([], None),
])
def test_name_property_preference(glyphs, logged, entries, result):
    GlyphsApp, font = glyphs
    instance = font.instances[0]
    instance.properties = [localized(GlyphsApp, "styleNames", entries)]
    assert hostshim().getNameProperty("styleNames", instance) == result
    assert hostshim().getNameProperty("familyNames", instance) is None
    assert logged == []


def test_name_property_of_an_object_without_properties(glyphs, logged):
    assert hostshim().getNameProperty("familyNames", object()) is None
    assert logged[0] == "Kerniva Companion: Kerniva: Error getting familyNames name property for a style:"
    assert len(logged) == 2


def test_style_and_internal_names(glyphs):
    GlyphsApp, font = glyphs
    shim = hostshim()
    instance = font.instances[1]
    instance.properties = [localized(GlyphsApp, "styleNames", [("dflt", "Normal")])]
    info = shim.assembleFontInfo(instance)
    assert (info["styleName"], info["internalName"]) == ("Normal", "Regular")
    master = font.masters[0]
    assert list(shim.assembleFontInfo(master)) == [
        "familyName", "styleName", "designerName", "version", "upm", "verticalMetrics", "fontWeight",
        "fontWidth", "fontSlant", "axisValues"]
    font.properties = [localized(GlyphsApp, "familyNames", [("dflt", "Quire Pro")])]
    assert shim.getFamilyName(font.instances[0]) == "Quire Pro"


@pytest.mark.parametrize("major, minor, fontVersion, instanceVersion, parameters, expected", [
    (1, 5, None, None, {}, "1.005"),
    (2, 10, None, None, {}, "2.010"),
    (1, 5, None, None, {"versionMinor": 7}, "1.007"),
    (1, 5, None, None, {"versionMinor": 7, "versionMajor": "3"}, "3.007"),
    (1, 5, "Version {{{version}}} and {{{version}}}", None, {}, "Version 1.005 and 1.005"),
    (1, 5, "Beta 2.5 final", None, {}, "Beta 2.5 final"),
    (1, 5, "Draft", None, {}, "1.005"),
    (1, 5, "Version {{{version}}}", "Draft", {}, "1.005"),
])
def test_glyphs_version_string(glyphs, major, minor, fontVersion, instanceVersion, parameters, expected):
    GlyphsApp, font = glyphs
    font._raw.versionMajor, font._raw.versionMinor = major, minor
    if fontVersion:
        font.properties = [GlyphsApp.GSFontInfoProperty("versionString", fontVersion)]
    instance = font.instances[0]
    if instanceVersion:
        instance.properties = [GlyphsApp.GSFontInfoProperty("versionString", instanceVersion)]
    for name, value in parameters.items():
        instance.customParameters[name] = value
    assert hostshim().getVersionString(instance) == expected
    if not fontVersion:
        assert hostshim().getVersionString(font.masters[0]) == "%d.%03d" % (major, minor)


@pytest.mark.parametrize("info, version, designer, weight, width", [
    ({"versionMajor": 1, "versionMinor": 5, "openTypeNameDesigner": "Ann", "openTypeOS2WeightClass": 700,
      "openTypeOS2WidthClass": 5}, "1.005", "Ann", 700, 5),
    ({"versionMajor": 2}, None, None, None, None),
])
def test_robofont_version_designer_classes(robofont, info, version, designer, weight, width):
    roboFont, font = robofont
    for key, value in info.items():
        setattr(font.info, key, value)
    shim = hostshim()
    assert (shim.getVersionString(font), shim.getDesignerName(font), shim.getWeight(font),
            shim.getWidthClass(font)) == (version, designer, weight, width)


def test_robofont_names_and_fallbacks(robofont):
    roboFont, font = robofont
    shim = hostshim()
    font.info.openTypeNamePreferredSubfamilyName = "Book"
    info = shim.assembleFontInfo(font)
    assert (info["styleName"], info["internalName"], info["axisValues"]) == ("Book", "Regular", None)
    font.info.styleName = None
    font.info.familyName = None
    info = shim.assembleFontInfo(font)
    assert info["internalName"] is None and info["familyName"] == "Untitled Font"


# Metrics, slant and units per em

@pytest.mark.parametrize("parameters, ascender, descender", [
    ({}, 750, -250),
    ({"typoAscender": 812.5, "typoDescender": -211.5}, 812, -212),
    ({"typoAscender": 813.5}, 814, -250),
    ({"typoAscender": 0}, 750, -250),
    ({"typoAscender": "900", "typoDescender": -300}, 750, -250),
])
def test_master_vertical_metrics(glyphs, parameters, ascender, descender):
    GlyphsApp, font = glyphs
    master = font.masters[0]
    for name, value in parameters.items():
        master.customParameters[name] = value
    assert hostshim().getVerticalMetrics(master) == {
        "ascender": ascender, "capHeight": 700, "xHeight": 500, "descender": descender}


def test_instance_vertical_metrics(glyphs, logged, monkeypatch):
    GlyphsApp, font = glyphs
    shim = hostshim()
    light, bold = list(font.masters)
    bold.customParameters["typoDescender"] = -300
    regular = font.instances[1]
    regular.customParameters["typoAscender"] = 900
    assert shim.getVerticalMetrics(regular) == {"ascender": 900, "capHeight": 700, "xHeight": 500,
                                                "descender": -250}, "the descender parameter is on one master only"
    light.customParameters["typoDescender"] = -200
    assert shim.getVerticalMetrics(regular)["descender"] == -250
    regular.type = GlyphsApp.INSTANCETYPEVARIABLE
    assert shim.getVerticalMetrics(regular) is None and shim.getItalicAngle(regular) == 0
    regular.type = GlyphsApp.INSTANCETYPESINGLE

    def broken(*args):
        raise RuntimeError("no interpolation")

    for attribute in ("interpolateFontMaster_interpolation_scale_thin_error_",):
        monkeypatch.setattr(GlyphsApp.GSFont, attribute, broken)
    info = shim.assembleFontInfo(regular)
    assert info["verticalMetrics"] is None, "the style keeps its record without metrics"
    assert logged[0] == "Kerniva Companion: Issue getting vertical metrics from proxy of instance Regular"
    assert info["fontSlant"] == 0


def test_robofont_vertical_metrics(robofont):
    roboFont, font = robofont
    font.info.openTypeOS2TypoAscender = 812
    assert hostshim().getVerticalMetrics(font) == {"ascender": 812, "capHeight": 700, "xHeight": 500,
                                                   "descender": -250}


@pytest.mark.parametrize("angle, parameter, expected", [
    (12, None, -12),
    (0.0, None, -0.0),
    (0, "8", -8.0),
    (0, " 7.5 ", -7.5),
    (10, None, -10),
])
def test_glyphs_slant(glyphs, angle, parameter, expected):
    GlyphsApp, font = glyphs
    for master in font.masters:
        master._raw.italicAngle = angle
    instance = font.instances[1]
    if parameter is not None:
        instance.customParameters["italicAngle"] = parameter
    assert hostshim().getItalicAngle(font.masters[0]) == -angle
    result = hostshim().getItalicAngle(instance)
    assert result == expected and str(result).startswith("-") == str(expected).startswith("-")


@pytest.mark.parametrize("postscript, italic, expected", [(-10, -12, -10), (0, -12, -12), (None, None, 0)])
def test_robofont_slant(robofont, postscript, italic, expected):
    roboFont, font = robofont
    font.info.postscriptSlantAngle = postscript
    font.info.italicAngle = italic
    assert hostshim().getItalicAngle(font) == expected


@pytest.mark.parametrize("parameters, expected", [
    ([], 1000),
    ([("Scale to UPM", 2000), ("unitsPerEm", 2048)], 2048),
    ([("unitsPerEm", 2048), ("Scale to UPM", 2000)], 2000),
    ([("Scale to UPM", "2000")], 2000),
    ([("unitsPerEm", 1000.7)], 1000),
    ([("unitsPerEm", 0)], None),
])
def test_units_per_em_from_the_last_parameter(glyphs, parameters, expected):
    GlyphsApp, font = glyphs
    instance = font.instances[0]
    for name, value in parameters:
        instance.customParameters.append(GlyphsApp.GSCustomParameter(name, value))
    assert hostshim().getUPM(instance) == expected


def test_units_per_em_text_that_is_no_whole_number_raises(glyphs):
    GlyphsApp, font = glyphs
    font.instances[0].customParameters["unitsPerEm"] = "2048.0"
    with pytest.raises(ValueError):
        hostshim().getUPM(font.instances[0])


# Axis values

MAPPING = {"wght": {100: 20, 400: 80, 900: 200}}


@pytest.mark.parametrize("target, expected", [
    (80, 400), (50, 250.0), (140, 650.0), (10, 100), (300, 900),
])
def test_axis_conversion_points_clamps_and_interpolation(editor, target, expected):
    editor("glyphs")
    result = hostshim().convertInternalAxisValueToExternal("wght", target, MAPPING)
    assert result == expected and type(result) is type(expected)


@pytest.mark.parametrize("mapping, result", [
    ({"wght": {500: 80}}, 500),
    ({}, None),
    ({"wght": {}}, None),
    ({"wght": {100: 80, 200: 80, 300: 90}}, 200.0),
])
def test_axis_conversion_edges(editor, mapping, result, logged):
    editor("glyphs")
    assert hostshim().convertInternalAxisValueToExternal("wght", 85, mapping) == result
    assert logged == []


def test_axis_conversion_failure_logs(editor, logged):
    editor("glyphs")
    assert hostshim().convertInternalAxisValueToExternal("wght", 50, {"wght": {100: "x"}}) is None
    assert logged[0] == ("Kerniva Companion: Kerniva: Issue converting wght axis value based on the font's "
                         "Axis Mappings custom parameter.")


def test_axis_values(glyphs, logged):
    GlyphsApp, font = glyphs
    shim = hostshim()
    master = font.masters[1]
    assert shim.getAxisValues(master) == {"wght": 700, "wdth": 100}
    font.customParameters["Axis Mappings"] = {"wght": {300: 100, 900: 700}, "wdth": {0: 100, 10: 200}}
    assert shim.getAxisValues(master) == {"wght": 900, "wdth": 0}, "an external position of 0 is kept"
    assert shim.getAxisValues(font.instances[1]) == {"wght": 600.0, "wdth": 0}
    master.customParameters["Axis Location"] = [{"Axis": "Width", "Location": 75}, {"Axis": "Nope", "Location": 1},
                                                {"Location": 3}]
    assert list(shim.getAxisValues(master).items()) == [("wdth", 75), ("wght", 900)]
    assert logged == ["Kerniva Companion: Kerniva: Issue getting Axis Location custom parameter value (Bold).",
                      logged[1]]
    assert shim.getAxisValues(object()) is None
