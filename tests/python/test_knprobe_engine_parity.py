"""The same proofs exported by the application's engine and the proof engine show the same: page
counts, the words of every page, and row by row the size of the ink; every row at the size and
tracking its label names, right-to-left paragraphs at the right margin, ligatures under tracking.
Differences the two engines are meant to have are listed here with their reasons; any other fails.

Every difference the engines are meant to have, with what intends it:
- an empty text: the proof engine's preparation of a section gives it its layout's default
  content, "Hello"; the application's engine shows the text as it is;
- the first line's height: the application's page renderer moves a text box with a fixed line
  height by half the difference between the font's ascent plus descent and the line height (its
  baseline correction); the proof engine's text box has none, so a tall font's lines sit higher
  there (Noto Sans Arabic at 48 pt: 26.7 pt). The lines of columns at different sizes (the
  sample's columns at 48, 36 and 24 pt) are moved by different amounts, so lines of neighbouring
  columns fall on other heights in the two PDFs and read as other lines ("row layout"); and an
  Inter row under its label sits 5 points higher in the proof engine at 48 pt, so Inter's tall
  word boxes share more pixel rows with the label's and the label's measured ink is shorter;
- the labels' alignment: the application sets labels flush left, the proof engine in the section's
  alignment (natural alignment sets Latin labels flush left too);
- a font of colour bitmap glyphs alone (Noto Color Emoji) in a style comparison: the application's
  engine gives every style its labelled row, so the font's row is there, blank, and its characters
  are said as not drawn (and counted among those left out); the proof engine, which measures
  outlines, leaves the font out of the proof and names its file, so its rows are one fewer and its
  count of characters left out holds none of that font's;
What both engines share and this test holds them to: tracking as one step after each glyph cluster,
the break opportunities of every script (a Thai line takes its width), a line kept in a text area
(a comparison's columns too) or a row when it ends no more than 2 points below the area's bottom
(so a long text breaks into the same lines and pages), the row spacing of waterfalls and
comparisons (the application gives the proof engine the one it uses, medium unless set, so long
rows break onto the same pages; rows are spaced as rows with labels when the section shows label
text of any kind, overview labels alone too), a section's page limit, sizes and pages exactly as
set in every unit, the labels and header in the first style's instance, every label of the styles
drawn, text that copies back as typed, each style's embedded font under its own name and italic
angle, one count of the characters left out (each once), the same sentences for axis values that
a font cannot take as set, and the same sentence for a text that its columns or its page limit
cut."""
import json
import pathlib
import re
import subprocess

import pytest

from conftest import BUILD, isolatedProbe, machine_font, ok
from pdf_ink import Raster, compare_engines, page_count, rows, text, words
from test_knprobe_export_honesty import (INTER, image_section, instances, section, write_pdf, write_proof)

DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
FIXED_DATE = {"KN_FIXED_DATE_EPOCH": "1781697600", "KN_FIXED_DATE_TZ": "UTC"}

# What the engines are meant to do differently, by the start of the difference's "what": in every
# proof, and in one proof only.
INTENDED = ()
BASELINE_CORRECTION = ("the application's page renderer moves a text box with a fixed line height by half of what "
                       "the font's ascent and descent exceed it by; the proof engine's has no such correction")
INTENDED_IN = {
    "sample": (("row layout", BASELINE_CORRECTION + ", so lines of the columns at 48, 36 and 24 pt fall on other "
                              "heights beside each other and read as other lines"),),
    "instances": (("ink size of row Inter Regular", BASELINE_CORRECTION + ": Inter's row sits 5 points higher under "
                                                    "its label in the proof engine, and its tall word boxes share more "
                                                    "pixel rows with the label's"),),
    "empty text": (("text", "the proof engine's section preparation gives an empty text its layout's default "
                            "content, \"Hello\"; the application's engine shows the text as it is"),
                   ("ink of the page", "the same: \"Hello\" on the proof engine's page only")),
}


def proofs(folder, fixtures):
    """The proofs compared: name → proof file."""
    found = {}
    sample = BUILD / "share" / "kerniva" / "examples" / "sample.knproof"
    if sample.exists():
        found["sample"] = sample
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
# What the engines are meant to do differently there, by proof: the Arabic line sits lower in the
# application's engine by its baseline correction (below), so it falls on another height beside
# the header's labels and reads as another line; otherwise the ink, text and page counts agree, and
# a style without Devanagari keeps its labelled row, blank, in both (every style of a comparison
# gets its record).
INTENDED_IN_SCRIPTS = {
    "right to left": (("row layout", BASELINE_CORRECTION + ": the Arabic line sits 26.7 points lower in the "
                                     "application's engine"),),
    "without the script": (),
}
# Where the engines set a right-to-left line: across, a script-based alignment is natural in both,
# so the line ends at the right margin; down, the application's page renderer moves a text box
# with a fixed line height by (ascent + descent - line height) / 2 (its baseline correction) and
# the proof engine's text box is not moved. Noto Sans Arabic at 48 pt is 101 pt from ascent to
# descent, so the application's lines sit 26.7 pt lower, and the proof engine's first line reaches
# up to the header's labels.
RIGHT_MARGIN, LEFT_MARGIN = 612 - 36, 36
RTL_DROP = (101.4 - 48) / 2  # points the application's lines sit lower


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
    probe = isolatedProbe(tmp_path / "home")
    unintended, lines = {}, {}
    for name, proof in script_proofs(tmp_path, fixtures).items():
        folder = tmp_path / name.replace(" ", "-")
        pdfs, comparison = export_with_both(probe, name, proof, folder, INTENDED + INTENDED_IN_SCRIPTS[name])
        # The rows' ink beside tall marks is compared on its own, below.
        if not matches(comparison) and name != "without the script":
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
    # The line is as wide in both and ends at the right margin in both.
    for engine in ("app", "python"):
        assert abs(lines[engine][0][2] - RIGHT_MARGIN) <= 6, (engine, lines[engine])
        assert lines[engine][0][2] - lines[engine][0][0] == pytest.approx(lines["app"][0][2] - lines["app"][0][0], rel=0.02)
    # The line pitch is the same; the first line is lower in the application's engine by the shift.
    drop = lines["app"][-1][3] - lines["python"][-1][3]
    assert abs(drop - RTL_DROP) <= 3, (drop, lines)


