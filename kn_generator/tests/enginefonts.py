"""Small fonts for the engine's tests, made with fontTools: known advances, outlines and tables."""
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTCollection, TTFont, newTable
from fontTools.ttLib.tables import otTables

UPM = 1000
DEJAVU_SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def box(x0, y0, x1, y1):
    def draw(pen):
        pen.moveTo((x0, y0))
        pen.lineTo((x0, y1))
        pen.lineTo((x1, y1))
        pen.lineTo((x1, y0))
        pen.closePath()

    return draw


def singlePoint(pen):
    pen.moveTo((250, 250))
    pen.closePath()


# name: (advance, outline or None, code points)
STANDARD_GLYPHS = {
    ".notdef": (500, box(50, 0, 450, 700), []),
    "space": (250, None, [0x20]),
    "A": (600, box(50, -10, 450, 700), [0x41, 0x391]),
    "B": (600, box(50, 0, 550, 700), [0x42]),
    "E": (600, None, [0x45]),
    "period": (250, singlePoint, [0x2E]),
    "nbspace": (250, None, [0xA0]),
    "H": (700, box(50, 0, 650, 700), [0x48]),
    "o": (500, box(50, 0, 450, 500), [0x6F]),
    "A.alt": (600, box(0, 0, 600, 600), []),
}

COMPONENTS = {"Aring": (600, [("A", 0, 0)], [0xC5])}


def buildFont(
    path,
    family="Kerniva Test",
    style="Regular",
    glyphs=None,
    components=None,
    features=None,
    names=True,
    cmap=True,
    designer="Ada Lovelace",
    version="Version 1.005",
    feat=None,
    upm=UPM,
):
    """Writes a TrueType font and returns its path. `feat` is a list of (feature type, [setting
    values]) for an AAT feature table."""
    glyphs = dict(STANDARD_GLYPHS if glyphs is None else glyphs)
    components = dict(COMPONENTS if components is None else components)
    order = list(glyphs) + [name for name in components if name not in glyphs]
    builder = FontBuilder(upm, isTTF=True)
    builder.setupGlyphOrder(order)
    characterMap = {}
    for name, (_, _, codePoints) in list(glyphs.items()) + list(components.items()):
        for codePoint in codePoints:
            characterMap[codePoint] = name
    builder.setupCharacterMap(characterMap)
    outlines = {}
    metrics = {}
    for name, (advance, draw, _) in glyphs.items():
        pen = TTGlyphPen(None)
        if draw is not None:
            draw(pen)
        outlines[name] = pen.glyph()
        metrics[name] = (advance, 0)
    for name, (advance, parts, _) in components.items():
        pen = TTGlyphPen(outlines)
        for base, dx, dy in parts:
            pen.addComponent(base, (1, 0, 0, 1, dx, dy))
        outlines[name] = pen.glyph()
        metrics[name] = (advance, 0)
    builder.setupGlyf(outlines)
    glyfTable = builder.font["glyf"]
    for name in metrics:
        glyph = glyfTable[name]
        glyph.recalcBounds(glyfTable)
        metrics[name] = (metrics[name][0], getattr(glyph, "xMin", 0))
    builder.setupHorizontalMetrics(metrics)
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    nameStrings = {"familyName": family, "styleName": style, "version": version, "psName": (family + "-" + style).replace(" ", "")}
    if designer:
        nameStrings["designer"] = designer
    builder.setupNameTable(nameStrings)
    builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    builder.setupPost()
    if features:
        addOpenTypeFeaturesFromString(builder.font, features)
    font = builder.font
    if feat:
        font["feat"] = _featTable(feat)
    if not names:
        del font["name"]
    if not cmap:
        del font["cmap"]
    font.save(str(path))
    return str(path)


def _featTable(features):
    table = newTable("feat")
    table.table = otTables.feat()
    table.table.Version = 0x00010000
    table.table.FeatureNames = otTables.FeatureNames()
    table.table.FeatureNames.Reserved1 = 0
    table.table.FeatureNames.Reserved2 = 0
    table.table.FeatureNames.FeatureName = []
    for featureType, settingValues in features:
        featureName = otTables.FeatureName()
        featureName.FeatureType = featureType
        featureName.FeatureFlags = 0
        featureName.FeatureNameID = 256
        featureName.Settings = otTables.Settings()
        featureName.Settings.Setting = []
        for value in settingValues:
            setting = otTables.Setting()
            setting.SettingValue = value
            setting.SettingNameID = 257
            featureName.Settings.Setting.append(setting)
        featureName.SettingsCount = len(settingValues)
        table.table.FeatureNames.FeatureName.append(featureName)
    table.table.FeatureNames.FeatureNameCount = len(features)
    return table


def buildCollection(path, fontPaths):
    collection = TTCollection()
    collection.fonts = [TTFont(fontPath) for fontPath in fontPaths]
    collection.save(str(path))
    return str(path)


def buildLargeFont(path, glyphCount=3000):
    """A font of `glyphCount` glyphs, each with a small outline; the first 95 map printable ASCII."""
    glyphs = {".notdef": (500, box(50, 0, 450, 700), [])}
    for index in range(1, glyphCount):
        codePoints = [0x20 + index - 1] if index <= 95 else []
        glyphs["g%04d" % index] = (500 + index % 7, box(10 + index % 40, 0, 300 + index % 90, 650), codePoints)
    return buildFont(path, glyphs=glyphs, components={})
