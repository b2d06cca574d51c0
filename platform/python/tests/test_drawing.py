"""drawBot's drawing, images, fonts by name and PDF output, checked in the PDFs it writes."""
import math
import os

import pytest

import drawBot
from pdf_checks import Pixels, near, pageSizes, writePdf, writePng

RED, GREEN, BLUE, WHITE, BLACK = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255), (0, 0, 0)


@pytest.fixture
def pdf(tmp_path):
    return tmp_path / "drawing.pdf"


def test_public_names_only():
    names = {}
    exec("from drawBot import *", names)
    names.pop("__builtins__")
    expected = {"newDrawing", "endDrawing", "newPage", "width", "height", "saveImage", "savedState", "fill",
                "stroke", "strokeWidth", "line", "rect", "oval", "BezierPath", "drawPath", "translate", "scale",
                "image", "imageSize", "numberOfPages", "font", "fontSize", "fontAscender", "fontDescender",
                "fontXHeight", "fontCapHeight", "fontVariations", "randint", "fallbackFont", "lineHeight", "tracking",
                "hyphenation", "language", "openTypeFeatures", "tabs", "listOpenTypeFeatures", "textSize", "textBox",
                "textOverflow", "inkAboveBox", "text", "FormattedString"}
    assert set(names) == expected
    assert not [name for name in names if name.startswith("_") or type(name) is type(os)]
    assert not [name for name, value in names.items() if type(value) is type(os)]
    assert 1 <= drawBot.randint(1, 2) <= 2


def test_feature_registry_maps_aat_pairs_to_tags():
    from drawBot.context.tools import SFNTLayoutTypes

    table = SFNTLayoutTypes.reversedFeatureMap
    assert table[(1, 2)] == "liga" and table[(1, 3)] == "liga_off"
    assert table[(37, 1)] == "smcp" and table[(14, 4)] == "zero"
    assert table[(35, 2)] == "ss01" and table[(35, 41)] == "ss20_off"


def test_pages_keep_their_sizes_and_a_page_starts_by_itself(pdf):
    drawBot.rect(0, 0, 10, 10)  # before any page: a 1000 × 1000 page
    assert (drawBot.width(), drawBot.height()) == (1000, 1000)
    drawBot.newPage(300, 200)
    assert (drawBot.width(), drawBot.height()) == (300, 200)
    drawBot.newPage(100.5, 400)
    drawBot.saveImage(pdf)
    assert pageSizes(pdf) == [(1000, 1000), (300, 200), (100.5, 400)]


def test_colours_alpha_and_stroke(pdf):
    drawBot.newPage(100, 100)
    drawBot.fill(1, 0, 0)
    drawBot.rect(0, 0, 20, 20)
    drawBot.fill(0.5)
    drawBot.rect(20, 0, 20, 20)
    drawBot.fill(0, 0, 1, 0.5)
    drawBot.rect(40, 0, 20, 20)
    drawBot.fill(0, 0.5)  # grey and alpha
    drawBot.rect(60, 0, 20, 20)
    drawBot.fill(None)
    drawBot.stroke(0, 1, 0)
    drawBot.strokeWidth(10)
    drawBot.rect(20, 50, 40, 40)
    drawBot.stroke(None)
    drawBot.fill((0, 0, 1))  # components in one sequence
    drawBot.rect(80, 80, 20, 20)
    drawBot.saveImage(pdf)
    pixels = Pixels(pdf)
    assert near(pixels(10, 10), RED)
    assert near(pixels(30, 10), (127, 127, 127))
    assert near(pixels(50, 10), (127, 127, 255))
    assert near(pixels(70, 10), (127, 127, 127))
    assert near(pixels(20, 70), GREEN) and near(pixels(40, 70), WHITE)  # stroked, not filled
    assert near(pixels(90, 90), BLUE)