def test_labels_clear_the_marks_that_rise_above_a_comparison_row(tmp_path, fixtures):
    machine_font(DEVANAGARI_FONT)
    probe = isolatedProbe(tmp_path / "home")
    proof = script_proofs(tmp_path, fixtures)["without the script"]
    _, comparison = export_with_both(probe, "without the script", proof, tmp_path / "marks",
                                     INTENDED + INTENDED_IN_SCRIPTS["without the script"])
    assert matches(comparison), json.dumps(comparison, indent=1, ensure_ascii=False)[:4000]


HEBREW_TEXT = "\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd"  # DejaVu Sans has Hebrew
LATIN_TEXT = "Hello world"


def paragraph_lines(pdf):
    """The Hebrew and the Latin lines of the mixed text on the first page: script → list of
    (left, right) of each line's words."""
    lines = {"hebrew": {}, "latin": {}}
    for word, x0, y0, x1, y1 in words(pdf, 1):
        script = "hebrew" if any("\u0590" <= c <= "\u05ff" for c in word) else "latin" if word in LATIN_TEXT.split() else None
        if script:
            lines[script].setdefault(round(y0), []).append((x0, x1))
    return {script: [(min(p[0] for p in parts), max(p[1] for p in parts)) for _, parts in sorted(found.items())]
            for script, found in lines.items()}


def test_each_paragraph_is_set_from_the_side_its_script_starts_it(tmp_path):
    """A section of a Hebrew and a Latin paragraph, script-based: the Hebrew line ends at the right
    margin and the Latin line starts at the left margin, in both engines, in a simple section and
    in every row of a waterfall; an explicit alignment is kept."""
    probe = isolatedProbe(tmp_path / "home")
    natural = {"hebrew": "right", "latin": "left"}
    cases = [
        ("simple", {}, natural),
        ("waterfall", {"fontSize": [30, 20]}, natural),
        ("simple", {"textAlign": "center"}, {"hebrew": "centre", "latin": "centre"}),
        ("simple", {"textAlign": "left"}, {"hebrew": "left", "latin": "left"}),
    ]
    edge = {"right": lambda left, right: right - RIGHT_MARGIN, "left": lambda left, right: left - LEFT_MARGIN,
            "centre": lambda left, right: (left - LEFT_MARGIN) - (RIGHT_MARGIN - right)}
    for number, (layout, design, sides) in enumerate(cases):
        folder = tmp_path / str(number)
        proof = write_proof(tmp_path / ("%d.knproof" % number), [section("Mixed", layout, HEBREW_TEXT + "\n" + LATIN_TEXT, design)],
                            [{"active": True, "filePath": DEJAVU}])
        for engine in ("app", "python"):
            result = ok(probe("export", proof, folder / engine, "--engine", engine, extra_env=FIXED_DATE))
            lines = paragraph_lines(result["exportedFiles"][0])
            for script, side in sides.items():
                assert len(lines[script]) == (2 if layout == "waterfall" else 1), (layout, engine, lines)
                for left, right in lines[script]:
                    assert abs(edge[side](left, right)) <= 4, (layout, design, engine, script, side, lines)


# Rows at their own sizes and tracking: three fixture fonts with the same advances ("HoHo" is
# 2.2 em wide untracked), so that each row's width says its size and tracking.
SAMPLE = "HoHo"
SAMPLE_EM = 2.2


def sample_rows(pdf):
    """The boxes (x0, y0, x1, y1) of the sample's rows on the first page, top to bottom: the words of
    its letters on one line together (tracked text reads as several words)."""
    lines = {}
    for word, x0, y0, x1, y1 in words(pdf, 1):
        if word and set(word) <= set(SAMPLE):
            lines.setdefault(round(y0), []).append((x0, y0, x1, y1))
    return [(min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes), max(b[3] for b in boxes))
            for _, boxes in sorted(lines.items())]


def tracked_width(size, units):
    """The sample's width at the size with the tracking (font units a side bearing, 1000 an em):
    2 × units / 1000 × size points after each of its four glyphs, the last one's counted or not."""
    step = 2 * units / 1000 * size
    return SAMPLE_EM * size + 3 * step, SAMPLE_EM * size + 4 * step


def test_every_row_is_drawn_at_the_size_and_tracking_its_label_names(tmp_path, fixtures):
    """A style comparison of three fonts at 12, 24, 36 pt tracked 0, 50, 100, and a waterfall of 36
    and 24 pt tracked 30, 60, 90 (three rows, the last size repeated): each row's word is as high
    as its size and as wide as its size and tracking, under its label, in both engines."""
    fonts = [{"active": True, "filePath": str(fixtures / name)} for name in ("kn-static.ttf", "kn-cff.otf", "kn-italic.ttf")]
    cases = [
        ("styleComparison", {"fontSize": [12, 24, 36], "tracking": [0, 50, 100]}, fonts,
         [(12, 0), (24, 50), (36, 100)], ["12pt", "24pt", "36pt"], ["+50", "+100"]),
        ("waterfall", {"fontSize": [36, 24], "tracking": [30, 60, 90]}, fonts[:1],
         [(36, 30), (24, 60), (24, 90)], ["36pt", "24pt"], ["+30", "+60", "+90"]),
    ]
    probe = isolatedProbe(tmp_path / "home")
    for layout, design, styles, expected, sizeLabels, trackingLabels in cases:
        folder = tmp_path / layout
        proof = write_proof(tmp_path / (layout + ".knproof"), [section("Rows", layout, SAMPLE, design)], styles)
        for engine in ("app", "python"):
            result = ok(probe("export", proof, folder / engine, "--engine", engine, extra_env=FIXED_DATE))
            pdf = result["exportedFiles"][0]
            boxes = sample_rows(pdf)
            assert len(boxes) == len(expected), (layout, engine, boxes)
            # A word's box is the font's line box: its height is the size times one ratio.
            ratio = (boxes[0][3] - boxes[0][1]) / expected[0][0]
            for (size, units), (x0, y0, x1, y1) in zip(expected, boxes):
                assert (y1 - y0) / size == pytest.approx(ratio, rel=0.03), (layout, engine, size, boxes)
                narrowest, widest = tracked_width(size, units)
                assert narrowest - 1 <= x1 - x0 <= widest + 1, (layout, engine, size, units, x1 - x0, boxes)
            shown = text(pdf, 1)
            for label in sizeLabels + trackingLabels:
                assert label in shown, (layout, engine, label, shown)


