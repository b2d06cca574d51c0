#!/usr/bin/python3
"""Benchmarks of the companion plug-in against the editor stand-ins (run by hand:
/usr/bin/python3 bench/companion_bench.py glyphs|robofont|snapshot).

Rows: the survey of five open fonts of 300 glyphs each, as every changed report runs it (target 50 ms),
against encoding the same record with json.dumps; request to answer of "saveTemporaryUFO" for a
300-glyph font in an editor host playing RoboFont with the companion installed (target 2 s; the
application waits at most 30 s), against defcon saving the same font."""
import json
import os
import statistics
import sys
import tempfile
import time
from benchtiming import timed  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EDITORS = os.path.join(ROOT, "platform", "editors")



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


def snapshot():
    import shutil
    import subprocess
    import uuid
    sys.path[0:0] = [os.path.join(ROOT, "platform", "python"), ROOT, EDITORS]
    from tests.harness import HostProcess, makeFakeEditor
    from tests.sources import makeUFO
    with tempfile.TemporaryDirectory() as folder:
        os.environ.update(HOME=folder, XDG_DATA_HOME=os.path.join(folder, "data"),
                          XDG_STATE_HOME=os.path.join(folder, "state"), XDG_CONFIG_HOME=os.path.join(folder, "config"))
        from kncompanion import constants
        for shared in (constants.exportFolder(), constants.openProjectsFolder(),
                       os.path.dirname(constants.fontsInUseFilePath())):
            os.makedirs(shared)
        plugins = os.path.join(folder, "Library", "Application Support", "RoboFont", "plugins")
        subprocess.run([sys.executable, os.path.join(ROOT, "kncompanion", "bundles", "assemble"), plugins], check=True)
        shutil.rmtree(os.path.join(plugins, "KernivaCompanion.glyphsPlugin"))
        ufo = makeUFO(os.path.join(folder, "Bench.ufo"), familyName="Bench", glyphCount=300)
        host = HostProcess(makeFakeEditor(os.path.join(folder, "RoboFont.app")), ufo)
        try:
            records = constants.openProjectsFolder()
            deadline = time.monotonic() + 30
            projectID = None
            while projectID is None and time.monotonic() < deadline:
                host.send(cmd="wait", seconds=0.1)
                for name in os.listdir(records):
                    record = json.load(open(os.path.join(records, name)))
                    projectID = record[0]["id"] if record else None
                    requestFile = constants.requestFilePath(name[:-5])
            host.send(cmd="edit", font=0)
            times = []
            for _ in range(5):
                requestID = str(uuid.uuid4()).upper()
                start = time.perf_counter()
                temporary = requestFile + ".tmp"
                with open(temporary, "w") as handle:
                    json.dump({"time": "t", "id": requestID, "action": {"saveTemporaryUFO": {"projectID": projectID}}},
                              handle, separators=(",", ":"))
                os.replace(temporary, requestFile)
                host.send(cmd="wait", seconds=30, path=os.path.join(constants.exportFolder(), requestID + ".txt"))
                times.append(time.perf_counter() - start)
            answer = statistics.median(times)
        finally:
            host.quit()
            host.kill()
        import defcon
        font = defcon.Font(ufo)
        font.glyphOrder
        reference = timed(lambda: font.save(os.path.join(folder, "Ref%s.ufo" % uuid.uuid4().hex)), 5)
        print("%-44s %8.3f s    reference %8.3f s    ratio %6.1f   target 2 s %s" % (
            "saveTemporaryUFO request to answer, 300 glyphs", answer, reference, answer / reference,
            "ok" if answer <= 2.0 else "MISSED"))


if __name__ == "__main__":
    kind = sys.argv[1] if len(sys.argv) > 1 else "glyphs"
    snapshot() if kind == "snapshot" else main(kind)
