#!/usr/bin/python3
"""Benchmarks of the companion plug-in against the editor stand-ins (run by hand:
/usr/bin/python3 bench/companion_bench.py glyphs|robofont).

Row: the survey of five open fonts of 300 glyphs each, as every changed report runs it (target 50 ms),
against encoding the same record with json.dumps."""
import json
import os
import statistics
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EDITORS = os.path.join(ROOT, "platform", "editors")


def timed(function, repeats):
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        function()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def main(kind):
    sys.path[0:0] = [os.path.join(ROOT, "platform", "python"), ROOT, os.path.join(EDITORS, "shared"),
                     os.path.join(EDITORS, "glyphs" if kind == "glyphs" else "robofont"), EDITORS]
    from tests.sources import makeGlyphsSource, makeUFO
    with tempfile.TemporaryDirectory() as folder:
        os.environ["HOME"] = folder
        for index in range(5):
            if kind == "glyphs":
                from GlyphsApp import Glyphs
                Glyphs.open(makeGlyphsSource(os.path.join(folder, "F%d.glyphs" % index), familyName="F%d" % index,
                                             glyphCount=300))
            else:
                from mojo.roboFont import OpenFont
                OpenFont(makeUFO(os.path.join(folder, "F%d.ufo" % index), familyName="F%d" % index, glyphCount=300))
        from kncompanion import hostshim, workrecord
        hostshim.openProjectIDs()
        survey = timed(workrecord.allOpenFontProjectsAsJSON, 20)
        record = json.loads(workrecord.allOpenFontProjectsAsJSON())
        reference = timed(lambda: json.dumps(record, indent=2, ensure_ascii=False), 20)
        print("%-44s %8.2f ms   reference %8.2f ms   ratio %6.1f   target 50 ms %s" % (
            "survey of 5 open %s fonts, 300 glyphs" % kind, survey * 1000, reference * 1000, survey / reference,
            "ok" if survey <= 0.05 else "MISSED"))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "glyphs")