def test_line_oval_and_rounded_path(pdf):
    drawBot.newPage(200, 200)
    drawBot.oval(0, 0, 100, 50)
    drawBot.stroke(0)
    drawBot.strokeWidth(4)
    drawBot.line((0, 150), (200, 150))
    # A rectangle with corners of radius 30, drawn with arcs tangent to its sides.
    path = drawBot.BezierPath()
    getattr(path, "moveTo")((130, 100))
    for corner, target in [((200, 100), (200, 200)), ((200, 200), (100, 200)), ((100, 200), (100, 100)),
                           ((100, 100), (200, 100))]:
        path.arcTo(corner, target, 30)
    path.closePath()
    drawBot.stroke(None)
    drawBot.fill(1, 0, 0)
    drawBot.drawPath(path)
    drawBot.saveImage(pdf)
    pixels = Pixels(pdf)
    assert near(pixels(50, 25), BLACK) and near(pixels(5, 25), BLACK)
    assert near(pixels(3, 3), WHITE) and near(pixels(97, 47), WHITE)  # outside the ellipse
    assert near(pixels(50, 150), BLACK) and near(pixels(50, 155), WHITE)
    assert near(pixels(150, 130), RED)
    # The corners are rounded: the corner point stays empty, the arc's inside is filled.
    for cx, cy, dx, dy in [(200, 100, -1, 1), (200, 200, -1, -1), (100, 200, 1, -1), (100, 100, 1, 1)]:
        assert near(pixels(cx + dx * 3 - (dx < 0), cy + dy * 3 - (dy < 0)), WHITE)
        inside = 30 - 30 / math.sqrt(2) + 4
        assert near(pixels(cx + dx * inside, cy + dy * inside), RED)
    # Along a side the fill reaches the edge.
    assert near(pixels(150, 101), RED) and near(pixels(198, 150), RED)


def test_arc_to_without_a_turn_is_a_line():
    path = drawBot.BezierPath()
    path.moveTo((0, 0))
    path.arcTo((10, 0), (20, 0), 5)
    path.arcTo((30, 0), (40, 0), 0)
    assert path._codes == [0, 1, 1]


def test_transforms_scale_about_a_centre(pdf):
    drawBot.newPage(200, 200)
    drawBot.translate(100, 100)
    drawBot.scale(2, center=(10, 10))
    drawBot.fill(0, 0, 1)
    drawBot.rect(10, 10, 10, 10)  # becomes (110, 110)–(130, 130)
    drawBot.scale(0.5, 1)
    drawBot.fill(1, 0, 0)
    drawBot.rect(-30, -30, 10, 10)
    drawBot.saveImage(pdf)
    pixels = Pixels(pdf)
    assert near(pixels(120, 120), BLUE) and near(pixels(108, 108), WHITE) and near(pixels(132, 132), WHITE)
    # User space maps (x, y) to (90 + x, 90 + 2y) now: x 60 … 70, y 30 … 50.
    assert near(pixels(65, 40), RED) and near(pixels(75, 40), WHITE) and near(pixels(65, 55), WHITE)


def test_saved_state_restores_after_an_error(pdf):
    drawBot.newPage(100, 100)
    drawBot.font("DejaVu Sans", 12)
    with pytest.raises(ZeroDivisionError):
        with drawBot.savedState():
            drawBot.fill(1, 0, 0)
            drawBot.stroke(0, 0, 1)
            drawBot.strokeWidth(9)
            drawBot.translate(50, 50)
            drawBot.font("DejaVu Serif", 30)
            1 / 0
    assert drawBot.fontAscender() == pytest.approx(12 * 1901 / 2048)
    assert drawBot._core.fontInfo()["postScriptName"] == "DejaVuSans"
    drawBot.rect(0, 0, 20, 20)
    drawBot.saveImage(pdf)
    pixels = Pixels(pdf)
    assert near(pixels(10, 10), BLACK) and near(pixels(60, 60), WHITE) and near(pixels(22, 10), WHITE)


def test_new_page_starts_in_the_default_state(pdf):
    drawBot.newPage(100, 100)
    drawBot.fill(1, 0, 0)
    drawBot.translate(50, 50)
    drawBot.font("DejaVu Serif", 40)
    drawBot.newPage(100, 100)
    assert drawBot._core.fontInfo()["postScriptName"] == "DejaVuSans"
    assert drawBot.fontAscender() == pytest.approx(10 * 1901 / 2048)
    drawBot.rect(0, 0, 10, 10)
    drawBot.saveImage(pdf)
    assert near(Pixels(pdf, page=2)(5, 5), BLACK)


