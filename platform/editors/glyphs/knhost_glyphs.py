"""The editor host's Glyphs 3 or 4: the host's commands carried out through `GlyphsApp`."""
from glyphsLib.types import Point

import GlyphsApp
from GlyphsApp import Glyphs, GSFont


class GlyphsAdapter(object):

    bundleExtension = ".glyphsPlugin"
    fontExtensions = (".glyphs",)
    loadsPluginsAtOnce = False  # Glyphs loads plug-ins when it starts

    def openFonts(self):
        return Glyphs.fonts

    def isOpen(self, font):
        return font in Glyphs.fonts

    def sameFont(self, one, other):
        return one is other

    def openFont(self, path):
        return Glyphs.open(path)

    def newFont(self):
        font = GSFont()
        Glyphs._show(font)
        return font

    def fontPath(self, font):
        return font.filepath

    def edit(self, font, glyph=None, point=0, by=(10, 0), advance=None):
        """Without a glyph name, moves every node of the first glyph's layer of the first master 10
        units to the right. With one, moves that glyph's node (numbered across its paths) in the
        first master by `by` and, when given, sets the layer's advance width, as a designer edits it."""
        if glyph is None:
            glyphs = list(font.glyphs)
            if not glyphs:
                raise ValueError("The font has no glyphs to edit.")
            layer = glyphs[0].layers[font.masters[0].id]
            for path in layer.paths:
                for node in path.nodes:
                    node.position = Point(node.position.x + 10, node.position.y)
            font._noteChange()
            return
        found = font.glyphs[glyph]
        if found is None:
            raise LookupError("The font has no glyph %r." % glyph)
        layer = found.layers[font.masters[0].id]
        nodes = [node for path in layer.paths for node in path.nodes]
        if not 0 <= point < len(nodes):
            raise LookupError("The glyph %r has %d nodes." % (glyph, len(nodes)))
        node = nodes[point]
        node.position = Point(node.position.x + by[0], node.position.y + by[1])
        if advance is not None:
            layer.width = advance
        font._noteChange()

    def save(self, font, path, notify=True):
        if notify:
            font.save(path)
        else:
            Glyphs._save(font, path, notify=False)
        return font.filepath

    def close(self, font):
        font.close()

    def activate(self, font):
        Glyphs._activate(font)

    def describe(self, font):
        return {
            "path": font.filepath,
            "familyName": font.familyName,
            "edited": font.parent.isDocumentEdited(),
            "tempData": dict(font.tempData),
            "instances": [{"name": instance.name, "type": instance.type, "active": instance.active,
                           "userData": dict(instance.userData.items()), "tempData": dict(instance.tempData)}
                          for instance in font.instances],
            "masters": [{"id": master.id, "name": master.name} for master in font.masters],
        }


__all__ = ["GlyphsAdapter", "GlyphsApp"]
