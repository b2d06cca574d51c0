"""knprobe over damaged CFF fonts: every CFF font of the fixtures (tables laid out byte by byte by
fixtures_cff.py, sound and damaged, name-keyed and CID-keyed) and every CFF font a fuzz run or a report
found (fuzz/reproducers/draw_text/cff-*), drawn into PDFs by draw-text and by a proof's export. Cairo
read such tables trusting them and ended the program (a Top DICT without a Private DICT, a charstring
whose stray hint masks hid a subroutine call). Every run must end with a PDF that poppler reads and
renders, with the text in an embedded font when the table is sound and drawn as outlines otherwise,
the console saying why; or the font left out with the reason. knprobe is CI's sanitizer build, so
any report of the sanitizers fails the test."""
import json
import subprocess

import pytest

from conftest import BUILD, ROOT
from pdf_ink import Raster
from test_knprobe_robustness import clean, run_knprobe

FONTS = sorted((BUILD / "fixtures" / "damaged").glob("cff-*.otf"))
REPRODUCERS = sorted((ROOT / "fuzz" / "reproducers" / "draw_text").glob("cff-*"))
TEXT = "AB Hx fi a\u0301 \u00e1"  # characters of the fixtures' fonts alone: no fallback font draws them
OUTLINES = "its glyphs are drawn as outlines, not embedded"
# The mutants whose damage HarfBuzz's rewrite mends: the drawing copy's table is sound and embedded.
MENDED = {"top-operands-left", "private-operands-left", "callsubr-number-without-sign"}
# Sound forms whose names say what they hold.
SOUND = {"hintmask-without-stems"}
# The fonts left out when they are opened, with their reasons: no CharStrings INDEX to count the glyphs
# of, or structures so damaged that HarfBuzz reads no glyph (nothing would be drawn).
LEFT_OUT = {
    "top-without-charstrings": "the CFF table's glyphs cannot be read",
    "major-189": "the CFF table's glyphs cannot be read",
    "charstrings-past-end": "the CFF table's glyphs cannot be read",
    "charset-past-end": "in the CFF table, the Top DICT gives the charset operator an offset outside the table",
    "charset-format-9": "in the CFF table, the charset has format 9",
    "encoding-format-5": "in the CFF table, the Encoding has format 5",
    "strings-past-end": "in the CFF table, the String INDEX runs past the end of the table",
    "private-past-end": "in the CFF table, the Private DICT lies outside the table",
    "private-subrs-past-end": "in the CFF table, the Private DICT gives the Subrs operator an offset outside the table",
    "top-private-one-operand": "in the CFF table, the Top DICT gives the Private operator 1 operand, not 2",
    "cid-without-fdarray": "in the CFF table, the Top DICT of a CID-keyed font names no FDArray",
    "cid-without-fdselect": "in the CFF table, the Top DICT of a CID-keyed font names no FDSelect",
    "cid-fdselect-beyond-fdarray": "in the CFF table, the FDSelect names a font DICT the FDArray lacks",
    "cid-fdselect-sentinel": "in the CFF table, the FDSelect does not end at the last glyph",
    "private-subrs-backwards": "in the CFF table, the Private DICT gives the Subrs operator an offset outside the table",
    "private-real-long": "in the CFF table, the Private DICT holds a real number of more than 32 digits",
    "private-string-operator": "in the CFF table, the Private DICT names a string the String INDEX lacks",
}


def environment(fixture, outcome):
    # Cairo 1.16 loses 24 bytes when it finishes a PDF that embeds a CID-keyed CFF font.
    cid = fixture and fixture.startswith("damaged/cff-cid-") and outcome == "embedded"
    return {"ASAN_OPTIONS": "detect_leaks=0"} if cid else {}


def cases():
    found = []
    for path in FONTS:
        name = path.stem[len("cff-"):]
        outcome = ("embedded" if name.endswith("sound") or name in MENDED or name in SOUND else
                   "left out" if name in LEFT_OUT else "outlines")
        found.append(pytest.param("damaged/" + path.name, None, outcome, id=name))
    found += [pytest.param(None, path, "outlines", id=path.name) for path in REPRODUCERS]
    return found