def test_new_drawing_discards_an_unfinished_one(pdf):
    for _ in range(3):
        drawBot.newPage(50, 50)
    drawBot.fill(1, 0, 0)
    drawBot.newDrawing()
    drawBot.newPage(70, 80)
    drawBot.rect(0, 0, 10, 10)
    drawBot.saveImage(pdf)
    assert pageSizes(pdf) == [(70, 80)]
    assert near(Pixels(pdf)(5, 5), BLACK)


def test_save_image_writes_pdfs_only_and_only_into_existing_folders(tmp_path, monkeypatch):
    drawBot.newPage(50, 50)
    missing = tmp_path / "no such folder" / "out.pdf"
    with pytest.raises(FileNotFoundError):
        drawBot.saveImage(missing)
    assert not missing.parent.exists()
    with pytest.raises(drawBot.DrawBotError):
        drawBot.saveImage(tmp_path / "out.png")
    assert os.listdir(tmp_path) == []
    # "~" is the home folder; an existing file is replaced whole; drawing goes on after saving.
    monkeypatch.setenv("HOME", str(tmp_path))
    (tmp_path / "out.pdf").write_bytes(b"old contents " * 10000)
    drawBot.saveImage("~/out.pdf")
    assert pageSizes(tmp_path / "out.pdf") == [(50, 50)]
    drawBot.newPage(60, 60)
    drawBot.saveImage("~/out.pdf")
    assert pageSizes(tmp_path / "out.pdf") == [(50, 50), (60, 60)]
    assert sorted(os.listdir(tmp_path)) == ["out.pdf"]


@pytest.fixture
def scan(tmp_path):
    path = tmp_path / "scan.png"
    writePng(path, 300, 150, RED, dotsPerInch=150)
    return path


@pytest.fixture
def rotatedPdf(tmp_path):
    """Three pages; the first 200 × 100 rotated by 90° with a blue square in its media box's lower
    left corner, the others plain."""
    path = tmp_path / "rotated.pdf"
    writePdf(path, [(200, 100, 90, "0 0 1 rg 0 0 50 50 re f"), (60, 80, 0, "0 1 0 rg 0 0 60 80 re f"),
                    (10, 20, 0, "")])
    return path


def test_image_sizes_and_page_counts(scan, rotatedPdf, tmp_path):
    assert drawBot.imageSize(scan) == (144, 72)
    assert drawBot.numberOfPages(scan) is None
    plain = tmp_path / "plain.png"
    writePng(plain, 30, 20, GREEN)
    assert drawBot.imageSize(str(plain)) == (30, 20)  # no resolution given: 72 dpi
    assert drawBot.numberOfPages(rotatedPdf) == 3
    assert drawBot.imageSize(rotatedPdf) == (100, 200)  # as displayed
    assert drawBot.imageSize(rotatedPdf, pageNumber=2) == (60, 80)
    for outOfRange in (0, 4, None):
        assert drawBot.imageSize(rotatedPdf, pageNumber=outOfRange) == (100, 200)


def test_unreadable_images_raise(tmp_path):
    text = tmp_path / "notes.png"
    text.write_text("not an image")
    # A pipe would block the reading for good, a device would be read without end: both are refused.
    os.mkfifo(tmp_path / "pipe.png")
    os.symlink("/dev/zero", tmp_path / "zero.pdf")
    cases = [(tmp_path / "missing.png", FileNotFoundError), (tmp_path, IsADirectoryError),
             (text, drawBot.DrawBotError), (tmp_path / "pipe.png", drawBot.DrawBotError),
             (tmp_path / "zero.pdf", drawBot.DrawBotError), ("/proc/self/mem", drawBot.DrawBotError)]
    for path, error in cases:
        for call in (drawBot.imageSize, drawBot.numberOfPages, lambda p: drawBot.image(p, (0, 0))):
            with pytest.raises(error):
                call(path)


