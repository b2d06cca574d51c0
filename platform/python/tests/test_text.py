"""drawBot's text setting: measuring, fitting and drawing are one layout, and what a box sets plus
its overflow is the text given."""
import os
import random
import unicodedata

import pytest

import drawBot
from fixture_fonts import writeMonoFont
from pdf_checks import Pixels, glyphOrigins, harfBuzzOrigins, near, run, text as pdfText

DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


@pytest.fixture(scope="module")
def mono(tmp_path_factory):
    return str(writeMonoFont(tmp_path_factory.mktemp("fonts") / "mono.ttf"))


@pytest.fixture
def pdf(tmp_path):
    return tmp_path / "text.pdf"


def visible(text):
    """The text as extraction gives it back: composed, without white space and bidi controls."""
    text = "".join(c for c in text if c not in "\u202a\u202b\u202c\u202d\u202e\u200e\u200f")
    return "".join(unicodedata.normalize("NFC", text).split())


def test_measuring_and_fitting_in_a_monospaced_font(mono):
    drawBot.font(mono, 10)
    drawBot.lineHeight(12)
    assert drawBot.textSize("aaaa bbbb cccc", width=40) == (20, 36)
    assert drawBot.textSize("aaaa bbbb cccc") == (70, 12)
    assert drawBot.textSize("aa\nbbb\n") == (15, 24)
    assert drawBot.textOverflow("aaaa bbbb cccc", (0, 0, 40, 25)) == "cccc"
    assert drawBot.textOverflow("aaaa bbbb cccc", (0, 0, 40, 36)) == ""
    drawBot.lineHeight(None)
    assert drawBot.textSize("aaaa", width=100) == (20, 10)  # the natural height: ascender + descender
    drawBot.fontSize(0)  # not the font layer's 12 points for a size of 0
    assert drawBot.textSize("aaaa")[0] < 0.01


def test_a_box_that_takes_no_line_returns_the_whole_text(mono):
    drawBot.font(mono, 10)
    formatted = drawBot.FormattedString("aa bb", font=mono)
    for box in [(0, 0, 100, 9.9), (0, 0, 100, 0), (0, 0, 100, -50), (0, 0, 0, 100), (0, 0, -10, 100)]:
        assert drawBot.textOverflow("aa bb", box) == "aa bb"
        overflow = drawBot.textBox(formatted, box)
        assert isinstance(overflow, drawBot.FormattedString) and str(overflow) == "aa bb"


def test_overflow_is_the_tail_of_the_same_kind(mono):
    drawBot.font(mono, 10)
    formatted = drawBot.FormattedString("aaaa ", font=mono, fill=(1, 0, 0))
    formatted.append("bbbb cccc", fill=0)
    overflow = drawBot.textOverflow(formatted, (0, 0, 40, 10))
    assert isinstance(overflow, drawBot.FormattedString)
    assert overflow.getNSObject().string() == "bbbb cccc" and len(overflow) == 9
    assert overflow._runs[0][4] == (0, 0, 0, 1)  # the tail keeps its attributes
    assert drawBot.textOverflow("aaaa bbbb", (0, 0, 40, 10)) == "bbbb"


def test_code_points_count_one_each(mono):
    drawBot.font(mono, 10)
    drawBot.lineHeight(10)
    # U+1F600 lies outside the basic plane: one character for Python, two UTF-16 units for the layout
    # (it comes from DejaVu Sans, 10.42 wide).
    for text, height, expected in [("\U0001F600aa bb", 10, "bb"), ("aa \U0001F600b cc", 20, "cc"),
                                   ("aa \U0001F600b cc", 10, "\U0001F600b cc")]:
        assert drawBot.textOverflow(text, (0, 0, 21, height)) == expected