def ink_runs(raster, box):
    """The runs of pixel columns with ink inside the box, left to right: (first, last + 1)."""
    x0, y0, x1, y1 = (int(v) for v in box)
    runs, start = [], None
    for x in range(max(x0, 0), min(x1 + 1, raster.width)):
        inked = any(raster.pixels[y * raster.width + x] < 128 for y in range(max(y0, 0), min(y1 + 1, raster.height)))
        if inked and start is None:
            start = x
        elif not inked and start is not None:
            runs.append((start, x))
            start = None
    if start is not None:
        runs.append((start, x1 + 1))
    return runs


def test_tracked_text_keeps_its_ligatures(tmp_path, fixtures):
    """The fixture font ligates "fi" into one glyph whose i sits 120 units after the f's ink; set
    apart, the i would sit 180 units plus the tracking after it. Tracked text keeps the ligature in
    both engines, with kerning on or off, unless the default features ("liga" among them) are off."""
    size, units = 72, 200
    ligated = 120 / 1000 * size
    apart = 180 / 1000 * size + 2 * units / 1000 * size
    cases = [({"tracking": units}, ligated), ({"tracking": units, "kerning": False}, ligated),
             ({"tracking": units, "openType": []}, apart)]  # no default features: no "liga"
    probe = isolatedProbe(tmp_path / "home")
    for number, (design, gap) in enumerate(cases):
        design = dict(design, fontSize=size)
        proof = write_proof(tmp_path / ("%d.knproof" % number), [section("Ligatures", "simple", "fi", design)],
                            [{"active": True, "filePath": str(fixtures / "kn-static.ttf")}])
        for engine in ("app", "python"):
            folder = tmp_path / str(number) / engine
            pdf = ok(probe("export", proof, folder, "--engine", engine, extra_env=FIXED_DATE))["exportedFiles"][0]
            # Letters set apart may read as two words: the box of the text line holds both.
            letters = [box for word, *box in words(pdf, 1) if word in ("fi", "f", "i")]
            assert letters, (design, engine)
            box = (min(b[0] for b in letters), min(b[1] for b in letters), max(b[2] for b in letters),
                   max(b[3] for b in letters))
            runs = ink_runs(Raster(pdf, 1, folder), (box[0] - 10, box[1], box[2] + 10, box[3]))
            assert len(runs) == 2, (design, engine, runs)
            assert runs[1][0] - runs[0][1] == pytest.approx(gap, abs=2), (design, engine, runs, gap)


def without_outline(source, target, glyph):
    """A copy of the font whose glyph has lost its outline (it stays in the font, mapped)."""
    from fontTools.ttLib import TTFont
    from fontTools.ttLib.tables._g_l_y_f import Glyph
    font = TTFont(str(source))
    font["glyf"][glyph] = Glyph()
    font.save(str(target))
    return target


def test_an_empty_glyph_is_left_out_and_said_as_empty(tmp_path):
    """A font whose "B" lost its outline prints "ABC ABBA" as "AC AA" in both engines, and both say
    that the font's glyph for B is empty, not that the font cannot show it."""
    font = without_outline(DEJAVU, tmp_path / "EmptyB.ttf", "B")
    proof = write_proof(tmp_path / "empty.knproof", [section("Empty", "simple", "ABC ABBA")],
                        [{"active": True, "filePath": str(font)}])
    probe = isolatedProbe(tmp_path / "home")
    for engine in ("app", "python"):
        result = ok(probe("export", proof, tmp_path / engine, "--engine", engine, extra_env=FIXED_DATE))
        shown = [word for word, *_ in words(result["exportedFiles"][0], 1) if word.startswith("A")]
        assert shown == ["AC", "AA"], (engine, shown)
        notice = result["notice"]
        # Each character counted once in both: B, though the text holds it three times.
        assert notice["summary"] == "Exported \u2014 1 character left out", (engine, notice)
        assert not any("cannot show" in line for line in notice["details"]), (engine, notice)
        if engine == "app":
            assert notice["details"] == ["Section \u201cEmpty\u201d: characters whose glyphs in the font DejaVu Sans Book "
                                         "are empty are left out: B"], notice
        else:
            removed = result["results"][0]["removedGlyphs"][0]
            assert removed["invalidlyEmptyCharacters"] == [ord("B")] and removed["missingCharacters"] == [], removed
            assert notice["details"] == ["Characters whose glyphs in the fonts are empty are left out: B"], notice


