"""knprobe lexicon-order: the font lexicons that the glyph grid sections of a proof's export through
the proof engine need, read from .knproof files."""
import json

import pytest

from conftest import isolatedProbe, ok

DEJAVU = "/usr/share/fonts/truetype/dejavu/"
FONTS = [DEJAVU + "DejaVuSans.ttf", DEJAVU + "DejaVuSerif.ttf", DEJAVU + "DejaVuSansMono.ttf"]
HAMBURG = [72, 97, 98, 103, 109, 114, 117]


@pytest.fixture
def probe(tmp_path):
    return isolatedProbe(tmp_path, locale="en_US.UTF-8")


def grid(text, size=36, slanted=None, **design):
    if slanted is not None:
        design["slantedGlyphs"] = {"slantSideBearings": slanted}
    return {"active": True, "name": "Grid", "layout": "glyphGrid", "design": {"gridFontSize": size, **design},
            "content": text}


def proof(tmp_path, sections, fonts=FONTS[:2], multiple=False):
    document = {"info": {"version": "5.3.1"},
                "settings": {"units": {"layout": "pt", "typography": "pt"},
                             "exportedFiles": {"multiplePDFs": multiple}},
                "fonts": {"styles": [{"filePath": path} for path in fonts], "default": 0},
                "sections": sections}
    path = tmp_path / "grid.knproof"
    path.write_text(json.dumps(document))
    return path


def test_two_font_proof_with_one_grid_section(probe, tmp_path):
    simple = {"active": True, "name": "Text", "layout": "simple", "design": {}, "content": "Hello"}
    result = probe("lexicon-order", proof(tmp_path, [grid("Hamburg"), simple]))
    assert json.loads(result.stdout) == {
        "initialRequirements": [{"font": 0, "fontSize": 36, "slanted": True}], "derivedSizes": [],
        "distilledContent": [{"font": 0, "mode": "slanted", "allGlyphs": False, "characters": HAMBURG,
                              "glyphNames": []}],
        "slantOrigin": "halfXHeight"}


def test_slanted_and_vertical_sections_and_all_glyphs(probe, tmp_path):
    sections = [grid("Hamburg", 24, slanted=False), grid("", 24, slanted=False), grid("ab", 12, slanted=True),
                dict(grid("zz", 48), active=False)]
    out = ok(probe("lexicon-order", proof(tmp_path, sections)))
    assert out["initialRequirements"] == [{"font": 0, "fontSize": 12, "slanted": True},
                                          {"font": 0, "fontSize": 24, "slanted": False},
                                          {"font": 0, "fontSize": 24, "slanted": False}]
    assert out["distilledContent"] == [
        {"font": 0, "mode": "slanted", "allGlyphs": False, "characters": [97, 98], "glyphNames": []},
        {"font": 0, "mode": "vertical", "allGlyphs": True, "characters": HAMBURG, "glyphNames": []}]


def test_one_pdf_per_font_needs_every_font(probe, tmp_path):
    out = ok(probe("lexicon-order", proof(tmp_path, [grid("Hi", 18)], fonts=FONTS, multiple=True)))
    assert out["initialRequirements"] == [{"font": index, "fontSize": 18, "slanted": True} for index in range(3)]
    assert [entry["font"] for entry in out["distilledContent"]] == [0, 1, 2]


def test_proof_without_grid_sections(probe, tmp_path):
    simple = {"active": True, "name": "Text", "layout": "simple", "design": {}, "content": "Hello"}
    assert ok(probe("lexicon-order", proof(tmp_path, [simple]))) == {"nothingToDo": True}