def test_alignment_and_text_at_a_point(mono, pdf):
    drawBot.newPage(200, 200)
    drawBot.font(mono, 10)
    drawBot.fill(1, 0, 0)
    drawBot.textBox("aa", (0, 150, 100, 50), align="right")  # 10 wide: 90 … 100
    drawBot.textBox("aa", (0, 100, 100, 50), align="center")  # 45 … 55
    drawBot.fill(0, 0, 1)
    drawBot.text("aaaa\naa", (100, 50), align="right")  # right ends at 100; baselines 50 and 40
    drawBot.text("bb", (50, 20), align="center")
    drawBot.saveImage(pdf)
    pixels = Pixels(pdf)
    # Each glyph is a box from 0.5 to 4.5 of its 5 points, 7 high above the baseline.
    top = 200 - 8 + 3  # the first baseline lies 8 (the ascender) under the box's top
    assert near(pixels(92, top), (255, 0, 0)) and near(pixels(88, top), (255, 255, 255))
    assert near(pixels(47, top - 50), (255, 0, 0)) and near(pixels(43, top - 50), (255, 255, 255))
    assert near(pixels(82, 53), (0, 0, 255)) and near(pixels(78, 53), (255, 255, 255))
    assert near(pixels(92, 43), (0, 0, 255)) and near(pixels(88, 43), (255, 255, 255))
    assert near(pixels(47, 23), (0, 0, 255)) and near(pixels(56, 23), (255, 255, 255))
    assert near(pixels(92, 48.5), (255, 255, 255))  # under the first baseline, above the second line


def test_justified_lines_reach_both_edges(mono):
    drawBot.font(mono, 10)
    drawBot.lineHeight(10)
    assert drawBot.textOverflow("aa bb cc dd", (0, 0, 42, 20), align="justified") == ""
    with pytest.raises(drawBot.DrawBotError):
        drawBot.textSize("aa", align="middle")


def test_line_height_makes_n_lines_n_times_as_high():
    drawBot.font(DEJAVU, 11)
    drawBot.lineHeight(14.5)
    for lines in range(1, 6):
        assert drawBot.textSize("\n".join(["word"] * lines))[1] == pytest.approx(lines * 14.5)


def test_tracking_adds_after_every_cluster(fixtures):
    drawBot.font(str(fixtures / "KnTextTest.ttf"), 10)
    drawBot.tracking(2)
    assert drawBot.textSize("abc")[0] == 21
    assert drawBot.textSize("ab\u0301c")[0] == 21  # a mark joins its base
    assert drawBot.textSize("fi")[0] == 9 + 2  # the ligature stays, one glyph: one step
    with drawBot.savedState():
        drawBot.tracking(0)
        assert drawBot.textSize("abc")[0] == 15


def test_ligatures_off_still_extract_as_typed(fixtures, pdf):
    path = str(fixtures / "KnTextTest.ttf")
    drawBot.newPage(300, 100)
    drawBot.font(path, 20)
    withLigature = drawBot.textSize("fifi")[0]
    drawBot.text("fifi", (10, 60))
    assert drawBot.openTypeFeatures(liga=False) == {"liga": False}
    assert drawBot.textSize("fifi")[0] > withLigature
    drawBot.text("fifi", (10, 20))
    drawBot.saveImage(pdf)
    assert pdfText(pdf).split() == ["fifi", "fifi"]


def test_kerning_off_changes_the_width(fixtures):
    drawBot.font(str(fixtures / "KnTextTest.ttf"), 10)
    kerned = drawBot.textSize("AV")[0]
    assert kerned == pytest.approx(11)  # 6 + 6 − 1
    assert drawBot.openTypeFeatures(kern=False) == {"kern": False}
    assert drawBot.textSize("AV")[0] == pytest.approx(12)
    assert drawBot.openTypeFeatures(resetFeatures=True) == {}
    assert drawBot.textSize("AV")[0] == pytest.approx(kerned)


def test_a_fallback_font_supplies_a_missing_character(fixtures, pdf):
    small, full = str(fixtures / "KnTextSmall.ttf"), str(fixtures / "KnTextTest.ttf")
    drawBot.newPage(200, 100)
    drawBot.font(small, 10)
    fromSystem = drawBot.textSize("a1")[0]  # the digit from fontconfig's fallback (DejaVu Sans)
    assert fromSystem == pytest.approx(5 + 10 * 1303 / 2048)
    drawBot.fallbackFont(full)
    assert drawBot.textSize("a1")[0] == pytest.approx(10)  # the digit from the fallback font: 5
    assert drawBot.textSize("1a11a")[0] == pytest.approx(25)  # each repeat of either as well
    drawBot.text("a1", (10, 50))
    drawBot.saveImage(pdf)
    fonts = run("pdffonts", pdf).splitlines()[2:]
    assert len(fonts) == 2 and all(" yes yes yes " in line for line in fonts)  # both embedded as subsets
    assert pdfText(pdf).split() == ["a1"]


