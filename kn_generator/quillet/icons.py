"""The engine's own icons: small PDF images in the package's assets/icons folder, loaded once as
template images and handed out by code name, tinted on request."""
import os.path

from AppKit import NSColor, NSImage, NSURL

from .runtimecheck import stringOrUnicodeType

thisDirectory = os.path.dirname(os.path.realpath(__file__))
customIconAssetsFolder = os.path.abspath(os.path.normpath(os.path.join(thisDirectory, "../assets/icons")))

customIconsLexicon = {
    "go-to-document": {"template": True},
    "arrows-horizontal": {"template": True},
    "arrows-vertical": {"template": True},
    "text-align-left": {"template": True},
    "text-align-center": {"template": True},
    "text-align-right": {"template": True},
    "text-align-justified": {"template": True},
}

colors = {
    "red": NSColor.redColor(),
    "controlTextColor": NSColor.controlTextColor(),
}


def generateCustomIconNSImages(testWithDifferentIconAssetsFolder=None):
    """Loads every icon whose asset exists into its entry; an icon without its file is left as it was."""
    folder = testWithDifferentIconAssetsFolder if testWithDifferentIconAssetsFolder else customIconAssetsFolder
    for codeName, entry in customIconsLexicon.items():
        path = os.path.join(folder, codeName + ".pdf")
        if not os.path.exists(path):
            continue
        image = NSImage.alloc().initByReferencingURL_(NSURL.fileURLWithPath_(path))
        if entry["template"]:
            image.setTemplate_(True)
        entry["NSImage"] = image


def getNSImage(of, color=None):
    """The icon `of` (a code name), tinted with `color` (a name of `colors` or an NSColor) when one is
    given; None for an unknown icon or one whose asset is missing."""
    entry = customIconsLexicon.get(of)
    if not entry:
        return None
    image = entry.get("NSImage")
    if image is None:
        return None
    if color is not None:
        if isinstance(color, stringOrUnicodeType):
            return image.tintedImageWithColor_(colors.get(color))
        if isinstance(color, NSColor):
            return image.tintedImageWithColor_(color)
    return image


generateCustomIconNSImages()
