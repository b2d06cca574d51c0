"""knprobe's proof header-data: the header and label texts of a proof's sections and its header
arrangement."""
import json

import pytest

from conftest import isolatedProbe, ok

DEJAVU = "/usr/share/fonts/truetype/dejavu"


@pytest.fixture
def probe(tmp_path):
    return isolatedProbe(tmp_path, locale="en_US.UTF-8")


def write_proof(path, sections, fonts, default=0, **settings):
    path.write_text(json.dumps({
        "info": {"version": "5.3.1"}, "sections": sections, "settings": settings,
        "fonts": {"default": default, "styles": [{"active": active, "filePath": f"{DEJAVU}/{name}"}
                                                 for name, active in fonts]}}))
    return path


def section(name, layout="simple", active=True, **design):
    return {"active": active, "name": name, "layout": layout, "design": {"fontSize": 12, **design}}


def test_header_data_of_single_style_and_comparison_sections(probe, tmp_path):
    path = write_proof(tmp_path / "two.knproof",
                       [section("Intro"), section("Off", active=False),
                        section("Compare", "styleComparison"), section("Intro")],
                       [("DejaVuSans.ttf", True), ("DejaVuSans-Bold.ttf", True), ("DejaVuSerif.ttf", False)])
    out = ok(probe("proof", "header-data", "--proof-name", "Spring", path))
    assert list(out) == ["headerLayout", "sections", "singleStyleFontInfoHeaders", "multiStyleFontInfoHeaders",
                         "singleStyleSectionInfoHeaders", "multiStyleSectionInfoHeaders"]
    assert out["headerLayout"] == "singleLine"
    intro, off, compare, again = out["sections"]
    assert off is None
    assert intro["fontInfoHeaders"] == ["DejaVu Sans Book"] and intro["fontInfoLabels"] == []
    assert intro["sectionInfoHeader"] == "Intro" and again["sectionInfoHeader"] == "Intro"
    assert list(intro)[:3] == ["fontInfoHeaders", "fontInfoLabels", "sectionInfoHeader"]
    assert compare["fontInfoHeaders"] == ["DejaVu Sans"]
    assert compare["fontInfoLabels"] == ["Book", "Bold"]
    assert out["singleStyleFontInfoHeaders"] == [{"string": "DejaVu Sans Book", "font": 0}]
    assert out["multiStyleFontInfoHeaders"] == ["DejaVu Sans"]
    assert out["singleStyleSectionInfoHeaders"] == ["Intro"]
    assert out["multiStyleSectionInfoHeaders"] == ["Compare"]


def test_one_pdf_per_font_and_a_long_section_name(probe, tmp_path):
    path = write_proof(tmp_path / "many.knproof", [section("W" * 200)],
                       [("DejaVuSans.ttf", True), ("DejaVuSerif.ttf", False)],
                       exportedFiles={"multiplePDFs": True})
    out = ok(probe("proof", "header-data", path))
    assert out["headerLayout"] == "multiLine"
    assert out["singleStyleFontInfoHeaders"] == [{"string": "DejaVu Sans Book", "font": 0},
                                                 {"string": "DejaVu Serif Book", "font": 1}]
    assert out["sections"][0]["fontInfoHeaders"] == ["DejaVu Sans Book", "DejaVu Serif Book"]


def test_header_data_of_an_unreadable_proof_fails(probe, tmp_path):
    path = tmp_path / "future.knproof"
    path.write_text(json.dumps({"info": {"version": "6.0.0"}}))
    result = probe("proof", "header-data", path)
    assert result.returncode == 1
    assert "newer version of Kerniva" in result.stderr


def test_engine_json_of_a_proof(probe, tmp_path):
    path = write_proof(tmp_path / "p.knproof", [section("A"), section("Off", active=False), section("B", "waterfall")],
                       [("DejaVuSans.ttf", True)], exportedFiles={"exportFolder": "/tmp/kn/proofs"})
    out_dir = tmp_path / "out"
    out = ok(probe("proof", "engine-json", "--header-layout", "multiLine", "--font-index", "2", path, out_dir))
    assert out == {"proof": str(out_dir / "proof.json"), "supplemental": str(out_dir / "supplemental.json")}
    proof_text = (out_dir / "proof.json").read_text()
    assert "/tmp/kn/proofs" in proof_text
    proof = json.loads(proof_text)
    assert list(proof) == ["info", "sections", "settings", "fonts"]
    assert proof["fonts"]["styles"][0]["allGlyphsUsed"] is False
    supplemental = json.loads((out_dir / "supplemental.json").read_text())
    assert list(supplemental) == ["headerDateTime", "uniqueCharacters", "headersAndLabels", "headerLayout",
                                  "headerHeight", "removeEmptyGlyphs", "currentFontIndex"]
    assert supplemental["headerLayout"] == "multiLine" and supplemental["headerHeight"] == 26
    assert supplemental["currentFontIndex"] == 2
    assert len(supplemental["removeEmptyGlyphs"]) == 3
    assert supplemental["headersAndLabels"][1] is None
    assert supplemental["headersAndLabels"][0]["fontInfoHeaders"] == ["DejaVu Sans Book"]

    single = ok(probe("proof", "engine-json", path, tmp_path / "single"))
    assert json.loads(open(single["supplemental"]).read())["headerLayout"] == "singleLine"
    bad = probe("proof", "engine-json", "--header-layout", "wide", path, out_dir)
    assert bad.returncode == 1 and "singleLine or multiLine" in bad.stderr