def test_hyphenation_breaks_a_long_german_word(pdf):
    word = "Donaudampfschifffahrtsgesellschaftskapitän"
    drawBot.newPage(300, 300)
    drawBot.font(DEJAVU, 12)
    drawBot.language("de")
    assert drawBot.textOverflow(word + " ist", (0, 0, 120, 15)).split()[0] != word
    drawBot.hyphenation(True)
    overflow = drawBot.textBox(word + " ist da", (10, 200, 120, 15))
    assert overflow and word.endswith(overflow.split()[0]) and overflow.split()[0] != word
    setPart = word[:len(word) - len(overflow.split()[0])]
    assert len(setPart) > 3
    drawBot.saveImage(pdf)
    assert pdfText(pdf).strip() in (setPart + "-", setPart + "\u2010")
    drawBot.hyphenation(False)
    assert drawBot.textOverflow(word + " ist da", (0, 0, 120, 15)).split()[0] != overflow.split()[0]


def test_tab_stops_place_a_column(mono):
    drawBot.font(mono, 10)
    drawBot.tabs((60, "left"), (100, "left"))
    assert drawBot.textSize("a\tb")[0] == 65
    assert drawBot.textSize("aaaaaaaaaaaaaa\tb")[0] == 105  # past the first stop: the second
    assert drawBot.textSize("a\tb\tc\td")[0] == pytest.approx(112 + 5)  # past the last: the default interval
    with drawBot.savedState():
        drawBot.tabs(None)
        assert drawBot.textSize("a\tb")[0] == 33
    drawBot.tabs()
    assert drawBot.textSize("a\tb")[0] == 33


def test_append_glyph_draws_the_named_glyph(mono, pdf):
    drawBot.newPage(200, 100)
    formatted = drawBot.FormattedString(font=mono, fontSize=20, fill=(0, 0, 1))
    formatted.appendGlyph("a.alt", "b")
    assert len(formatted) == 2 and formatted.getNSObject().string() == "\ufffdb"
    assert drawBot.textSize(formatted) == (20, 20)
    drawBot.text(formatted, (10, 50))
    drawBot.saveImage(pdf)
    pixels = Pixels(pdf)
    assert near(pixels(15, 55), (0, 0, 255)) and near(pixels(25, 55), (0, 0, 255))
    assert near(pixels(20, 55), (255, 255, 255))  # between the two boxes
    assert "b" in pdfText(pdf)


def test_formatted_strings_keep_attributes_for_what_follows(mono):
    formatted = drawBot.FormattedString("aa", font=mono, fontSize=10, lineHeight=20)
    formatted.append(" bb")
    formatted.fontSize(20)
    formatted.append(" cc", tracking=0)
    assert len(formatted) == 8
    assert drawBot.textSize(formatted) == (5 * 5 + 3 * 10, 20)
    formatted.openTypeFeatures(kern=False)
    assert formatted.openTypeFeatures(liga=True) == {"kern": False, "liga": True}
    with pytest.raises(TypeError):
        drawBot.FormattedString("x", colour=1)


def test_list_open_type_features():
    tags = drawBot.listOpenTypeFeatures(DEJAVU)
    assert tags == sorted(tags) and tags[0] == " RQD" and {"liga", "kern", "mark"} <= set(tags)
    drawBot.font(DEJAVU)
    assert drawBot.listOpenTypeFeatures() == tags


def test_saved_state_restores_the_whole_text_state(mono):
    drawBot.font(mono, 10)
    before = drawBot.textSize("aa bb\tc", width=30)
    with pytest.raises(RuntimeError):
        with drawBot.savedState():
            drawBot.font(DEJAVU, 30)
            drawBot.fallbackFont(DEJAVU)
            drawBot.lineHeight(50)
            drawBot.tracking(3)
            drawBot.hyphenation(True)
            drawBot.language("de")
            drawBot.openTypeFeatures(liga=False)
            drawBot.tabs((5, "left"))
            raise RuntimeError
    assert drawBot.textSize("aa bb\tc", width=30) == before
    assert drawBot.openTypeFeatures() == {}


# --- The pagination rules, as a property over random texts and boxes -------------------------------

PIECES = ["a", "b", "word", "longer", "Straße", "x", " ", " ", " ", "\n", "\t", "e\u0301", "\u00e9", "\U0001F600",
          "fi", "1", "-", "\u05e9\u05dc", ".", "AV"]


