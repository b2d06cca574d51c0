"""The static TrueType copy that PDFs draw a face from (knprobe pdf-font-copy), read by fontTools: every
table decompiles without a warning and its directory gives each table's own length (head: 54 bytes).
And a font whose one move between two points is 2.15 em (which the copy once wrapped in 16 bits) is
drawn in the PDF where FreeType draws it in the PNG."""
import logging

import pytest
from fontTools.ttLib import TTFont

from conftest import BUILD
from pdf_ink import Raster
from test_knprobe_robustness import clean, run_knprobe

DEJAVU = "/usr/share/fonts/truetype/dejavu/"
FONTS = [DEJAVU + "DejaVuSans.ttf", DEJAVU + "DejaVuSerif-Bold.ttf", DEJAVU + "DejaVuSansMono.ttf",
         BUILD / "fixtures" / "copies" / "tall-bar.ttf", BUILD / "fixtures" / "copies" / "wide-advance.ttf"]


@pytest.mark.parametrize("font", FONTS, ids=lambda p: str(p).rsplit("/", 1)[-1])
def test_the_copy_reads_in_font_tools_without_a_warning(tmp_path, font, caplog):
    out = tmp_path / "copy.ttf"
    result = clean(run_knprobe(["pdf-font-copy", font, out]))
    assert result.returncode == 0 and result.stdout.strip() != "null", result.stdout + result.stderr
    caplog.set_level(logging.WARNING, logger="fontTools")
    copy = TTFont(str(out))
    for tag in copy.keys():
        copy[tag]  # decompiles the table
    glyf = copy["glyf"]
    for name in copy.getGlyphOrder():
        glyf[name].expand(glyf)
    warnings = [r.getMessage() for r in caplog.records if r.levelno >= logging.WARNING]
    assert warnings == []
    assert copy.reader.tables["head"].length == 54
    assert copy.reader.tables["hhea"].length == 36 and copy.reader.tables["maxp"].length == 32


def test_a_face_no_copy_can_hold_is_drawn_as_it_is(tmp_path):
    result = clean(run_knprobe(["pdf-font-copy", BUILD / "fixtures" / "copies" / "too-large.ttf", tmp_path / "c.ttf"]))
    assert result.returncode == 0 and result.stdout.strip() == "null"


@pytest.mark.parametrize("font", ["tall-bar.ttf", "box-lies.ttf"])
def test_a_tall_rule_lies_in_the_pdf_where_freetype_draws_it(tmp_path, font):
    # "|" from 0.75 em below the baseline to 1.4 em above it at 60 pt, drawn at the top of the page:
    # a column of ink from the page's top edge down past the H's bottom (the H alone is 44 pt tall);
    # the rule wrapped 4 em above its line, off the page, before.
    pdf = tmp_path / "t.pdf"
    result = clean(run_knprobe(["draw-text", "--font", BUILD / "fixtures" / "copies" / font, "--size", "60",
                                "--width", "400", "--height", "400", "--", "H|H", pdf]))
    assert result.returncode == 0, result.stderr
    page = Raster(pdf, 1, tmp_path)
    x0, y0, x1, y1 = page.ink_bounds((0, 0, page.width, page.height))
    columns = [page.ink_bounds((x, 0, x, page.height)) for x in range(x0, x1)]
    tall = [box for box in columns if box and box[3] - box[1] >= 90]
    assert tall and all(box[1] == 0 for box in tall), (x0, y0, x1, y1)