# Tracked text: one step after each glyph cluster, in both engines, whatever the script, a
# ligature ("ffi", lam-alef, a Hebrew or Arabic `dlig`) one cluster. HarfBuzz (hb-shape, with the
# features the section sets) gives the clusters and the advances; each line's words then span the
# advances plus a step between each two clusters. Tracking units are a side bearing's: the step is
# 2 × units / units per em × size.
HEBREW_FONT = pathlib.Path("/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf")
TRACKED = [
    # font, text, size, tracking, OpenType features besides the defaults
    (DEJAVU, "office affluent fi", 24, 20, []),
    (DEJAVU, "AVATAR office affluent fi", 24, 20, ["-kern"]),  # the section's kerning off
    (DEJAVU, "office affluent fi", 48, -30, []),
    (str(HEBREW_FONT), "\u05d0\u05dc\u05d4\u05d9\u05dd \u05d0\u05dc", 24, 50, ["dlig"]),
    (str(ARABIC_FONT), "\u0644\u0627 \u0644\u0645\u062d\u0645\u062f \u0627\u0644\u0633\u0644\u0627\u0645", 24, 50, ["dlig"]),
    (str(DEVANAGARI_FONT), "\u0928\u092e\u0938\u094d\u0924\u0947 \u0926\u0941\u0928\u093f\u092f\u093e", 24, 100, []),
]


def shaped(font, text, features):
    """HarfBuzz's clusters and advances of the text in the font: (number of clusters, advance in
    font units, units per em)."""
    import subprocess
    from fontTools.ttLib import TTFont
    command = ["hb-shape", font, text, "--output-format=json"]
    if features:
        command.append("--features=" + ",".join(tag if tag[0] in "+-" else "+" + tag for tag in features))
    glyphs = json.loads(subprocess.run(command, capture_output=True, text=True, check=True).stdout)
    return len({g["cl"] for g in glyphs}), sum(g["ax"] for g in glyphs), TTFont(font)["head"].unitsPerEm


def line_span(pdf, size):
    """The left and right ends of the words set at the size on the first page (labels and header
    are smaller)."""
    found = [(x0, x1) for _, x0, y0, x1, y1 in words(pdf, 1) if y1 - y0 >= 0.8 * size]
    assert found, pdf
    return min(x for x, _ in found), max(x for _, x in found)


def test_tracking_adds_one_step_after_each_glyph_cluster(tmp_path):
    for font in (HEBREW_FONT, ARABIC_FONT, DEVANAGARI_FONT):
        machine_font(font)
    probe = isolatedProbe(tmp_path / "home")
    for number, (font, sample, size, units, features) in enumerate(TRACKED):
        clusters, advance, upm = shaped(font, sample, features)
        step = 2 * units / upm * size
        expected = advance / upm * size + (clusters - 1) * step
        design = {"fontSize": size, "tracking": units}
        if "-kern" in features:
            design["kerning"] = False
        elif features:
            design["openType"] = ["default"] + features
        proof = write_proof(tmp_path / ("%d.knproof" % number), [section("Tracked", "simple", sample, design)],
                            [{"active": True, "filePath": font}])
        for engine in ("app", "python"):
            pdf = ok(probe("export", proof, tmp_path / str(number) / engine, "--engine", engine,
                           extra_env=FIXED_DATE))["exportedFiles"][0]
            left, right = line_span(pdf, size)
            assert right - left == pytest.approx(expected, abs=0.05), (sample, units, engine, right - left, expected, step)


def notice_details(result):
    return (result.get("notice") or {}).get("details") or []


EMOJI_FONT = pathlib.Path("/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf")


def test_a_comparison_beside_a_colour_font_keeps_its_labels_and_says_only_what_is_true(tmp_path, fixtures):
    """DejaVu Sans, Noto Color Emoji and a fixture font compared: the rows of the fonts drawn keep
    their labels in both engines; the proof engine names the colour font it leaves out, and the
    application lists as colour bitmap glyphs only characters the font has."""
    machine_font(EMOJI_FONT)
    styles = [{"active": True, "filePath": DEJAVU}, {"active": True, "filePath": str(EMOJI_FONT)},
              {"active": True, "filePath": str(fixtures / "kn-static.ttf")}]
    proof = write_proof(tmp_path / "emoji.knproof", [section("Faces", "styleComparison", "Hi \U0001F600 \U0001F469\u200d\U0001F4BB A")], styles)
    probe = isolatedProbe(tmp_path / "home")
    results = {}
    for engine in ("app", "python"):
        results[engine] = ok(probe("export", proof, tmp_path / engine, "--engine", engine, extra_env=FIXED_DATE))
        shown = text(results[engine]["exportedFiles"][0], 1)
        assert "DejaVu Sans" in shown and "Kerniva Static" in shown, (engine, shown)
    assert any("\u201cNotoColorEmoji.ttf\u201d" in line and "left out of the proof" in line
               for line in notice_details(results["python"])), results["python"]
    app = notice_details(results["app"])
    bitmaps = [line for line in app if "Noto Color Emoji" in line and "as colour bitmap glyphs" in line]
    missing = [line for line in app if "Noto Color Emoji" in line and "cannot show" in line]
    assert bitmaps and bitmaps[0].endswith(": \U0001F600 \U0001F469 \U0001F4BB"), app
    assert missing and missing[0].endswith(": H i A"), app


THAI_FONT = pathlib.Path("/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf")
# 600 points wide at 48 pt: it fits the 720 points of a landscape page's measure.
THAI_LINE = "\u0e44\u0e17\u0e22 \u0e40\u0e1b\u0e47\u0e19\u0e21\u0e19\u0e38\u0e29\u0e22\u0e4c\u0e2a\u0e38\u0e14" \
            "\u0e1b\u0e23\u0e30\u0e40\u0e2a\u0e23\u0e34\u0e10\u0e40\u0e25\u0e34\u0e28\u0e04\u0e38\u0e13\u0e04\u0e48\u0e32"