def randomText(rng):
    return "".join(rng.choice(PIECES) for _ in range(rng.randint(1, 40)))


def test_pagination_rules_hold_for_random_texts(pdf):
    rng = random.Random(20261217)
    cases = []
    for case in range(60):
        text = randomText(rng)
        drawBot.newPage(600, 800)
        drawBot.font(DEJAVU, 10)
        lineHeight = rng.choice([9, 12.5, 20]) if case % 3 == 1 else None
        drawBot.lineHeight(lineHeight)
        if case % 4 == 2:
            drawBot.tracking(rng.choice([0.5, 2]))
        width = rng.uniform(15, 200)
        # Rule 2: a box of exactly the measured size holds all; the natural width does not wrap.
        w, h = drawBot.textSize(text, width=width)
        assert drawBot.textOverflow(text, (0, 0, w, h)) == "", (text, width)
        if lineHeight:  # Rule 3: n lines are n line heights high
            assert h / lineHeight == pytest.approx(round(h / lineHeight), abs=1e-9) and h > 0
        naturalWidth, naturalHeight = drawBot.textSize(text)
        assert drawBot.textSize(text, width=naturalWidth)[1] == pytest.approx(naturalHeight, abs=0.001)
        # Rule 1: what a box sets and its overflow make the text; the rest continues in a second box.
        height = rng.uniform(5, 60)
        overflow = drawBot.textOverflow(text, (0, 0, width, height))
        assert text.endswith(overflow)
        assert drawBot.textBox(text, (10, 700, width, height)) == overflow
        assert drawBot.textBox(overflow, (10, 100, width, 500)) == ""
        # Rule 5: the same input gives the same lines.
        assert drawBot.textOverflow(text, (0, 0, width, height)) == overflow
        cases.append((text, len(text) - len(overflow)))
    drawBot.saveImage(pdf)
    # The first box lies in the page's top 160 points, the second below them.
    heads = pdfText(pdf, box=(0, 0, 600, 160)).split("\f")
    tails = pdfText(pdf, box=(0, 160, 600, 640)).split("\f")
    for (text, setLength), head, tail in zip(cases, heads, tails):
        head, tail = visible(head), visible(tail)
        if "\u05e9" in text:  # extraction gives right-to-left runs in visual order
            assert sorted(head + tail) == sorted(visible(text)), (text, head, tail)
        else:
            assert head + tail == visible(text), (text, head, tail)
            assert visible(text[:setLength]) == head


def test_boxes_of_one_text_and_width_answer_and_draw_as_a_fresh_layout_does(tmp_path):
    """The calls of a layout's row (overflow at several heights, the size, then the drawing) read one
    layout of the text; each answers what it answers alone in a new drawing, and the page is the same."""
    rng = random.Random(20261220)

    def setUp(lineHeight):
        drawBot.font(DEJAVU, 11)
        drawBot.lineHeight(lineHeight)

    cases = []
    for case in range(30):
        text = " ".join(randomText(rng) for _ in range(rng.randint(1, 6)))
        cases.append((text, rng.choice([None, 14]), rng.uniform(30, 300), sorted(rng.uniform(5, 120) for _ in range(3))))
    shared, alone = [], []
    drawBot.newDrawing()
    for text, lineHeight, width, heights in cases:
        drawBot.newPage(400, 400)
        setUp(lineHeight)
        answers = [drawBot.textOverflow(text, (0, 0, width, h)) for h in reversed(heights)]
        answers.append(drawBot.textSize(text, width=width))
        answers.append(drawBot.textOverflow(text, (0, 0, width * 0.6, heights[2])))  # another width
        answers.append(drawBot.textBox(text, (20, 380 - heights[1], width, heights[1])))
        shared.append(answers)
    drawBot.saveImage(tmp_path / "shared.pdf")
    for text, lineHeight, width, heights in cases:
        answers = []
        for h in reversed(heights):
            drawBot.newDrawing()
            setUp(lineHeight)
            answers.append(drawBot.textOverflow(text, (0, 0, width, h)))
        drawBot.newDrawing()
        setUp(lineHeight)
        answers.append(drawBot.textSize(text, width=width))
        drawBot.newDrawing()
        setUp(lineHeight)
        answers.append(drawBot.textOverflow(text, (0, 0, width * 0.6, heights[2])))
        alone.append(answers)
    drawBot.newDrawing()  # each text once: every box its own layout
    for (text, lineHeight, width, heights), answers in zip(cases, alone):
        drawBot.newPage(400, 400)
        setUp(lineHeight)
        answers.append(drawBot.textBox(text, (20, 380 - heights[1], width, heights[1])))
    assert shared == alone
    drawBot.saveImage(tmp_path / "alone.pdf")
    for page, (text, _, _, _) in enumerate(cases):
        assert Pixels(tmp_path / "shared.pdf", page + 1).data == Pixels(tmp_path / "alone.pdf", page + 1).data, text


