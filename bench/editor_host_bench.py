#!/usr/bin/python3
"""Benchmarks of the font editor stand-ins (run by hand: /usr/bin/python3 bench/editor_host_bench.py).

Rows: the editor host's start to its first answer (target 1.5 s), against a bare interpreter that
imports the same libraries; RoboFont's OTF `generate` of a 300-glyph UFO, against ufo2ft's
compileOTF of the same defcon font; Glyphs' `generate` of one instance of a 2-master, 300-glyph font
(target 5 s), against ufo2ft's compileOTF of one master."""
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EDITORS = os.path.join(ROOT, "platform", "editors")
for path in (os.path.join(ROOT, "platform", "python"), os.path.join(EDITORS, "shared"),
             os.path.join(EDITORS, "robofont"), os.path.join(EDITORS, "glyphs"), EDITORS):
    sys.path.insert(0, path)

from tests.sources import makeGlyphsSource, makeUFO  # noqa: E402
from benchtiming import timed, row  # noqa: E402




def hostStart(app, env):
    process = subprocess.Popen([sys.executable, os.path.join(EDITORS, "kneditorhost"), "--app", app],
                               stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    process.stdin.write(b'{"cmd":"state"}\n{"cmd":"quit"}\n')
    process.stdin.flush()
    answer = json.loads(process.stdout.readline())
    assert answer["ok"]
    process.communicate(timeout=60)


def main():
    with tempfile.TemporaryDirectory() as folder:
        env = dict(os.environ, HOME=folder, XDG_STATE_HOME=os.path.join(folder, "state"),
                   XDG_CONFIG_HOME=os.path.join(folder, "config"))
        app = os.path.join(folder, "RoboFont.app")
        subprocess.run([sys.executable, os.path.join(EDITORS, "make-fake-editor"), "--kind", "robofont4",
                        "--version", "4.5", "--build", "2410", app], check=True)
        start = timed(lambda: hostStart(app, env), 5)
        bare = timed(lambda: subprocess.run([sys.executable, "-c", "import defcon, fontParts.fontshell"],
                                            check=True), 5)
        row("host start to first answer", start, bare, target=1.5)

        from mojo.roboFont import OpenFont
        from ufo2ft import compileOTF
        ufo = makeUFO(os.path.join(folder, "Bench.ufo"), familyName="Bench", glyphCount=300)
        font = OpenFont(ufo, showInterface=False)
        generate = timed(lambda: font.generate(path=os.path.join(folder, "Bench.otf"), format="otf"), 3)
        reference = timed(lambda: compileOTF(font.naked()).save(os.path.join(folder, "Ref.otf")), 3)
        row("generate otf, 300 glyphs", generate, reference)

        from GlyphsApp import OTF, PLAIN, Glyphs
        source = makeGlyphsSource(os.path.join(folder, "Bench.glyphs"), familyName="Bench", glyphCount=300)
        instance = Glyphs.open(source).instances[1].copy()
        instance.customParameters["fileName"] = "BenchInstance"
        generate = timed(lambda: instance.generate(OTF, fontPath=folder, autoHint=False, useSubroutines=False,
                                                   containers=[PLAIN]), 3)
        row("glyphs instance generate otf, 2 masters, 300 glyphs", generate, reference, target=5.0)


if __name__ == "__main__":
    main()