def test_a_thai_line_is_set_as_its_width_allows(tmp_path):
    """A Thai paragraph that a line feed ends, beside other paragraphs, takes one line of the
    measure in both engines (its word breaks are opportunities, not forced breaks)."""
    machine_font(THAI_FONT)
    proof = write_proof(tmp_path / "thai.knproof",
                        [section("Thai", "simple", "\u0e44\u0e17\u0e22\n" + THAI_LINE + "\n\u0e44\u0e17\u0e22", {"fontSize": 48})],
                        [{"active": True, "filePath": str(THAI_FONT)}])
    data = json.loads(proof.read_text())
    data["settings"]["pageSize"] = {"width": 792, "height": 612}
    proof.write_text(json.dumps(data))
    probe = isolatedProbe(tmp_path / "home")
    for engine in ("app", "python"):
        pdf = ok(probe("export", proof, tmp_path / engine, "--engine", engine, extra_env=FIXED_DATE))["exportedFiles"][0]
        lines = {}
        for word, x0, y0, x1, y1 in words(pdf, 1):
            if any("\u0e00" <= c <= "\u0e7f" for c in word):
                lines.setdefault(round(y0), []).append(word)
        assert [" ".join(found) for _, found in sorted(lines.items())] == ["\u0e44\u0e17\u0e22", THAI_LINE, "\u0e44\u0e17\u0e22"], \
            (engine, lines)


def test_millimetres_and_a4_pages_are_drawn_as_set(tmp_path):
    """Millimetres as the typography and layout units, on an A4 page: 10, 5 and 20 pt rows are
    drawn at those sizes, not at sizes rounded through millimetres (10.01 pt), and the A4 page and
    the glyph grid drawn on it are as set in both engines, not rounded to 595 × 842 points and
    scaled into it."""
    from fontTools.ttLib import TTFont
    font = TTFont(DEJAVU)
    advance = font["hmtx"]["H"][0] / font["head"].unitsPerEm
    sections = [section("Ten", "simple", "HHHH", {"fontSize": 10}),
                section("Fall", "waterfall", "HHHH", {"fontSizes": [5, 10, 20]}),
                section("Grid", "glyphGrid", "ABC")]
    proof = write_proof(tmp_path / "mm.knproof", sections, [{"active": True, "filePath": DEJAVU}])
    data = json.loads(proof.read_text())
    data["settings"]["units"] = {"layout": "mm", "typography": "mm"}
    data["settings"]["pageSize"] = {"width": 595.276, "height": 841.89}
    proof.write_text(json.dumps(data))
    probe = isolatedProbe(tmp_path / "home")
    grids = {}
    for engine in ("app", "python"):
        pdf = ok(probe("export", proof, tmp_path / engine, "--engine", engine, extra_env=FIXED_DATE))["exportedFiles"][0]
        info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True, check=True).stdout
        assert "595.276 x 841.89 pts" in info, (engine, info)
        widths = sorted(x1 - x0 for page in (1, 2) for word, x0, _, x1, _ in words(pdf, page) if word == "HHHH")
        assert widths == pytest.approx([4 * advance * size for size in (5, 10, 10, 20)], abs=0.006), (engine, widths)
        grids[engine] = [w for w in words(pdf, 3) if w[2] > 60]  # below the header
    assert grids["app"] and len(grids["app"]) == len(grids["python"]), grids
    for app_word, python_word in zip(grids["app"], grids["python"]):
        assert app_word[0] == python_word[0] and app_word[1:] == pytest.approx(python_word[1:], abs=0.01), (app_word, python_word)


def test_labels_take_the_first_styles_instance_and_axis_values_not_drawn_as_set_are_said(tmp_path):
    """Inter Thin, Black, wght 1200 and wght 800 with opsz 32 compared, the labels in the proofed
    font: both engines set the header and labels in Thin (the first style's instance), so that their
    ink agrees, and both say that wght 1200 is drawn at 900 and that Inter has no opsz axis."""
    machine_font(INTER)
    styles = [{"active": True, "filePath": str(INTER), "namedInstance": "Thin"},
              {"active": True, "filePath": str(INTER), "namedInstance": "Black"},
              {"active": True, "filePath": str(INTER), "axisValues": "wght 1200"},
              {"active": True, "filePath": str(INTER), "axisValues": "wght 800 opsz 32"}]
    proof = write_proof(tmp_path / "inter.knproof", [section("Weights", "styleComparison", "Hamburgefonstiv")], styles)
    data = json.loads(proof.read_text())
    data["settings"]["labels"]["currentFont"] = True
    proof.write_text(json.dumps(data))
    probe = isolatedProbe(tmp_path / "home")
    ink = {}
    for engine in ("app", "python"):
        result = ok(probe("export", proof, tmp_path / engine, "--engine", engine, extra_env=FIXED_DATE))
        details = notice_details(result)
        for said in ("wght 1200 is beyond Inter\u2019s 100\u2013900; drawn at 900.",
                     "opsz 32 is not an axis of Inter; it is left out."):
            assert said in details, (engine, details)
        pdf = result["exportedFiles"][0]
        header = [w for w in words(pdf, 1) if w[4] < 35]  # the header line at the page's top
        raster = Raster(pdf, 1, tmp_path / engine)
        ink[engine] = sum(raster.ink(box) for _, *box in header) / max(sum(b[2] - b[0] for _, *b in header), 1)
    assert ink["python"] == pytest.approx(ink["app"], rel=0.15), ink


def test_columns_their_page_cuts_are_said_as_cut_rows_are(tmp_path):
    """A columns section that repeats its text at 12, 18 and 24 pt and does not go on to other
    pages: the text fits the 12 pt column only, and both engines name the two columns the page cuts
    (and no other)."""
    sentence = "Typography is the craft of endowing human language with a durable visual form. "
    proof = write_proof(tmp_path / "columns.knproof",
                        [section("Cols", "columns", sentence * 8, {"fontSize": [12, 18, 24], "columnQuantity": 3})],
                        [{"active": True, "filePath": DEJAVU}])
    probe = isolatedProbe(tmp_path / "home")
    for engine in ("app", "python"):
        result = ok(probe("export", proof, tmp_path / engine, "--engine", engine, extra_env=FIXED_DATE))
        cut = sorted(line.split("column at ")[1].split(" pt")[0] for line in notice_details(result)
                     if "does not fit on the page; the rest of its text is left out." in line)
        assert cut == ["18", "24"], (engine, notice_details(result))


