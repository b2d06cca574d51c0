"""RoboFont's fonts: `RFont` (fontParts' fontshell font over a defcon font) and the editor's list of
open fonts.

The editor keeps the underlying (naked) defcon fonts; every `AllFonts()` call wraps them anew, so two
wrappers of one open font share its naked object and whatever is stored on it.
"""
import os
import threading
import traceback
import uuid

import defcon
import kneditorkit
from fontParts.fontshell import RFont as _ShellFont

from . import events

__all__ = ["AllFonts", "CurrentFont", "OpenFont", "NewFont", "RFont"]

_openFonts = []  # naked fonts, in opening order
_currentFont = [None]
_lock = threading.RLock()


class _NakedFont(defcon.Font):
    """The editor's own font object: a defcon font that also carries the editor's values."""

    def save(self, *args, **kwargs):
        # Saving writes the font; it does not change it: observers of "Font.Changed" hear nothing.
        center = self.dispatcher
        if center is None:
            return super(_NakedFont, self).save(*args, **kwargs)
        center.disableNotifications(observable=self, notification="Font.Changed")
        try:
            return super(_NakedFont, self).save(*args, **kwargs)
        finally:
            center.enableNotifications(observable=self, notification="Font.Changed")


class _Document(object):
    """A font's document window, as far as its edited state goes."""

    def __init__(self, naked):
        self._naked = naked

    def isDocumentEdited(self):
        return bool(self._naked.dirty) or self._naked.path is None

    def font(self):
        return RFont(self._naked)


def _compileBinary(naked, format, decompose, checkOutlines, releaseMode):
    from ufo2ft import CFFOptimization, compileOTF, compileTTF

    if format == "otf":
        return compileOTF(naked, removeOverlaps=bool(checkOutlines), useProductionNames=bool(releaseMode),
                          optimizeCFF=(CFFOptimization.SUBROUTINIZE if releaseMode
                                       else CFFOptimization.SPECIALIZE))
    filters = []
    if decompose:
        from ufo2ft.filters.decomposeComponents import DecomposeComponentsFilter
        filters.append(DecomposeComponentsFilter())
    return compileTTF(naked, removeOverlaps=bool(checkOutlines), useProductionNames=bool(releaseMode),
                      filters=filters)


def _glifPath(naked, layer, name):
    glyphSet = getattr(layer, "_glyphSet", None)
    fileName = getattr(glyphSet, "contents", {}).get(name)
    if naked.path is None or fileName is None:
        return None
    return os.path.join(naked.path, getattr(glyphSet, "dirName", None) or "glyphs", fileName)


def _unreadableGlyphText(naked, layer, name, error):
    """"the glyph “b” cannot be read: its file …/glyphs/b.glif is not well-formed XML (line 14, column 1)"."""
    where = _glifPath(naked, layer, name)
    subject = "its file %s" % where if where else "its file"
    if isinstance(error, SyntaxError) and getattr(error, "lineno", None):
        position = getattr(error, "position", None) or (error.lineno, None)
        at = "line %d" % position[0] + (", column %d" % position[1] if position[1] else "")
        problem = "%s is not well-formed XML (%s)" % (subject, at)
    else:
        problem = "%s: %s" % (subject, (str(error).strip().splitlines() or [type(error).__name__])[0])
    return "the glyph \u201c%s\u201d cannot be read: %s" % (name, problem)


def sourceProblem(naked):
    """What keeps the font's default layer from compiling, in a designer's words: the first glyph
    whose file cannot be read (naming the glyph and the file), else a loop of components; None when
    neither is found."""
    layer = naked.layers.defaultLayer
    componentsOf = {}
    for name in sorted(layer.keys()):
        try:
            glyph = layer[name]
        except Exception as error:
            return _unreadableGlyphText(naked, layer, name, error)
        componentsOf[name] = [component.baseGlyph for component in glyph.components]
    loop = kneditorkit.componentLoop(componentsOf)
    return kneditorkit.componentLoopText(loop) if loop else None