def test_images_are_placed_scaled_and_translated(pdf, scan, rotatedPdf):
    drawBot.newPage(400, 400)
    drawBot.image(scan, (10, 10))  # 144 × 72 points
    with drawBot.savedState():
        drawBot.translate(200, 100)
        drawBot.scale(0.5)
        drawBot.image(rotatedPdf, (0, 0))  # displayed 100 × 200, drawn at 50 × 100
    drawBot.image(scan, (200, 300), alpha=0.5)
    drawBot.image(rotatedPdf, (0, 300), pageNumber=2)  # 60 × 80 of green from (0, 300)
    drawBot.saveImage(pdf)
    pixels = Pixels(pdf)
    assert near(pixels(12, 12), RED) and near(pixels(152, 80), RED)
    assert near(pixels(156, 40), WHITE) and near(pixels(80, 84), WHITE)
    # The blue square sits in the displayed page's top left corner: (200, 175)–(225, 200).
    assert near(pixels(205, 195), BLUE) and near(pixels(220, 180), BLUE)
    assert near(pixels(230, 195), WHITE) and near(pixels(205, 170), WHITE) and near(pixels(205, 110), WHITE)
    assert near(pixels(250, 320), (255, 127, 127))
    assert near(pixels(55, 375), GREEN) and near(pixels(65, 310), WHITE)


def test_fonts_by_name_and_path(fixtures, monkeypatch, tmp_path, capsys):
    cases = [("DejaVu Sans", "DejaVuSans"), ("DejaVuSans-Bold", "DejaVuSans-Bold"),
             ("DejaVu Sans Bold Oblique", "DejaVuSans-BoldOblique"), ("DejaVu Serif", "DejaVuSerif"),
             ("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", "DejaVuSansMono")]
    for name, postScriptName in cases:
        assert drawBot.font(name) == postScriptName
        assert not drawBot._core.fontInfo()["substituted"]
    monkeypatch.setenv("HOME", str(tmp_path))
    (tmp_path / "serif.ttf").write_bytes(open("/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf", "rb").read())
    assert drawBot.font("~/serif.ttf", 20) == "DejaVuSerif-Bold"
    assert capsys.readouterr().out == ""
    for _ in range(2):
        drawBot.font("Avenir Next", 12)
        drawBot.font("Times New Roman")
    assert drawBot._core.fontInfo()["substituted"]
    assert capsys.readouterr().out.splitlines() == [
        "font: 'Avenir Next' is not installed, using 'DejaVu Sans'",
        "font: 'Times New Roman' is not installed, using 'DejaVu Serif'"]


def test_font_metrics_at_the_current_size():
    drawBot.font("DejaVu Sans", 20)
    assert drawBot.fontAscender() == pytest.approx(18.564453125)
    assert drawBot.fontDescender() == pytest.approx(-4.716796875)
    assert drawBot.fontXHeight() == pytest.approx(10.9375)
    assert drawBot.fontCapHeight() == pytest.approx(14.580078125)
    drawBot.fontSize(40)
    assert drawBot.fontAscender() == pytest.approx(2 * 18.564453125)
    drawBot.fontSize(0)
    assert drawBot.fontCapHeight() == 0


def test_drawing_goes_on_after_saving(tmp_path):
    first, second = tmp_path / "first.pdf", tmp_path / "second.pdf"
    drawBot.newPage(100, 100)
    drawBot.font("DejaVu Sans", 12)
    drawBot.text("One", (5, 80))
    drawBot.newPage(100, 100)
    drawBot.translate(50, 0)
    with drawBot.savedState():
        drawBot.translate(0, 50)
        drawBot.fill(1, 0, 0)
        drawBot.rect(0, 0, 10, 10)  # (50, 50)
        drawBot.saveImage(first)
        drawBot.saveImage(first)  # nothing new: the same file again
        drawBot.rect(20, 0, 10, 10)  # (70, 50), on the same page after saving
    drawBot.rect(0, 0, 10, 10)  # (50, 0): the transform from before the saved state
    drawBot.newPage(60, 60)
    drawBot.saveImage(second)
    assert pageSizes(first) == [(100, 100), (100, 100)]
    assert pageSizes(second) == [(100, 100), (100, 100), (60, 60)]
    before, after = Pixels(first, page=2), Pixels(second, page=2)
    assert near(before(55, 55), RED) and near(before(75, 55), WHITE) and near(before(55, 5), WHITE)
    assert near(after(55, 55), RED) and near(after(75, 55), RED) and near(after(55, 5), BLACK)
    from pdf_checks import text as pdfText

    assert pdfText(second, page=1).strip() == "One"


def test_a_replaced_image_is_read_again(tmp_path):
    path = tmp_path / "changing.png"
    writePng(path, 30, 20, RED)
    assert drawBot.imageSize(path) == (30, 20)
    writePng(path, 40, 10, RED)
    assert drawBot.imageSize(path) == (40, 10)