def test_a_text_flowing_through_columns_goes_on_or_says_where_it_is_cut(tmp_path):
    """A text that flows from column to column at 12, 18 and 24 pt: with the columns going on to
    other pages, both engines carry every sentence of it and say nothing is cut; with them kept to
    one page, both PDFs stop before its end and both engines say the text is cut, as a cut column
    is said. A page limit cuts it too, and both engines say so in the same words."""
    text_in = " ".join("No%03d of a durable visual form." % n for n in range(1, 201))
    design = {"fontSize": [12, 18, 24], "columnQuantity": 3, "continuousContent": True}
    cases = {"goes on": (design, ("app", "python"), True),
             "one page": (dict(design, contentOverflow={"overflowColumns": False, "avoidSplitRows": False}),
                          ("app", "python"), False),
             "page limit": (dict(design, pageLimit=1), ("app", "python"), False)}
    probe = isolatedProbe(tmp_path / "home")
    cut_note = "the text does not fit in its columns; the rest of it is left out."
    for name, (case_design, engines, whole) in cases.items():
        proof = write_proof(tmp_path / (name.replace(" ", "-") + ".knproof"),
                            [section("Flow", "columns", text_in, case_design)], [{"active": True, "filePath": DEJAVU}])
        for engine in engines:
            result = ok(probe("export", proof, tmp_path / name.replace(" ", "-") / engine, "--engine", engine,
                              extra_env=FIXED_DATE))
            shown = set(re.findall(r"\bNo\d{3}\b", text(result["exportedFiles"][0])))
            said = [line for line in notice_details(result) if cut_note in line.lower()]
            assert (shown == {"No%03d" % n for n in range(1, 201)}) == whole, (name, engine, sorted(shown))
            assert bool(said) != whole and "No001" in shown, (name, engine, notice_details(result))
            if engine == "app" and not whole:
                assert "text cut at the page" in result["notice"]["summary"], (name, result["notice"])


# The bench's long text: words of one to ten letters, a full stop after one word in forty.
def long_text(length):
    words_of_it, seed, size = [], 7, 0
    while size < length:
        seed = (seed * 1103515245 + 12345) & 0xFFFFFFFF
        word = "".join(chr(ord("a") + (seed >> (i + 3)) % 26) for i in range(1 + (seed >> 16) % 10))
        word += ". " if (seed >> 20) % 40 == 0 else " "
        words_of_it.append(word)
        size += len(word)
    return "".join(words_of_it)[:length]


def landscape(proof):
    data = json.loads(proof.read_text())
    data["settings"]["pageSize"] = {"width": 792, "height": 612}
    proof.write_text(json.dumps(data))
    return proof


def test_a_long_text_breaks_into_the_same_lines_and_pages(tmp_path):
    """A long text at 48 pt, 1.005 times that from line to line, on a landscape page, set as a
    simple section and flowing through two columns: the 529.6 points of the text area hold eleven
    lines only when the last may end within 2 points below it (1 point here), as the application's
    typesetter takes lines. Both engines then set the same lines on the same pages."""
    sample = long_text(1500)
    cases = {"simple": section("Text", "simple", sample, {"lineHeight": 1.005}),
             "columns": section("Text", "columns", sample, {"fontSize": [48], "lineHeight": 1.005, "columnQuantity": 2,
                                                            "continuousContent": True})}
    probe = isolatedProbe(tmp_path / "home")
    for name, case in cases.items():
        proof = landscape(write_proof(tmp_path / (name + ".knproof"), [case], [{"active": True, "filePath": DEJAVU}]))
        pages = {}
        for engine in ("app", "python"):
            pdf = ok(probe("export", proof, tmp_path / name / engine, "--engine", engine, extra_env=FIXED_DATE))["exportedFiles"][0]
            pages[engine] = [[line.split() for line in text(pdf, page).splitlines() if line.strip()]
                             for page in range(1, page_count(pdf) + 1)]
        assert len(pages["app"]) == len(pages["python"]) > 2, (name, len(pages["app"]), len(pages["python"]))
        for number, (app_page, python_page) in enumerate(zip(pages["app"], pages["python"]), 1):
            assert app_page == python_page, (name, number, app_page, python_page)
        # The first page holds eleven lines of text in each column (the header and its label aside).
        first = [line for line in pages["app"][0] if all(word.isalpha() or word.endswith(".") for word in line)]
        assert len(first) == 11, (name, first)


def test_a_page_limit_ends_a_section_in_both_engines(tmp_path):
    """A simple section and a waterfall with a page limit of 2 take two pages in both engines,
    their text going on past them, and neither engine calls that text left out (the limit is the
    user's own)."""
    cases = {"simple": section("Text", "simple", long_text(1500), {"pageLimit": 2}),
             "waterfall": section("Rows", "waterfall", long_text(600), {"fontSize": [48, 36, 24], "pageLimit": 2})}
    probe = isolatedProbe(tmp_path / "home")
    for name, case in cases.items():
        proof = write_proof(tmp_path / (name + ".knproof"), [case], [{"active": True, "filePath": DEJAVU}])
        for engine in ("app", "python"):
            result = ok(probe("export", proof, tmp_path / name / engine, "--engine", engine, extra_env=FIXED_DATE))
            assert page_count(result["exportedFiles"][0]) == 2, (name, engine)
            assert not notice_details(result), (name, engine, result.get("notice"))


CANTARELL = pathlib.Path("/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf")
DEJAVU_OBLIQUE = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf"


