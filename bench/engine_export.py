#!/usr/bin/python3
"""Benchmark of a proof export by the proof engine (run by hand: /usr/bin/python3 bench/engine_export.py,
with KN_BUILD_DIR naming a build whose drawing library core is built).

Rows: one `python3 -m kn_generator export` of a proof of about 50 pages (simple, waterfall, columns,
control-characters, image, glyph grid and style comparison sections in DejaVu Sans, repeated, with
lengthened texts), in pages per second; the comparison with the application's engine, whole processes of
`knprobe export`, is the row of bench/engine_export_bench.cpp (target 2.5x). And a glyph grid of a 3,000-glyph font to the PDF
(target: under 5 s; the glyphs are measured once per section)."""
import json
import os
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TESTS = os.path.join(ROOT, "kn_generator", "tests")
sys.path.insert(0, TESTS)
sys.path.insert(0, os.path.join(ROOT, "kn_generator"))
sys.path.insert(0, os.path.join(ROOT, "platform", "python"))

import enginefonts  # noqa: E402
import engineproofs  # noqa: E402
import enginerun  # noqa: E402
import layoutfixtures  # noqa: E402

DEJAVU_SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
PARAGRAPH = (
    "Sphinx of black quartz, judge my vow. The quick brown fox jumps over the lazy dog; pack my box with "
    "five dozen liquor jugs. How vexingly quick daft zebras jump! "
)


def proofOfAboutFiftyPages(folder):
    fonts = [engineproofs.fontEntry(DEJAVU_SANS)]
    sections = []
    for number in range(4):
        sections.append(engineproofs.simpleSection(name="Text %d" % (number + 1), content=PARAGRAPH * 60, fontSize=14))
        sections.append(engineproofs.simpleSection(name="Display %d" % (number + 1), content=PARAGRAPH * 4, fontSize=48))
        sections.append(engineproofs.waterfallSection(PARAGRAPH * 3, (8, 9, 10, 11, 12, 14, 16, 18, 24, 36)))
        sections.append(engineproofs.columnsSection(PARAGRAPH * 40, fontSizes=[9, 10, 12]))
    sections.append(engineproofs.controlSection((9, 10, 12, 14, 18)))
    pdf = layoutfixtures.writePDF(os.path.join(folder, "sheets.pdf"), 3)
    png = layoutfixtures.writePNG(os.path.join(folder, "swatch.png"), 300, 200, (200, 40, 40))
    sections.append(layoutfixtures.imageSection(pdf, pageToUse="all", name="Sheets"))
    sections.append(layoutfixtures.imageSection(png, opacity=60, name="Swatch"))
    sections.append(layoutfixtures.gridSection("Hamburgefonstiv 0123456789" * 3, size=48, name="Grid"))
    sections.append(layoutfixtures.comparisonSection(PARAGRAPH * 6, "rows", fontSize=18, name="Rows"))
    sections.append(layoutfixtures.comparisonSection(PARAGRAPH * 12, "columns", fontSize=12, overflow={"overflowColumns": True}, name="Columns"))
    proofData = engineproofs.proof(folder, fonts, sections)
    supplementalData = engineproofs.supplemental(sections, fontInfoHeaders=("DejaVu Sans Book",))
    supplementalData["headersAndLabels"] = layoutfixtures.comparisonLabels(sections, ["DejaVu Sans Book"])
    return engineproofs.write(folder, proofData, supplementalData)


def largeFontGrid(folder):
    font = enginefonts.buildLargeFont(os.path.join(folder, "large.ttf"), glyphCount=3000)
    sections = [layoutfixtures.gridSection("/allglyphs", size=24, name="All glyphs")]
    proofData = engineproofs.proof(folder, [engineproofs.fontEntry(font)], sections)
    return engineproofs.write(folder, proofData, engineproofs.supplemental(sections), name="grid")


def timedExport(proofPath, supplementalPath):
    start = time.perf_counter()
    result = enginerun.run("export", proofPath, supplementalPath)
    seconds = time.perf_counter() - start
    answer = json.loads(result.stdout)
    return seconds, sum(pageCount(path) for path in answer.get("exportedFilePaths", []))


def pageCount(path):
    output = subprocess.run(["pdfinfo", path], capture_output=True, text=True, env=enginerun.toolEnvironment()).stdout
    for line in output.splitlines():
        if line.startswith("Pages:"):
            return int(line.split()[1])
    return 0


def main():
    missing = enginerun.drawingLibraryMissing()
    if missing:
        print("proof engine export: not measured (%s)" % missing)
        return
    with tempfile.TemporaryDirectory() as folder:
        seconds, pages = timedExport(*proofOfAboutFiftyPages(folder))
        print("%-44s %8.3f s   %4d pages   %6.1f pages/s" % ("proof engine export", seconds, pages, pages / seconds))
        print("application engine: compared by engine_export_bench")
        seconds, pages = timedExport(*largeFontGrid(folder))
        print("%-44s %8.3f s   %4d pages   target < 5 s" % ("glyph grid of a 3,000-glyph font", seconds, pages))


if __name__ == "__main__":
    main()
