"""Glyph grid layout and drawing of glyph cells."""
from . import constants  # noqa: F401
from .grid import validateGridLayoutParameters, determineItemsPerLine, determineLinesPerArea, gridLayout  # noqa: F401
from .helpers import getGlyphBoundsAtFontSizeForGlyphNames, getFontVerticalMetricsInPoints  # noqa: F401
from .inkplot import newInkplot, drawRepertoireGlyph, DEBUG_inkplot, inkplotFromListOfGlyphNames  # noqa: F401
from . import tracepaint  # noqa: F401
