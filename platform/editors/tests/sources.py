"""Font sources made at test time: UFOs with defcon."""
import os

import defcon

GLYPH_NAMES = ["a", "b", "c", "d", "e", "f", "g", "h"]


def glyphName(index):
    return GLYPH_NAMES[index] if index < len(GLYPH_NAMES) else "g%03d" % index


def makeUFO(path, familyName="A", styleName="Regular", glyphCount=3, width=500, weight=100, **info):
    """A UFO 3 with `glyphCount` glyphs, each a box whose stem is `weight` units wide."""
    font = defcon.Font()
    font.info.familyName = familyName
    font.info.styleName = styleName
    font.info.unitsPerEm = 1000
    font.info.ascender = 750
    font.info.descender = -250
    font.info.capHeight = 700
    font.info.xHeight = 500
    for key, value in info.items():
        setattr(font.info, key, value)
    order = []
    for index in range(glyphCount):
        name = glyphName(index)
        glyph = font.newGlyph(name)
        glyph.width = width
        if index < 26:
            glyph.unicodes = [ord("a") + index]
        pen = glyph.getPen()
        pen.moveTo((50, 0))
        pen.lineTo((50 + weight, 0))
        pen.lineTo((50 + weight, 700))
        pen.lineTo((50, 700))
        pen.closePath()
        order.append(name)
    font.glyphOrder = order
    font.save(os.fspath(path))
    return os.fspath(path)


def makeGlyphsSource(path, familyName="Quire", masters=(("Light", 100, 60), ("Bold", 700, 160)),
                     instances=(("Light", 100), ("Regular", 400), ("Bold", 700)), glyphCount=3,
                     formatVersion=3):
    """A .glyphs file of one weight axis: masters (name, weight location, stem width[, other makeUFO
    arguments]) and instances (name, weight location), made from defcon UFOs with glyphsLib."""
    import tempfile

    import glyphsLib
    from fontTools.designspaceLib import AxisDescriptor, DesignSpaceDocument, InstanceDescriptor, SourceDescriptor

    document = DesignSpaceDocument()
    locations = [master[1] for master in masters]
    axis = AxisDescriptor()
    axis.name, axis.tag = "Weight", "wght"
    axis.minimum, axis.maximum, axis.default = min(locations), max(locations), locations[0]
    document.addAxis(axis)
    with tempfile.TemporaryDirectory() as folder:
        for index, (name, location, stem, *more) in enumerate(masters):
            ufoPath = os.path.join(folder, "%d.ufo" % index)
            makeUFO(ufoPath, familyName=familyName, styleName=name, glyphCount=glyphCount, weight=stem,
                    **(more[0] if more else {}))
            source = SourceDescriptor()
            source.path, source.name, source.styleName, source.familyName = ufoPath, name, name, familyName
            source.location = {"Weight": location}
            source.font = defcon.Font(ufoPath)
            document.addSource(source)
        for name, location in instances:
            instance = InstanceDescriptor()
            instance.familyName, instance.styleName = familyName, name
            instance.location = {"Weight": location}
            document.addInstance(instance)
        font = glyphsLib.to_glyphs(document, ufo_module=defcon)
    font.format_version = formatVersion
    font.save(os.fspath(path))
    return os.fspath(path)