def embedded_fonts(pdf):
    """The fonts of the PDF's pages as pdfminer reads them: base font name → (the descriptor's font
    name, its italic angle)."""
    from pdfminer.pdfdocument import PDFDocument
    from pdfminer.pdfpage import PDFPage
    from pdfminer.pdfparser import PDFParser
    from pdfminer.pdftypes import resolve1
    found = {}
    with open(pdf, "rb") as stream:
        for page in PDFPage.create_pages(PDFDocument(PDFParser(stream))):
            for reference in (resolve1(resolve1(page.resources).get("Font")) or {}).values():
                font = resolve1(reference)
                descriptor = font.get("FontDescriptor")
                if descriptor is None:
                    descriptor = resolve1(resolve1(font["DescendantFonts"])[0]).get("FontDescriptor")
                descriptor = resolve1(descriptor)
                found[resolve1(font["BaseFont"]).name] = (resolve1(descriptor["FontName"]).name,
                                                          resolve1(descriptor["ItalicAngle"]))
    return found


def test_text_copies_back_as_typed_and_each_style_embeds_its_own_font(tmp_path):
    """A tracked Cantarell text with its labels in Cantarell (which has no U+FEFF) copies back as
    typed through the fonts' ToUnicode maps (pdfminer and mutool read it): its words, spaces and
    the tracking label, no U+FEFF. DejaVu Sans and its Oblique compared: each style's font is
    embedded under its own subset name, the Oblique's with its italic angle (-11) and the upright
    one's with none, in both engines."""
    from pdfminer.high_level import extract_text
    machine_font(CANTARELL)
    typed = "Search for these words in the proof"
    tracked = write_proof(tmp_path / "tracked.knproof", [section("Tracked", "simple", typed, {"fontSize": 24, "tracking": 20})],
                          [{"active": True, "filePath": str(CANTARELL)}])
    data = json.loads(tracked.read_text())
    data["settings"]["labels"]["currentFont"] = True
    tracked.write_text(json.dumps(data))
    family = write_proof(tmp_path / "family.knproof", [section("Styles", "styleComparison", "Hamburgefonstiv")],
                         [{"active": True, "filePath": DEJAVU}, {"active": True, "filePath": DEJAVU_OBLIQUE}])
    probe = isolatedProbe(tmp_path / "home")
    for engine in ("app", "python"):
        pdf = ok(probe("export", tracked, tmp_path / "tracked" / engine, "--engine", engine, extra_env=FIXED_DATE))["exportedFiles"][0]
        drawn = subprocess.run(["mutool", "draw", "-q", "-F", "txt", pdf], capture_output=True, text=True, check=True).stdout
        for reader, read in (("pdfminer", extract_text(pdf)), ("mutool", drawn)):
            lines = [line.strip() for line in read.splitlines()]
            assert typed in lines and "+20 units/SB" in lines and "\ufeff" not in read, (engine, reader, read[:300])
        pdf = ok(probe("export", family, tmp_path / "family" / engine, "--engine", engine, extra_env=FIXED_DATE))["exportedFiles"][0]
        fonts = embedded_fonts(pdf)
        angles = {name.split("+")[-1]: angle for name, (_, angle) in fonts.items()}
        assert angles.get("DejaVuSans-Oblique") == -11 and angles.get("DejaVuSans") == 0, (engine, fonts)
        assert all(base == descriptor and re.match(r"[A-Z]{6}\+", base) for base, (descriptor, _) in fonts.items()), (engine, fonts)


