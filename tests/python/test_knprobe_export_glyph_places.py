"""Both engines place every glyph where HarfBuzz puts it, whatever the font's units per em: read from
the PDFs with poppler and hb-shape."""
import pathlib
import sys

import pytest

from conftest import ROOT, isolatedProbe, machine_font, ok
from test_knprobe_export_honesty import INTER, instances, section, write_proof

sys.path.insert(0, str(ROOT / "platform" / "python" / "tests"))
from pdf_checks import glyphOrigins, harfBuzzOrigins, run  # noqa: E402

DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
PANGRAM = "Sphinx of black quartz, judge my vow"


def export(probe, proof, folder, engine):
    result = ok(probe("export", proof, folder / engine, "--engine", engine))
    assert result["status"] == "completedSuccessfully", result
    return [pathlib.Path(p) for p in result["exportedFiles"]]


def line_origins(pdf, line):
    """The x of each glyph of the first place on page 1 where the line's letters follow each other."""
    read = glyphOrigins(pdf)
    letters = [c for c in line if not c.isspace()]
    characters = [c for c, _, _ in read]
    for start in range(len(characters) - len(letters) + 1):
        if characters[start:start + len(letters)] == letters:
            return [x for _, x, _ in read[start:start + len(letters)]]
    raise AssertionError(f"{line!r} is not on the page: {''.join(characters)[:200]}")


# At 24 pt nearly every glyph is written from a place of its own; at 10 pt a line is written in pieces
# of several glyphs each, whose glyphs drift either way from the widths of the PDF.
@pytest.mark.parametrize("size,line", [(24, PANGRAM), (10, f"{PANGRAM} {PANGRAM.lower()}s")])
@pytest.mark.parametrize("engine", ["app", "python"])
def test_glyphs_lie_where_harfbuzz_puts_them_in_both_engines(tmp_path, engine, size, line):
    inter = machine_font(INTER)
    styles = [{"active": True, "filePath": DEJAVU}] + instances(inter, ["Regular", "Semi Bold"])
    proof = write_proof(tmp_path / "line.knproof", [section("Line", "simple", line, {"fontSize": size})], styles,
                        multiple=True)
    pdfs = export(isolatedProbe(tmp_path / "home"), proof, tmp_path, engine)
    assert len(pdfs) == 3
    drifts = {}
    names = set()
    for pdf in pdfs:
        fonts = run("pdffonts", pdf)
        names |= {line.split()[0].split("+")[-1] for line in fonts.splitlines()[2:]}
        font, variations = (str(inter), {"wght": 600}) if "SemiBold" in fonts else \
            (str(inter), None) if "Inter" in fonts else (DEJAVU, None)
        read = line_origins(pdf, line)
        expected = [x for c, x in zip(line, harfBuzzOrigins(font, line, size, variations=variations))
                    if not c.isspace()]
        # The line starts where its layout puts it: the glyphs after the first lie where HarfBuzz
        # puts them from there.
        drifts[pdf.name] = max(abs((x - read[0]) - (want - expected[0])) for x, want in zip(read, expected))
    assert all(drift < 0.01 for drift in drifts.values()), drifts
    # Every font is embedded under its PostScript name, each instance under the instance's (Debian's
    # Inter names itself "Inter": its default instance is "Regular").
    assert {"DejaVuSans", "Inter-Regular", "Inter-SemiBold"} <= names, names
    assert not any(name.startswith("CairoFont") for name in names), names




# The proof engine places the glyph grid that the application drew for it: its pages are drawn
# again into the engine's PDF, not read back, so that their fonts keep their names.
def test_glyph_grid_fonts_keep_their_names_and_places_in_both_engines(tmp_path):
    inter = machine_font(INTER)
    styles = instances(inter, ["Semi Bold"]) + [{"active": True, "filePath": DEJAVU}]
    grid = section("Grid", "glyphGrid", "Hamburg", {"gridFontSize": 36})
    proof = write_proof(tmp_path / "grid.knproof", [grid], styles)
    probe = isolatedProbe(tmp_path / "home")
    places, names = {}, {}
    for engine in ("app", "python"):
        [pdf] = export(probe, proof, tmp_path, engine)
        names[engine] = {line.split()[0].split("+")[-1] for line in run("pdffonts", pdf).splitlines()[2:]}
        # Below the header: the grid's label and its cells.
        places[engine] = [(c, round(x, 2), round(y, 2)) for c, x, y in glyphOrigins(pdf) if y > 45]
    for engine in names:
        assert "Inter-SemiBold" in names[engine], (engine, names[engine])
        assert not any(name.startswith("CairoFont") for name in names[engine]), (engine, names[engine])
    assert "".join(c for c, _, _ in places["python"]).startswith("36ptHamburg"), places["python"]
    assert places["python"] == places["app"]
