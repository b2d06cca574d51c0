#!/usr/bin/python3
"""Benchmark of the proof engine's font facts (run by hand: /usr/bin/python3 bench/engine_font_facts.py).

Rows: the facts of a 3,000-glyph font for a proof that uses 50 characters (only their glyphs
measured; target 1 s), and for a proof that uses every glyph; each against fontTools reading the same
font's glyph order, character map and advances. Then the removal of the characters a font lacks from
a text of a million characters, against the interpreter deleting them by a table."""
import os
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
for path in (os.path.join(ROOT, "platform", "python"), os.path.join(ROOT, "kn_generator"),
             os.path.join(ROOT, "kn_generator", "tests")):
    sys.path.insert(0, path)

from fontTools.ttLib import TTFont  # noqa: E402

import enginefonts  # noqa: E402
from quillet import blankstrip  # noqa: E402
from quillet.charsets import DavuvirOzizUzeduz  # noqa: E402
from benchtiming import timed, row  # noqa: E402




def fontToolsReading(path):
    with TTFont(path) as font:
        font.getGlyphOrder()
        font.getBestCmap()
        metrics = font["hmtx"]
        for name in font.getGlyphOrder():
            metrics[name]


def main():
    with tempfile.TemporaryDirectory() as folder:
        path = enginefonts.buildLargeFont(os.path.join(folder, "Large.ttf"), glyphCount=3000)
        characters = "".join(chr(0x21 + index) for index in range(50))
        reference = timed(lambda: fontToolsReading(path))
        usedOnly = timed(lambda: DavuvirOzizUzeduz(path, proofFont={"allGlyphsUsed": False}, charactersUsed=characters))
        allGlyphs = timed(lambda: DavuvirOzizUzeduz(path, proofFont={"allGlyphsUsed": True}, charactersUsed=characters))
        row("font facts, 50 characters used", usedOnly, reference, target=1.0)
        row("font facts, all 3000 glyphs", allGlyphs, reference)
        facts = DavuvirOzizUzeduz(path, proofFont={"allGlyphsUsed": False}, charactersUsed=characters)
        text = (characters + "\u00e9 ") * (1000000 // 52)
        removal = timed(lambda: blankstrip.removeMissingOrInvalidlyEmptyCharacters(text, facts, True))
        deletion = timed(lambda: text.translate({0xE9: None}))
        row("removal from 1,000,000 characters", removal, deletion)


if __name__ == "__main__":
    main()
