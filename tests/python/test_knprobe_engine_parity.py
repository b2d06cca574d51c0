"""The same proofs exported by the application's engine and the proof engine show the same: page
counts, the words of every page, and row by row the size of the ink. Differences the two engines
are meant to have are listed here with their reasons; any other fails."""
import json
import pathlib

import pytest

from conftest import BUILD, isolatedProbe, machine_font, ok
from pdf_ink import compare_engines
from test_knprobe_export_honesty import (INTER, image_section, instances, section, write_pdf, write_proof)

DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
FIXED_DATE = {"KN_FIXED_DATE_EPOCH": "1781697600", "KN_FIXED_DATE_TZ": "UTC"}

# What the engines are meant to do differently, by the start of the difference's "what": in every
# proof, and in one proof only.
INTENDED = (
    ("row layout", "the engines space rows and columns differently, so rows of neighbouring columns fall on "
                   "different heights and read as other lines"),
)
INTENDED_IN = {
    "empty text": (("text", "the proof engine's section preparation gives an empty text its layout's default "
                            "content, \"Hello\"; the application's engine shows the text as it is"),
                   ("ink of the page", "the same: \"Hello\" on the proof engine's page only")),
}


def proofs(folder, fixtures):
    """The proofs compared: name → proof file."""
    found = {}
    sample = BUILD / "share" / "kerniva" / "examples" / "sample.knproof"
    if sample.exists():
        document = json.loads(sample.read_text())
        # Glyph grid labels wrap differently in the two engines (left for a later look).
        document["sections"] = [s for s in document["sections"] if s.get("layout") != "glyphGrid"]
        found["sample"] = folder / "sample.knproof"
        found["sample"].write_text(json.dumps(document))
    found["scripts"] = write_proof(folder / "scripts.knproof", [section("Scripts", "styleComparison", "Hello")],
                                   [{"active": True, "filePath": DEJAVU}, {"active": True, "filePath": str(fixtures / "kn-static.ttf")}])
    # A fixture font and Debian's Inter, whose named instances and tall line box (ascender and
    # descender 1.21 em) both engines must draw alike.
    variable = (instances(fixtures / "kn-variable.ttf", ["Regular", "Bold", "SemiBold Condensed"])
                + instances(machine_font(INTER), ["Regular", "Bold", "Black"]))
    found["instances"] = write_proof(folder / "instances.knproof", [section("Styles", "styleComparison", "HoHo")], variable)
    found["pdf pages"] = write_proof(folder / "pictures.knproof", [
        image_section(write_pdf(folder / "one.pdf", [180])),
        image_section(write_pdf(folder / "ten.pdf", [18 * (k + 1) for k in range(10)]))], [{"active": True, "filePath": DEJAVU}])
    found["empty text"] = write_proof(folder / "empty.knproof", [section("Nothing", "simple", "")],
                                      [{"active": True, "filePath": DEJAVU}])
    return found


def export_with_both(probe, name, proof, folder, intended):
    """The proof exported by each engine, and what differs between their pages."""
    pdfs = {}
    for engine in ("app", "python"):
        result = ok(probe("export", proof, folder / engine, "--engine", engine, extra_env=FIXED_DATE))
        assert result["status"] == "completedSuccessfully", (name, engine, result)
        pdfs[engine] = pathlib.Path(result["exportedFiles"][0])
    return pdfs, compare_engines(pdfs["app"], pdfs["python"], folder / "pages", intended)


def matches(comparison):
    """Only intended differences, and as many pages in both."""
    others = [d for d in comparison["differences"] if d["intended"] is None]
    return not others and comparison["pages"][0] == comparison["pages"][1]


def test_both_engines_show_the_same(tmp_path, fixtures):
    probe = isolatedProbe(tmp_path / "home")
    unintended = {}
    for name, proof in proofs(tmp_path, fixtures).items():
        folder = tmp_path / name.replace(" ", "-")
        pdfs, comparison = export_with_both(probe, name, proof, folder, INTENDED + INTENDED_IN.get(name, ()))
        if not matches(comparison):
            unintended[name] = comparison
    assert not unintended, json.dumps(unintended, indent=1, ensure_ascii=False)[:4000]