def test_long_waterfalls_and_comparisons_break_onto_the_same_pages(tmp_path):
    """A long text in a comparison of three styles and in a waterfall at 48, 36 and 24 pt, on a
    landscape page, with the row spacing the section reads as (medium, none set) and with it set:
    the application gives the proof engine the spacing it uses, both put a row under its label and
    the rows apart by it, and both take a row's last line when it ends within 2 points below the
    page's area; so both engines set the same words on the same pages."""
    styles = [{"active": True, "filePath": path} for path in
              (DEJAVU, DEJAVU_OBLIQUE, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")]
    cases = {}
    for spacing in (None, "large", "none"):
        design = {} if spacing is None else {"rowSpacing": spacing}
        cases["comparison %s" % spacing] = section("Styles", "styleComparison", long_text(4000), design)
        cases["waterfall %s" % spacing] = section("Rows", "waterfall", long_text(2500), dict(design, fontSize=[48, 36, 24]))
    probe = isolatedProbe(tmp_path / "home")
    for name, case in cases.items():
        proof = landscape(write_proof(tmp_path / (name.replace(" ", "-") + ".knproof"), [case], styles))
        pages = {}
        for engine in ("app", "python"):
            pdf = ok(probe("export", proof, tmp_path / name.replace(" ", "-") / engine, "--engine", engine,
                           extra_env=FIXED_DATE))["exportedFiles"][0]
            pages[engine] = [text(pdf, page).split() for page in range(1, page_count(pdf) + 1)]
        assert len(pages["app"]) == len(pages["python"]) > 2, (name, len(pages["app"]), len(pages["python"]))
        for number, (app_page, python_page) in enumerate(zip(pages["app"], pages["python"]), 1):
            assert app_page == python_page, (name, number, app_page[-12:], python_page[-12:])


def column_words(pdf, page, columns):
    """The words of a page's text columns, column by column, left to right, each in reading order
    (the header line at the page's top aside)."""
    found = [[] for _ in range(columns)]
    for word, x0, y0, x1, y1 in sorted(words(pdf, page), key=lambda w: (round(w[2]), w[1])):
        if y0 >= 35:
            found[min(int(x0 // (792 / columns)), columns - 1)].append(word)
    return found


def test_a_comparison_in_columns_breaks_onto_the_same_pages(tmp_path):
    """A long text in a comparison of two styles side by side, going on over pages, at 48 pt, 1.09
    times that from line to line, on a landscape page: a column holds ten lines only when the last
    may end within 2 points below it, as the application's typesetter takes lines; both engines
    then set the same words in each column of every page (the proof engine's took nine a column and
    two pages more)."""
    styles = [{"active": True, "filePath": path} for path in (DEJAVU, DEJAVU_OBLIQUE)]
    design = {"styleArrangement": "columns", "columnQuantity": 2, "fontSize": 48, "lineHeight": 1.09,
              "contentOverflow": {"overflowColumns": True, "avoidSplitRows": False}}
    proof = landscape(write_proof(tmp_path / "columns.knproof", [section("Styles", "styleComparison", long_text(1500), design)],
                                  styles))
    probe = isolatedProbe(tmp_path / "home")
    pages = {}
    for engine in ("app", "python"):
        pdf = ok(probe("export", proof, tmp_path / engine, "--engine", engine, extra_env=FIXED_DATE))["exportedFiles"][0]
        pages[engine] = [column_words(pdf, page, 2) for page in range(1, page_count(pdf) + 1)]
    assert len(pages["app"]) == len(pages["python"]) > 2, (len(pages["app"]), len(pages["python"]))
    for number, (app_page, python_page) in enumerate(zip(pages["app"], pages["python"]), 1):
        for column, (app_words, python_words) in enumerate(zip(app_page, python_page)):
            assert app_words == python_words, (number, column, app_words[-8:], python_words[-8:])


def row_tops(pdf, sample):
    """The tops of the rows of the sample's word on the first page, top to bottom."""
    return sorted({round(y0, 1) for word, x0, y0, x1, y1 in words(pdf, 1) if word == sample})


def test_waterfall_rows_are_spaced_alike_with_whatever_labels_they_show(tmp_path):
    """A waterfall whose rows show no inline label: at 30 pt thrice its only label is the
    overview's (the size they share), with the row spacing the section reads as and with a large
    one; at 30, 24 and 30 pt its labels are switched off, or on with every kind of text hidden. Its rows are spaced as rows with labels
    when the section shows any label text, overview labels alone too, and as rows without when it
    shows none, in both engines: the rows' tops are as far apart in both PDFs."""
    cases = {"overview only": {"fontSize": [30, 30, 30]},
             "overview only, large": {"fontSize": [30, 30, 30], "rowSpacing": "large"},
             "labels off": {"fontSize": [30, 24, 30], "headerLabels": {"header": True, "overviewLabels": False}},
             "every kind hidden": {"fontSize": [30, 24, 30], "headerLabels": {
                 "header": True, "overviewLabels": True, "labelContent": {"designAttributes": {
                     kind: {"visibility": "hidden"} for kind in ("fontSize", "tracking", "kerning", "openType")}}}}}
    probe = isolatedProbe(tmp_path / "home")
    for name, design in cases.items():
        folder = tmp_path / name.replace(" ", "-").replace(",", "")
        proof = write_proof(folder.with_suffix(".knproof"), [section("Rows", "waterfall", "Hamburgefonstiv", design)],
                            [{"active": True, "filePath": DEJAVU}])
        tops = {}
        for engine in ("app", "python"):
            pdf = ok(probe("export", proof, folder / engine, "--engine", engine, extra_env=FIXED_DATE))["exportedFiles"][0]
            tops[engine] = row_tops(pdf, "Hamburgefonstiv")
        assert len(tops["app"]) == len(tops["python"]) == 3, (name, tops)
        for engine in ("app", "python"):
            pitches = [b - a for a, b in zip(tops[engine], tops[engine][1:])]
            expected = [b - a for a, b in zip(tops["app"], tops["app"][1:])]
            assert pitches == pytest.approx(expected, abs=0.6), (name, tops)


def test_the_notice_names_what_is_left_out_by_kind_in_both_engines(tmp_path):
    """The export notice's summary names the kinds of what is left out in the same words whichever
    engine made the PDF: columns that their page cuts, a text cut at its columns' last page, axis
    values not drawn as set, a linked image that is missing, a row too large for any page, and
    several kinds at once."""
    machine_font(INTER)
    sentence = "Typography is the craft of endowing human language with a durable visual form. "
    dejavu = [{"active": True, "filePath": DEJAVU}]
    columns = section("Cols", "columns", sentence * 8, {"fontSize": [12, 18, 24], "columnQuantity": 3})
    flowing = section("Flow", "columns", sentence * 60, {"fontSize": [12], "columnQuantity": 2, "continuousContent": True,
                                                         "contentOverflow": {"overflowColumns": False, "avoidSplitRows": False}})
    tall = section("Rows", "waterfall", "Hamburgefonstiv", {"fontSize": [24, 5000, 36]})
    weights = [{"active": True, "filePath": str(INTER), "namedInstance": "Thin"},
               {"active": True, "filePath": str(INTER), "axisValues": "wght 1200"},
               {"active": True, "filePath": str(INTER), "axisValues": "wght 800 opsz 32"}]
    cases = {
        "columns": ([columns], dejavu, "2 columns cut at the page"),
        "flowing": ([flowing], dejavu, "text cut at the page"),
        "axes": ([section("Weights", "styleComparison", "Hamburgefonstiv")], weights, "2 axis values changed"),
        "image": ([section("Text", "simple", "Hello"), image_section(tmp_path / "gone.png")], dejavu,
                  "1 linked file missing or unreadable"),
        "row": ([tall], dejavu, "1 row too large for the page"),
        "several": ([columns, flowing, image_section(tmp_path / "gone.png")], dejavu,
                    "1 linked file missing or unreadable, 2 columns cut at the page, text cut at the page"),
    }
    probe = isolatedProbe(tmp_path / "home")
    for name, (sections, styles, summary) in cases.items():
        proof = write_proof(tmp_path / (name + ".knproof"), sections, styles)
        for engine in ("app", "python"):
            result = ok(probe("export", proof, tmp_path / name / engine, "--engine", engine, extra_env=FIXED_DATE))
            notice = result.get("notice") or {}
            assert notice.get("summary") == "Exported \u2014 " + summary, (name, engine, notice)
