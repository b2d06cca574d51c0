#!/usr/bin/python3
"""Benchmark of a proof export by the proof engine (run by hand: /usr/bin/python3 bench/engine_export.py,
with KN_BUILD_DIR naming a build whose drawing library core is built).

Row: one `python3 -m kn_generator export` of a proof of about 50 pages (simple, waterfall, columns and
control-characters sections in DejaVu Sans, repeated, with lengthened texts), in pages per second. The application's engine has no export
command to compare with yet; the target is the proof engine within 3x of it."""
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

import engineproofs  # noqa: E402
import enginerun  # noqa: E402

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
    proofData = engineproofs.proof(folder, fonts, sections)
    supplementalData = engineproofs.supplemental(sections, fontInfoHeaders=("DejaVu Sans Book",))
    return engineproofs.write(folder, proofData, supplementalData)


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
        proofPath, supplementalPath = proofOfAboutFiftyPages(folder)
        start = time.perf_counter()
        result = enginerun.run("export", proofPath, supplementalPath)
        seconds = time.perf_counter() - start
        answer = json.loads(result.stdout)
        pages = sum(pageCount(path) for path in answer.get("exportedFilePaths", []))
        print("%-44s %8.3f s   %4d pages   %6.1f pages/s" % ("proof engine export", seconds, pages, pages / seconds))
        print("application engine: not compared")


if __name__ == "__main__":
    main()
