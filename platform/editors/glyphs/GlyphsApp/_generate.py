"""Generating an instance as a font file: the font's designspace from glyphsLib, the instance
interpolated with fontmake's instantiator, compiled with ufo2ft (CFF for OTF, glyf for TTF; no
hinting)."""
import os
import sys
import traceback
import uuid

import kneditorkit

OTF = "OTF"
TTF = "TTF"
VARIABLE = "variable"
UFO = "UFO"
PLAIN = "PLAIN"
WOFF = "WOFF"
WOFF2 = "WOFF2"

_OPTIONS = ("fontPath", "autoHint", "removeOverlap", "useSubroutines", "containers")
_DEFAULTS = {"fontPath": None, "autoHint": True, "removeOverlap": True, "useSubroutines": True,
             "containers": [PLAIN]}
_EXTENSIONS = {OTF: "otf", TTF: "ttf"}


def _capitalised(name):
    return name[0].upper() + name[1:]


def _acceptedKeywords():
    if os.environ.get("KN_GLYPHS_GENERATE_KEYWORDS") == "capitalised":
        return {_capitalised(name): name for name in _OPTIONS}
    accepted = {name: name for name in _OPTIONS}
    accepted.update({_capitalised(name): name for name in _OPTIONS})
    return accepted


def _options(args, kwargs):
    if len(args) > 2:
        raise TypeError("generate() takes at most 2 positional arguments (%d given)" % len(args))
    options = dict(_DEFAULTS)
    exportFormat = args[0] if args else kwargs.pop("format", OTF)
    if len(args) > 1:
        options["fontPath"] = args[1]
    accepted = _acceptedKeywords()
    for keyword, value in kwargs.items():
        if keyword not in accepted:
            raise TypeError("generate() got an unexpected keyword argument '%s'" % keyword)
        options[accepted[keyword]] = value
    return exportFormat, options


def outputFileName(instance, exportFormat=None):
    base = instance.customParameters["fileName"] or instance.fontName or instance.name
    return "%s.%s" % (base, _EXTENSIONS.get(exportFormat or OTF, "otf"))


def _masterLocations(font, designspace):
    # glyphsLib makes one source per master, in the font's master order, before any other source.
    return {master.id: source.location for master, source in zip(font.masters, designspace.sources)}


def componentProblem(raw):
    """A loop of components in any master of the glyphsLib font `raw`, in a designer's words, or None."""
    for master in raw.masters:
        componentsOf = {}
        for glyph in raw.glyphs:
            layer = next((layer for layer in glyph.layers if layer.layerId == master.id), None)
            componentsOf[glyph.name] = [component.name for component in layer.components] if layer is not None else []
        loop = kneditorkit.componentLoop(componentsOf)
        if loop:
            return kneditorkit.componentLoopText(loop)
    return None


def instanceUFO(instance):
    """The instance interpolated from its font's masters, as a ufoLib2 font."""
    import glyphsLib
    import ufoLib2
    from fontTools.designspaceLib import InstanceDescriptor
    from fontmake.instantiator import Instantiator

    font = instance.font
    if font is None:
        raise ValueError("The instance belongs to no font.")
    designspace = glyphsLib.to_designspace(font._raw, ufo_module=ufoLib2, minimal=True)
    designspace.findDefault()
    instantiator = Instantiator.from_designspace(designspace)

    weights = instance.instanceInterpolations
    locations = _masterLocations(font, designspace)
    missing = [masterID for masterID in weights if masterID not in locations]
    if missing or not weights:
        raise ValueError("The instance's interpolation names no master of the font: %s" % (missing or weights))
    location = {}
    for axis in designspace.axes:
        location[axis.name] = sum(weight * locations[masterID].get(axis.name, axis.default)
                                  for masterID, weight in weights.items())

    familyName = instance.preferredFamily or font.familyName
    descriptor = InstanceDescriptor(location=location, familyName=familyName, styleName=instance.name)
    ufo = instantiator.generate_instance(descriptor)
    info = ufo.info
    for field in ("postscriptFontName", "postscriptFullName", "styleMapFamilyName", "styleMapStyleName",
                  "openTypeNamePreferredFamilyName", "openTypeNamePreferredSubfamilyName"):
        setattr(info, field, None)
    info.familyName = familyName
    info.styleName = instance.name
    weightClass, widthClass = instance.weightClass, instance.widthClass
    if isinstance(weightClass, int):
        info.openTypeOS2WeightClass = weightClass
    if isinstance(widthClass, int) and 1 <= widthClass <= 9:
        info.openTypeOS2WidthClass = widthClass
    return ufo


def _compile(ufo, exportFormat, removeOverlap, useSubroutines):
    from ufo2ft import CFFOptimization, compileOTF, compileTTF

    if exportFormat == TTF:
        return compileTTF(ufo, removeOverlaps=bool(removeOverlap), useProductionNames=False)
    return compileOTF(ufo, removeOverlaps=bool(removeOverlap), useProductionNames=False,
                      optimizeCFF=CFFOptimization.SUBROUTINIZE if useSubroutines else CFFOptimization.SPECIALIZE)


def generate(instance, *args, **kwargs):
    """Writes the instance into the folder `fontPath` as `<fileName>.otf` or `.ttf`; True, or a report
    of what failed (nothing is written then)."""
    exportFormat, options = _options(args, kwargs)
    try:
        if exportFormat not in _EXTENSIONS:
            raise ValueError("Unsupported format: %s" % (exportFormat,))
        if PLAIN not in (options["containers"] or []):
            raise ValueError("Only the plain container is generated here, not %s" % (options["containers"],))
        folder = options["fontPath"]
        if not folder or not os.path.isdir(folder):
            raise ValueError("No folder to generate into: %s" % (folder,))
        problem = componentProblem(instance.font._raw) if instance.font is not None else None
        if problem:
            return "Generating %s failed: %s." % (instance.name, problem.rstrip("."))
        binary = _compile(instanceUFO(instance), exportFormat, options["removeOverlap"], options["useSubroutines"])
        path = os.path.join(folder, outputFileName(instance, exportFormat))
        temporary = os.path.join(folder, ".%s.tmp" % uuid.uuid4().hex)
        try:
            binary.save(temporary)
            os.replace(temporary, path)
        finally:
            if os.path.exists(temporary):
                os.remove(temporary)
    except Exception as error:
        # The traceback is the console's; the report, shown in a dialog, is the error's first line.
        sys.stderr.write("Generating %s failed:\n%s" % (instance.name, traceback.format_exc()))
        text = (str(error).strip().splitlines() or [type(error).__name__])[0]
        return "Generating %s failed: %s" % (instance.name, text)
    return True
