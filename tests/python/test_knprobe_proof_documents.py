"""Proof documents of every version re-saved as the application saves them, new proofs from opened
files, and a proof's glyph lines and fonts through knprobe."""
import json

import pytest

from conftest import BUILD, isolatedProbe, ok

PROOFS = BUILD / "fixtures" / "proofs"
SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
SERIF = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"


@pytest.fixture
def probe(tmp_path):
    return isolatedProbe(tmp_path, locale="en_US.UTF-8")


def fixture_names():
    return sorted(path.name[:-len(".knproof")] for path in PROOFS.glob("*.knproof")) or ["missing"]


@pytest.mark.parametrize("name", fixture_names())
def test_every_version_resaves_to_its_expected_file(probe, tmp_path, name):
    source = PROOFS / (name + ".knproof")
    if not source.exists():
        pytest.skip("the proof fixtures are not built")
    expected = json.loads((PROOFS / (name + ".resaved.json")).read_text())
    once, twice = tmp_path / "once.knproof", tmp_path / "twice.knproof"
    result = probe("proof", "resave", source, once)
    if "refused" in expected:
        assert result.returncode == 1 and expected["refused"] in result.stderr
        assert not once.exists()
        return
    assert ok(result) == {"written": str(once)}
    text = once.read_text()
    assert json.loads(text) == expected
    assert list(json.loads(text)) == ["fonts", "info", "sections", "settings"] and "\\/" not in text
    ok(probe("proof", "resave", once, twice))
    # Lengths are written in points and read into the proof's units with a nudge of 1e-12 pt, so
    # only a proof measured in points gives the same bytes every time.
    if expected["settings"]["units"] == {"layout": "pt", "typography": "pt"}:
        assert twice.read_text() == text
    else:
        assert json.loads(twice.read_text())["settings"]["pageSize"] == pytest.approx({"width": 792, "height": 612})


def test_version_3_gutters_are_reported(probe, tmp_path):
    source = PROOFS / "v3.0.0.knproof"
    if not source.exists():
        pytest.skip("the proof fixtures are not built")
    lines = probe("proof", "read", source).stderr.splitlines()
    assert lines[0] == "Opened Proof Version 3.0"
    assert lines[1:3] == ["Updating v3 grid gutter height from 20pt", "\t to 10pt"]


def test_new_proof_from_opened_files(probe, tmp_path):
    text = tmp_path / "Kerning Words.txt"
    text.write_text("AVAW")
    pdf = tmp_path / "Specimen.pdf"
    pdf.write_bytes(b"%PDF-1.4\n")
    out = tmp_path / "new.knproof"
    result = probe("proof", "new", out, SANS, text, tmp_path / "missing.otf", SERIF, pdf)
    made = ok(result)
    assert "Creating a new proof from 2 fonts and 2 linked files (documents or images)..." in result.stderr
    assert made["fontCount"] == 2 and made["version"] == "5.3.1" and made["versionWhenOpened"] is None
    assert made["sections"] == [{"name": "Kerning Words", "layout": "styleComparison", "active": True},
                                {"name": "Specimen", "layout": "image", "active": True}]
    # The page is written in points and read back in inches.
    assert made["units"] == {"layout": "in", "typography": "pt"} and made["pageSize"] == pytest.approx([11, 8.5])
    written = json.loads(out.read_text())
    specimen = written["sections"][1]
    assert specimen["design"]["avoidHeader"] is False and specimen["design"]["imageMargin"] == 0
    assert specimen["content"]["image"]["file"] == "~/Specimen.pdf"

    only_fonts = ok(probe("proof", "new", out, SANS, SERIF))
    assert only_fonts["sections"] == [{"name": "New Section", "layout": "styleComparison", "active": True}]
    nothing = probe("proof", "new", out, tmp_path / "missing.otf")
    assert "No file types to create a proof from." in nothing.stderr
    assert ok(nothing)["sections"] == [{"name": "New Section", "layout": "simple", "active": True}]
    assert ok(probe("proof", "new", out))["sections"][0]["name"] == "New Section"


def test_glyph_lines_of_a_section(probe, tmp_path):
    document = {"info": {"version": "5.3.1"}, "sections": [
        {"active": True, "name": "Text", "layout": "simple", "design": {"fontSize": 36}, "content": "AB\n\u4e00C"},
        {"active": True, "name": "Grid", "layout": "glyphGrid", "design": {"gridFontSize": 72}, "content": ""},
    ]}
    path = tmp_path / "lines.knproof"
    path.write_text(json.dumps(document))
    lines = ok(probe("proof", "lines", path, "--section", 0, "--font", SANS))
    assert lines == [{"glyph": "A"}, {"glyph": "B"}, "lineBreak", {"glyph": "C"}]
    grid = ok(probe("proof", "lines", path, "--section", 1, "--font", SANS))
    assert len(grid) > 1000 and {"glyph": "A"} in grid
    for bad in (["--section", 2, "--font", SANS], ["--section", 0, "--font", tmp_path / "none.ttf"], ["--section", 0]):
        assert probe("proof", "lines", path, *bad).returncode == 1


def test_fonts_print_as_the_font_collection(probe, tmp_path):
    out = tmp_path / "fonts.knproof"
    ok(probe("proof", "new", out, SERIF, SANS))
    fonts = json.loads(out.read_text())["fonts"]
    printed = ok(probe("proof", "fonts", out))
    assert printed == ok(probe("font-collection", json.dumps(fonts)))
    assert len(printed["order"]) == 2 and printed["defaultIndex"] == 0
    assert probe("proof", "fonts", tmp_path / "none.knproof").returncode == 1
