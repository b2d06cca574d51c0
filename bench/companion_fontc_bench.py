#!/usr/bin/python3
"""Benchmarks of the font compiler (run by hand: /usr/bin/python3 bench/companion_fontc_bench.py
[BUILD_DIR], default build/).

Rows: one compile of a 300-glyph UFO through the compiler actor (knprobe compile) against the fontc
stand-in run alone on the same UFO: the difference is the cost of the actor, the process runner and
knprobe's start (large in a sanitized build); eight styles compiled at once (eight knprobe compile runs
started together, each actor with the default slot count) against eight compiles of the stand-in one
after another."""
import os
import subprocess
import sys
import tempfile
import uuid

from benchtiming import row, timed

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def main(build):
    sys.path.insert(0, os.path.join(ROOT, "platform", "editors", "tests"))
    import sources
    knprobe = os.path.join(build, "bin", "knprobe")
    fontc = os.path.join(build, "libexec", "kerniva", "fontc")
    with tempfile.TemporaryDirectory() as folder:
        env = dict(os.environ, HOME=folder, XDG_DATA_HOME=os.path.join(folder, "data"), KN_FONTC=fontc,
                   ASAN_OPTIONS="detect_leaks=0")
        ufos = [sources.makeUFO(os.path.join(folder, "S%d.ufo" % index), glyphCount=300) for index in range(8)]
        project = str(uuid.uuid4()).upper()

        def alone(ufo):
            subprocess.run([sys.executable, fontc, "--build-dir", os.path.join(folder, "alone"), ufo], check=True,
                           env=env, capture_output=True)

        def throughActor(ufo, style="s"):
            subprocess.run([knprobe, "compile", "--project-id", project, "--style-id", style, ufo], check=True,
                           env=env, capture_output=True)

        row("compile of a 300-glyph UFO through the actor", timed(lambda: throughActor(ufos[0]), 3),
            timed(lambda: alone(ufos[0]), 3))

        def eightTogether():
            running = [subprocess.Popen([knprobe, "compile", "--project-id", project, "--style-id", "s%d" % index, ufo],
                                        env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                       for index, ufo in enumerate(ufos)]
            for process in running:
                assert process.wait() == 0

        row("eight styles, default slots", timed(eightTogether, 1), timed(lambda: [alone(ufo) for ufo in ufos], 1))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