def test_a_font_file_changed_in_place_or_replaced_is_read_again(tmp_path):
    import shutil

    path = tmp_path / "font.ttf"
    shutil.copyfile(DEJAVU, path)
    assert drawBot.font(str(path), 10) == "DejaVuSans"
    assert drawBot.font(str(path), 10) == "DejaVuSans"  # kept
    shutil.copyfile(DEJAVU.replace("DejaVuSans.ttf", "DejaVuSerif.ttf"), path)  # the same file, rewritten
    assert drawBot.font(str(path), 10) == "DejaVuSerif"
    other = tmp_path / "other.ttf"
    shutil.copyfile(DEJAVU.replace("DejaVuSans.ttf", "DejaVuSans-Bold.ttf"), other)
    os.replace(other, path)  # another file under the name
    assert drawBot.font(str(path), 10) == "DejaVuSans-Bold"
    assert drawBot.textSize("Hamburg")[0] > 0


def test_variable_fonts_start_at_their_default_and_move_by_font_variations(fixtures, tmp_path, pdf):
    from fontTools.ttLib import TTFont

    # The named instances listed heaviest first: the file's first instance is not its default.
    font = TTFont(str(fixtures / "kn-variable.ttf"))
    font["fvar"].instances.sort(key=lambda instance: -instance.coordinates["wght"])
    path = str(tmp_path / "bold-first.ttf")
    font.save(path)

    drawBot.newPage(400, 300)
    drawBot.font(path, 40)
    assert drawBot._core.fontInfo()["variation"] == {"wght": 400, "wdth": 100}
    drawBot.text("HoHo", (10, 220))
    assert drawBot.fontVariations(wght=700, opsz=12) == {"wght": 700, "opsz": 12}
    assert drawBot._core.fontInfo()["variation"] == {"wght": 700, "wdth": 100}  # opsz: no such axis
    drawBot.text("HoHo", (10, 120))
    drawBot.font(path)
    assert drawBot._core.fontInfo()["variation"] == {"wght": 400, "wdth": 100}  # a new font starts afresh
    formatted = drawBot.FormattedString("HoHo", font=path, fontSize=40, fontVariations={"wght": 700})
    copy = formatted.copy()
    copy.fontVariations(resetVariations=True)
    drawBot.text(formatted, (10, 20))
    drawBot.saveImage(pdf)

    pixels = Pixels(pdf)
    # The ink of each line, from its baseline up: the heavier the stems, the more.
    formattedBold, bold, regular = [sum(1 for x in range(0, 300) for y in range(baseline, baseline + 40)
                                        if pixels(x, y)[0] < 128) for baseline in (20, 120, 220)]
    ink = (regular, bold, formattedBold)
    assert bold > regular * 1.15 and formattedBold == pytest.approx(bold, rel=0.05), ink


def test_installed_variable_fonts_are_found_by_the_names_of_their_instances(fixtures, tmp_path):
    import shutil
    import subprocess
    import sys

    from conftest import STANDINS

    # The fixture variable font installed by a fontconfig configuration of its own, in a process of
    # its own (the installed fonts are read once a process).
    fonts = tmp_path / "fonts"
    fonts.mkdir()
    shutil.copy(fixtures / "kn-variable.ttf", fonts)
    configuration = tmp_path / "fonts.conf"
    configuration.write_text('<?xml version="1.0"?><fontconfig><dir>%s</dir><cachedir>%s</cachedir></fontconfig>'
                             % (fonts, tmp_path / "cache"))
    code = ("import drawBot\ndrawBot.newDrawing()\ndrawBot.newPage(10, 10)\n"
            "for name in ('Kerniva Variable Bold', 'KernivaVariable-SemiBoldCondensed', 'Kerniva Variable'):\n"
            "    drawBot.font(name)\n"
            "    info = drawBot._core.fontInfo()\n"
            "    print(info['postScriptName'], info['variation']['wght'], info['variation']['wdth'], info['substituted'])\n")
    environment = dict(os.environ, FONTCONFIG_FILE=str(configuration), PYTHONPATH=str(STANDINS))
    result = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, env=environment, timeout=120)
    assert result.returncode == 0, result.stderr
    assert result.stdout.splitlines() == ["KernivaVariable-Bold 700.0 100.0 False",
                                          "KernivaVariable-SemiBoldCondensed 600.0 75.0 False",
                                          "KernivaVariable-Regular 400.0 100.0 False"]


