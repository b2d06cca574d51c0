"""Text measurement for the toolkit's intrinsic sizes: advances of DejaVu Sans, Sans Bold and Sans
Mono read with fontTools, at 13, 11 and 9 points for the regular, small and mini control sizes (13
for any other). A line is as high as the font's ascender minus its descender; text wraps at word
boundaries when a width is given."""
import functools
import os

FONT_FOLDERS = ("/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/local/share/fonts")
FONT_FILES = {"regular": "DejaVuSans.ttf", "bold": "DejaVuSans-Bold.ttf", "mono": "DejaVuSansMono.ttf"}
SIZE_STYLE_POINTS = {"regular": 13.0, "small": 11.0, "mini": 9.0}


def pointSizeOf(sizeStyle):
    return SIZE_STYLE_POINTS.get(sizeStyle, 13.0)


def fontPath(weight):
    name = FONT_FILES.get(weight, FONT_FILES["regular"])
    for folder in FONT_FOLDERS:
        path = os.path.join(folder, name)
        if os.path.exists(path):
            return path
    raise FileNotFoundError("%s is not installed (Debian: fonts-dejavu-core)" % name)


@functools.lru_cache(maxsize=None)
def _metrics(weight):
    """(advance by code point, advance of .notdef, units per em, ascender, descender)."""
    from fontTools.ttLib import TTFont

    font = TTFont(fontPath(weight), lazy=True)
    advances = font["hmtx"].metrics
    cmap = font.getBestCmap()
    byCharacter = {code: advances[glyph][0] for code, glyph in cmap.items() if glyph in advances}
    notdef = advances[font.getGlyphOrder()[0]][0]
    hhea = font["hhea"]
    result = (byCharacter, notdef, font["head"].unitsPerEm, hhea.ascent, hhea.descent)
    font.close()
    return result


def lineHeight(pointSize, weight="regular"):
    _, _, upm, ascender, descender = _metrics(weight)
    return (ascender - descender) * pointSize / upm


def textWidth(text, pointSize, weight="regular"):
    advances, notdef, upm, _, _ = _metrics(weight)
    return sum(advances.get(ord(character), notdef) for character in text) * pointSize / upm


def _wrapped(paragraph, pointSize, weight, width):
    """Lines of one paragraph broken greedily at blanks; a word wider than the line stands alone."""
    words = paragraph.split(" ")
    lines, current = [], None
    for word in words:
        candidate = word if current is None else current + " " + word
        if current is not None and textWidth(candidate, pointSize, weight) > width:
            lines.append(current)
            current = word
        else:
            current = candidate
    lines.append(current or "")
    return lines


def textSize(text, pointSize, weight="regular", wrapWidth=None):
    """(width, height) of `text`: its widest line and its number of lines times the line height."""
    text = "" if text is None else str(text)
    lines = []
    for paragraph in text.split("\n"):
        if wrapWidth is not None and wrapWidth > 0:
            lines.extend(_wrapped(paragraph, pointSize, weight, wrapWidth))
        else:
            lines.append(paragraph)
    width = max(textWidth(line, pointSize, weight) for line in lines)
    return width, lineHeight(pointSize, weight) * len(lines)