class RFont(_ShellFont):

    wrapClass = _NakedFont

    def document(self):
        return _Document(self.naked())

    def _save(self, path=None, showProgress=False, formatVersion=None, fileStructure=None, **kwargs):
        super(RFont, self)._save(path=path, showProgress=showProgress, formatVersion=formatVersion,
                                 fileStructure=fileStructure, **kwargs)
        if _isOpen(self.naked()):
            events.postEvent("fontDidSave", font=RFont(self.naked()))

    def close(self, save=False):
        naked = self.naked()
        if save:
            self.save()
        with _lock:
            wasOpen = _isOpen(naked)
            newCurrent = None
            if wasOpen:
                _openFonts[:] = [font for font in _openFonts if font is not naked]
                if _currentFont[0] is naked:
                    _currentFont[0] = newCurrent = _openFonts[-1] if _openFonts else None
        if wasOpen:
            events.postEvent("fontDidClose", font=RFont(naked))
            if newCurrent is not None:
                events.postEvent("fontBecameCurrent", font=RFont(newCurrent))

    def generate(self, format="otf", path=None, decompose=True, checkOutlines=True, releaseMode=False,
                 **options):
        """Compiles the font into `path`; None on success, else a report text. Only "otf" (CFF) and
        "ttf" (TrueType) are generated."""
        if format not in ("otf", "ttf"):
            return "Unsupported format: %s" % format
        if path is None:
            if self.path is None:
                return "No path given to generate the font into."
            path = os.path.splitext(self.path)[0] + "." + format
        path = os.path.abspath(os.fspath(path))
        temporary = os.path.join(os.path.dirname(path), ".%s.%s.tmp" % (os.path.basename(path), uuid.uuid4().hex))
        problem = sourceProblem(self.naked())
        if problem:
            return "The font cannot be generated: %s." % problem.rstrip(".")
        try:
            binary = _compileBinary(self.naked(), format, decompose, checkOutlines, releaseMode)
            binary.save(temporary)
            os.replace(temporary, path)
        except Exception as error:
            try:
                os.remove(temporary)
            except OSError:
                pass
            traceback.print_exc()  # the console's; the report is the error's own text
            return "".join(traceback.format_exception_only(type(error), error)).strip()
        return None


def _isOpen(naked):
    with _lock:
        return any(font is naked for font in _openFonts)


def _showFont(naked, openEvent):
    with _lock:
        _openFonts.append(naked)
        _currentFont[0] = naked
    events.postEvent(openEvent, font=RFont(naked))
    events.postEvent("fontBecameCurrent", font=RFont(naked))


def setCurrentFont(font):
    """Brings an open font to the front (the editor host's window switching)."""
    naked = font.naked()
    with _lock:
        if not _isOpen(naked):
            raise ValueError("The font is not open.")
        _currentFont[0] = naked
    events.postEvent("fontBecameCurrent", font=RFont(naked))


def AllFonts():
    with _lock:
        fonts = list(_openFonts)
    return [RFont(naked) for naked in fonts]


def CurrentFont():
    with _lock:
        naked = _currentFont[0]
    return RFont(naked) if naked is not None else None


def OpenFont(path, showInterface=True):
    path = os.path.abspath(os.fspath(path))
    if showInterface:
        with _lock:
            already = [font for font in _openFonts if font.path == path]
        if already:
            font = RFont(already[0])
            setCurrentFont(font)
            return font
    font = RFont(path)
    if showInterface:
        _showFont(font.naked(), "fontDidOpen")
    return font


def NewFont(familyName=None, styleName=None, showInterface=True):
    font = RFont()
    if familyName is not None:
        font.info.familyName = familyName
    if styleName is not None:
        font.info.styleName = styleName
    if showInterface:
        _showFont(font.naked(), "newFontDidOpen")
    return font
