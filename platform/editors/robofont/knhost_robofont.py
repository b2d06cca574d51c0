"""The editor host's RoboFont: the host's commands carried out through `mojo`."""
from mojo import roboFont


class RoboFontAdapter(object):

    bundleExtension = ".roboFontExt"
    fontExtensions = (".ufo",)
    loadsPluginsAtOnce = True

    def openFonts(self):
        return [font.naked() for font in roboFont.AllFonts()]

    def isOpen(self, naked):
        return any(naked is other for other in self.openFonts())

    def sameFont(self, one, other):
        return one is other

    def openFont(self, path):
        return roboFont.OpenFont(path).naked()

    def newFont(self):
        return roboFont.NewFont().naked()

    def fontPath(self, naked):
        return naked.path

    def edit(self, naked, glyph=None, point=0, by=(10, 0), advance=None):
        """Without a glyph name, moves every point of the first glyph of the default layer 10 units
        to the right. With one, moves that glyph's point (numbered across its contours) by `by`
        and, when given, sets its advance width, as a designer edits it."""
        font = roboFont.RFont(naked)
        layer = font.defaultLayer
        if glyph is None:
            names = [name for name in font.glyphOrder if name in layer] or sorted(layer.keys())
            if not names:
                raise ValueError("The font has no glyphs to edit.")
            for contour in layer[names[0]].contours:
                contour.moveBy((10, 0))
            return
        if glyph not in layer:
            raise LookupError("The font has no glyph %r." % glyph)
        edited = layer[glyph]
        points = [each for contour in edited.contours for each in contour.points]
        if not 0 <= point < len(points):
            raise LookupError("The glyph %r has %d points." % (glyph, len(points)))
        points[point].x += by[0]
        points[point].y += by[1]
        if advance is not None:
            edited.width = advance
        edited.changed()

    def save(self, naked, path, notify=True):
        if not notify:
            raise LookupError("This editor tells its plug-ins of every save.")
        font = roboFont.RFont(naked)
        font.save(path)
        return font.path

    def close(self, naked):
        roboFont.RFont(naked).close()

    def activate(self, naked):
        roboFont.setCurrentFont(roboFont.RFont(naked))

    def describe(self, naked):
        font = roboFont.RFont(naked)
        tempData = getattr(naked, "knTempData", None)
        return {"path": font.path, "familyName": font.info.familyName,
                "edited": font.document().isDocumentEdited(),
                "tempData": dict(tempData) if isinstance(tempData, dict) else {}}