def font_and_text(fixtures, tmp_path, fixture, reproducer):
    """The font file and the text of a case: a fixture with the test's text, or a draw_text fuzz input
    (one byte of text length, the text, the font) with its own."""
    if fixture:
        return fixtures / fixture, TEXT
    data = reproducer.read_bytes()
    font = tmp_path / "font.otf"
    font.write_bytes(data[1 + data[0]:])
    return font, data[1:1 + data[0]].decode("utf-8", "replace") or TEXT


def embedded_fonts(pdf):
    listed = subprocess.run(["pdffonts", str(pdf)], capture_output=True, text=True)
    assert listed.returncode == 0, listed.stderr
    return listed.stdout.splitlines()[2:]


def assert_drawn(pdf, outcome, stderr, tmp_path):
    """The PDF reads, its text shows ink, and the font is embedded exactly when its table is sound (DejaVu
    Sans, of the page headers and of characters a damaged font lacks, aside)."""
    fonts = [line for line in embedded_fonts(pdf) if "DejaVu" not in line]
    if outcome == "embedded":
        assert fonts and all(" yes yes " in line for line in fonts), fonts
        assert OUTLINES not in stderr, stderr
    else:
        assert fonts == [], fonts
        assert OUTLINES in stderr and "table is damaged" in stderr, stderr
    assert Raster(pdf, 1, tmp_path).ink() > 0


@pytest.mark.parametrize("fixture, reproducer, outcome", cases())
def test_draw_text_of_a_damaged_cff_font_draws_or_says_why(fixtures, tmp_path, fixture, reproducer, outcome):
    font, text = font_and_text(fixtures, tmp_path, fixture, reproducer)
    pdf = tmp_path / "out.pdf"
    result = clean(run_knprobe(["draw-text", "--font", font, "--", text, pdf], environment(fixture, outcome)))
    if outcome == "left out":
        assert result.returncode == 1 and not pdf.exists()
        assert result.stderr.endswith(LEFT_OUT[fixture[len("damaged/cff-"):-len(".otf")]] + "\n"), result.stderr
        return
    assert result.returncode == 0, result.stderr
    assert_drawn(pdf, outcome, result.stderr, tmp_path)


@pytest.mark.parametrize("fixture, reproducer, outcome", [
    case for case in cases() if case.id in ("top-without-private", "cid-fd-without-private", "stray-hintmask-callsubr",
                                            "stems-after-hintmask", "cid-sound", "charset-format-9") or case.id.startswith("cff-")])
def test_a_proof_export_with_a_damaged_cff_font_draws_or_says_why(fixtures, tmp_path, fixture, reproducer, outcome):
    font, text = font_and_text(fixtures, tmp_path, fixture, reproducer)
    proof = tmp_path / "p.knproof"
    proof.write_text(json.dumps({
        "info": {"version": "5.3.1"},
        "sections": [{"active": True, "name": "Simple", "layout": "simple", "design": {},
                      "content": {"recipe": {"textInput": text}}}],
        "settings": {"units": {"layout": "pt", "typography": "pt"}, "pageSize": {"width": 792, "height": 612}},
        "fonts": {"default": 0, "styles": [{"active": True, "filePath": str(font)}]}}))
    home = tmp_path / "home"
    (home / "config").mkdir(parents=True)
    result = clean(run_knprobe(["export", proof, tmp_path / "out"],
                               dict(environment(fixture, outcome), HOME=str(home), XDG_CONFIG_HOME=str(home / "config"))))
    if outcome == "left out":
        # The proof's only font: nothing is left to export, and the export says why.
        reason = LEFT_OUT[fixture[len("damaged/cff-"):-len(".otf")]]
        assert result.returncode == 1
        assert "the font file is damaged: %s; the font is left out of the proof." % reason in result.stderr, result.stderr
        return
    assert result.returncode == 0, result.stderr
    assert json.loads(result.stdout)["status"] == "completedSuccessfully", result.stdout
    pdfs = sorted((tmp_path / "out").glob("*.pdf"))
    assert len(pdfs) == 1, pdfs
    assert_drawn(pdfs[0], outcome, result.stderr, tmp_path)