INTER = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf"
PANGRAM = "Sphinx of black quartz, judge my vow"


@pytest.mark.parametrize("fontPath, variations, size, line, tracking", [
    (DEJAVU, None, 24, PANGRAM, 0),  # 2,048 units per em: the PDF's widths are whole thousandths of an em
    (DEJAVU, None, 72, "Wavering", 0),  # kerned pairs
    (DEJAVU, None, 7, "AVATAR Wavering Toy Yo", 0),  # kerned pairs in the glyphs' drift at text sizes
    (DEJAVU, None, 10, PANGRAM, 0.37),  # every glyph moved off its advance
    (DEJAVU, None, 19, PANGRAM, -0.41),
    (INTER, None, 24, PANGRAM, 0),  # 2,816 units per em
    (INTER, None, 9, PANGRAM, 0.23),
    (INTER, {"wght": 650}, 30, "AVATAR Tower", 0),  # an instance's advances are fractions of a unit
])
def test_glyphs_lie_where_harfbuzz_puts_them(pdf, fontPath, variations, size, line, tracking):
    if not os.path.exists(fontPath):
        pytest.skip(f"{fontPath} is not installed")
    drawBot.newPage(1200, 200)
    drawBot.font(fontPath, size)
    if variations:
        drawBot.fontVariations(**variations)
    drawBot.tracking(tracking)
    drawBot.text(line, (10, 100))
    drawBot.saveImage(pdf)
    expected = harfBuzzOrigins(fontPath, line, size, x=10, variations=variations)
    read = glyphOrigins(pdf)
    assert [c for c, _, _ in read] == [c for c in line if not c.isspace()]
    # Tracking adds its space after every character (one glyph each here).
    origins = [x + i * tracking for i, (c, x) in enumerate(zip(line, expected)) if not c.isspace()]
    drift = max(abs(x - want) for (_, x, _), want in zip(read, origins))
    assert drift < 0.01, f"a glyph lies {drift:.3f} pt off"



DEVANAGARI = "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf"


def inkTop(path, resolution=288):
    """The page's highest inked point (points above the bottom edge), from a render."""
    page = Pixels(path, resolution=resolution)
    for row in range(page.height):
        line = page.data[row * page.width * 3:(row + 1) * page.width * 3]
        if any(value < 128 for value in line):
            return (page.height - row) * 72 / resolution
    return None


@pytest.mark.parametrize("fontPath, text, size, height, rises", [
    (DEVANAGARI, "\u0928\u092e\u0938\u094d\u0924\u0947 \u0926\u0941\u0928\u093f\u092f\u093e", 48, 48, True),  # the i-matra's arc
    (DEJAVU, "Hamburg\u00c5", 30, 30, True),  # the ring above a capital
    (DEJAVU, "Hamburg\u00c5", 30, 60, False),  # a line twice as high holds it
])
def test_the_ink_above_a_box_is_where_the_first_line_draws_it(tmp_path, fontPath, text, size, height, rises):
    if not os.path.exists(fontPath):
        pytest.skip(fontPath + " is not installed")
    drawBot.newPage(600, 200)
    drawBot.font(fontPath, size)
    drawBot.lineHeight(height)
    above = drawBot.inkAboveBox(text + "\nsecond line", 550)
    drawBot.textBox(text + "\nsecond line", (10, 10, 550, 100))
    drawBot.saveImage(tmp_path / "rise.pdf")
    top = inkTop(tmp_path / "rise.pdf")
    if rises:
        assert above > 1 and top == pytest.approx(110 + above, abs=0.5), (top, above)
    else:
        assert above == 0 and top < 110, (top, above)