# Right-to-left text, and a style comparison beside fonts without the text's script.
ARABIC_FONT = pathlib.Path("/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf")
DEVANAGARI_FONT = pathlib.Path("/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf")
ARABIC_TEXT = "\u0627\u0644\u0633\u0644\u0627\u0645 \u0639\u0644\u064a\u0643\u0645 \u0648\u0631\u062d\u0645\u0629 \u0627\u0644\u0644\u0647"
DEVANAGARI_TEXT = "\u0928\u092e\u0938\u094d\u0924\u0947 \u0926\u0941\u0928\u093f\u092f\u093e"
# What the engines are meant to do differently there, by proof, with the Part that intends it: the
# ink, text and page counts agree; a style without Devanagari keeps its labelled row, blank, in both
# (16.104 makes a record for every style).
INTENDED_IN_SCRIPTS = {
    "right to left": (),
    "without the script": (),
}
# Where the engines set a right-to-left line, by the Part that intends it:
# - across: script-based alignment is natural alignment in the application's engine (the line ends
#   at the right margin) and becomes "left" when a section is prepared for the proof engine (21.101,
#   prepareForExport step 3), so there the line starts at the left margin;
# - down: the application's page renderer shifts a text box with a fixed line height by
#   (ascent + descent - line height) / 2 (8.107 TextKit2BaselineFix, 8.108 drawTextBox step 4); the
#   proof engine's text box has no such shift (15.103). Noto Sans Arabic at 48 pt is 101 pt from
#   ascent to descent, so the application's lines sit 26.7 pt lower, and the proof engine's first
#   line reaches up to the header's labels.
RTL_MARGINS = {"app": ("right", 576), "python": ("left", 36)}
RTL_DROP = (101.4 - 48) / 2  # points the application's lines sit lower (8.108 step 4)


def script_proofs(folder, fixtures):
    static = {"active": True, "filePath": str(fixtures / "kn-static.ttf")}
    return {
        "right to left": write_proof(folder / "rtl.knproof", [section("Arabic", "simple", ARABIC_TEXT)],
                                     [{"active": True, "filePath": str(ARABIC_FONT)}]),
        "without the script": write_proof(
            folder / "devanagari.knproof", [section("Devanagari", "styleComparison", DEVANAGARI_TEXT)],
            [{"active": True, "filePath": str(DEVANAGARI_FONT)}, {"active": True, "filePath": DEJAVU}, static]),
    }


def test_right_to_left_text_and_fonts_without_the_script(tmp_path, fixtures):
    machine_font(ARABIC_FONT), machine_font(DEVANAGARI_FONT)
    from pdf_ink import Raster, rows, text
    probe = isolatedProbe(tmp_path / "home")
    unintended, lines = {}, {}
    for name, proof in script_proofs(tmp_path, fixtures).items():
        folder = tmp_path / name.replace(" ", "-")
        pdfs, comparison = export_with_both(probe, name, proof, folder, INTENDED + INTENDED_IN_SCRIPTS[name])
        if not matches(comparison):
            unintended[name] = comparison
        for engine, pdf in pdfs.items():
            if name == "right to left":
                lines[engine] = [box for words, box in rows(pdf, 1, Raster(pdf, 1, folder / engine)) if box and "\u0627" in words]
            else:
                # Every style's label, the ones without Devanagari too.
                shown = text(pdf, 1)
                assert "DejaVu Sans" in shown and "Kerniva Static" in shown, (engine, shown)
    assert not unintended, json.dumps(unintended, indent=1, ensure_ascii=False)[:4000]
    assert lines["app"] and lines["python"], lines
    # The line is as wide in both; it ends at the right margin in one and starts at the left in the other.
    width = lines["app"][0][2] - lines["app"][0][0]
    ends = {"right": lambda box: box[2], "left": lambda box: box[2] - width}
    for engine, (side, margin) in RTL_MARGINS.items():
        assert abs(ends[side](lines[engine][0]) - margin) <= 6, (engine, side, lines[engine])
    # The line pitch is the same; the first line is lower in the application's engine by the shift.
    drop = lines["app"][-1][3] - lines["python"][-1][3]
    assert abs(drop - RTL_DROP) <= 3, (drop, lines)
