#!/usr/bin/python3
"""Benchmarks of the plug-in window toolkit (run by hand: /usr/bin/python3 bench/plugin_window_bench.py).

Rows: the frames of 500 controls placed by 20 groups of visual-format rules, worked out afresh
(target 20 ms), against resolving 500 fixed positions; the toolkit gallery rendered offscreen with
PyQt6 in a fresh process, from loading Qt to its picture (target 1.5 s), against a QApplication
that shows and grabs one widget; the plug-in window on a 200-section proof inside the Glyphs
stand-in, built as a model (target 150 ms), built and drawn (target 700 ms) and saved (target
100 ms), each against `json.dumps` of the same proof; the font chooser refreshed with 50 fonts open
in the Glyphs stand-in (target 20 ms), against making their 50 display names alone; the section popover of a columns section built as a model
(target 30 ms) and drawn (target 150 ms), and one keystroke in its font sizes field (target 2 ms),
each against a deep copy of the proof; a change of the layout unit in the settings popover of a
200-section proof, its lengths converted and the popover rebuilt (target 100 ms), against one
conversion of the proof's layout lengths."""
import os
import tempfile
import subprocess
import sys

from benchtiming import row, timed  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PATHS = [os.path.join(ROOT, "platform", "python"), ROOT, os.path.join(ROOT, "platform", "editors", "shared")]

GROUPS, ROWS, COLUMNS = 20, 5, 5


def ruleWindow():
    import vanilla

    w = vanilla.Window((600, 2600), "Rules")
    groups = []
    for number in range(GROUPS):
        group = vanilla.Group((10, 10 + number * 128, -10, 120))
        for r in range(ROWS):
            for c in range(COLUMNS):
                name = "r%dc%d" % (r, c)
                control = vanilla.Button("auto", "Item %d" % c, sizeStyle="small") if c % 2 else vanilla.EditText("auto")
                setattr(group, name, control)
        rules = []
        for r in range(ROWS):
            views = ["[r%dc0(>=20)]" % r] + ["[r%dc%d]" % (r, c) if c % 2 else "[r%dc%d(==r%dc0)]" % (r, c, r)
                                            for c in range(1, COLUMNS)]
            rules.append("H:|-" + "-".join(views) + "-|")
        for c in range(COLUMNS):
            rules.append("V:|-4-" + "-4-".join("[r%dc%d(18)]" % (r, c) for r in range(ROWS)))
        group.addAutoPosSizeRules(rules)
        setattr(w, "group%d" % number, group)
        groups.append(group)
    w.open()
    return w, groups


def frames():
    sys.path[0:0] = PATHS
    from vanilla import simulate
    from vanilla.vanillaBase import application, resolvePosSize

    w, groups = ruleWindow()
    controls = [child for group in groups for name, child in group.children()]
    assert len(controls) == GROUPS * ROWS * COLUMNS

    def allFrames():
        application.changed()       # every cached layout is stale
        return [simulate.frameOf(control) for control in controls]

    fixed = [(10 + index % 7, 4 + index % 5, -10, 18) for index in range(len(controls))]
    ours = timed(allFrames, 20)
    reference = timed(lambda: [resolvePosSize(posSize, 580, 120) for posSize in fixed], 20)
    print("%-44s %8.4f s   reference %8.4f s   ratio %5.1f   target 0.020 s %s"
          % ("frames of 500 controls in 20 rule groups", ours, reference, ours / reference, "ok" if ours <= 0.020 else "MISSED"))


RENDER = r"""
import os, sys, time
os.environ["QT_QPA_PLATFORM"] = "offscreen"
sys.path[0:0] = %r
start = time.perf_counter()
from PyQt6.QtWidgets import QApplication, QWidget
qt = QApplication(["bench"])
if sys.argv[1] == "gallery":
    from vanillaqt import Renderer
    from kn_generator.windowgallery import Gallery
    renderer = Renderer()
    gallery = Gallery()
    picture = renderer.grab(gallery.w)
else:
    widget = QWidget()
    widget.resize(620, 400)
    widget.show()
    qt.processEvents()
    picture = widget.grab().toImage()
assert not picture.isNull()
print(time.perf_counter() - start)
"""


def rendering():
    def run(kind):
        output = subprocess.run([sys.executable, "-c", RENDER % (PATHS,), kind], capture_output=True, text=True, check=True)
        return float(output.stdout.split()[-1])

    import statistics

    ours = statistics.median(run("gallery") for _ in range(3))
    reference = statistics.median(run("widget") for _ in range(3))
    row("gallery rendered offscreen", ours, reference, 1.5)


PLUGIN_WINDOW = r"""
import copy, json, os, sys, tempfile
os.environ["QT_QPA_PLATFORM"] = "offscreen"
sys.path[0:0] = %r
from benchtiming import timed
from kn_generator.quillet import quillet as Q
from vanilla.vanillaBase import application

proofData = copy.deepcopy(Q.proofData_blank)
proofData["sections"] = [dict(Q.blankProofSection(), name="Section %%d" %% number) for number in range(200)]
reference = timed(lambda: json.dumps(proofData, sort_keys=True, indent=2, ensure_ascii=False), 10)


def build():
    window = Q.QuilletWindow(proofData=proofData)
    window.w.close()
    return window


if sys.argv[1] == "model":
    ours = timed(build, 10)
elif sys.argv[1] == "rendered":
    from PyQt6.QtWidgets import QApplication
    from vanillaqt import Renderer

    qt = QApplication(["bench"])

    def drawn():
        application.reset()
        renderer = Renderer(application, interactive=False)
        window = Q.QuilletWindow(proofData=proofData)
        assert not renderer.grab(window.w).isNull()
        renderer.detach()

    ours = timed(drawn, 5)
elif sys.argv[1] == "fonts":
    from GlyphsApp import Glyphs, GSFont

    fonts = []
    for number in range(50):
        font = GSFont()
        font.familyName = "Family %%d" %% (number %% 10)
        Glyphs._show(font)
        fonts.append(font)
    window = build()
    assert len(window.w.groupChooseFont.dropdownFont.getItems()) == 50
    ours = timed(window.refreshFontChooser, 20)
    reference = timed(lambda: [window._fontDisplayName(font) for font in fonts], 20)
else:
    window = build()
    folder = tempfile.mkdtemp()
    Q.setTempData(window.proofData, "proofFilePath", os.path.join(folder, "Proof.proof"))
    open(os.path.join(folder, "Proof.proof"), "w").close()
    ours = timed(window.saveFile, 10)
print(ours, reference)
"""


def pluginWindow():
    sys.path.insert(0, os.path.join(ROOT, "kn_generator", "tests"))
    import enginerun

    paths = PATHS + [os.path.join(ROOT, "platform", "editors", "glyphs"), os.path.join(ROOT, "bench")]
    for kind, name, target in (("model", "plug-in window, 200 sections (model)", 0.15),
                               ("rendered", "plug-in window, 200 sections (drawn)", 0.7),
                               ("save", "plug-in window, 200 sections saved", 0.1),
                               ("fonts", "font chooser refreshed, 50 open fonts", 0.02)):
        environment = enginerun.environment()
        if kind == "fonts":
            # The open-font list is a user default: kept apart from the person's own.
            home = tempfile.mkdtemp()
            environment.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"))
        output = subprocess.run([sys.executable, "-c", PLUGIN_WINDOW % (paths,), kind], capture_output=True, text=True,
                                check=True, env=environment)
        ours, reference = (float(value) for value in output.stdout.split()[-2:])
        row(name, ours, reference, target)


SECTION_POPOVER = r"""
import copy, os, sys
os.environ["QT_QPA_PLATFORM"] = "offscreen"
sys.path[0:0] = %r
from benchtiming import timed
from kn_generator.quillet import quillet as Q
from vanilla import simulate
from vanilla.vanillaBase import application

proofData = copy.deepcopy(Q.proofData_blank)
proofData["settings"]["units"] = {"layout": "mm", "typography": "pt"}
proofData["sections"] = [dict(Q.blankProofSection(), name="Columns", layout="columns", content="Hamburgefontsiv")]
window = Q.QuilletWindow(proofData=proofData, convertMeasurementsFromPoints=False)
window.w.sectionsList.setSelection([0])
reference = timed(lambda: copy.deepcopy(window.proofData), 20)


def opened():
    window.createSectionEditUI(window.w.sectionsList)
    return window.editSectionUI


if sys.argv[1] == "model":
    ours = timed(opened, 20)
elif sys.argv[1] == "rendered":
    from PyQt6.QtWidgets import QApplication
    from vanillaqt import Renderer

    qt = QApplication(["bench"])
    renderer = Renderer(application, interactive=False)

    def drawn():
        assert not renderer.grab(opened()).isNull()

    ours = timed(drawn, 10)
else:
    field = opened().designUI.fontSizes
    texts = iter(["12, 14, %%d" %% (16 + number %% 50) for number in range(100000)])
    ours = timed(lambda: simulate.edit(field, next(texts)), 50)
print(ours, reference)
"""


def sectionPopover():
    sys.path.insert(0, os.path.join(ROOT, "kn_generator", "tests"))
    import enginerun

    paths = PATHS + [os.path.join(ROOT, "platform", "editors", "glyphs"), os.path.join(ROOT, "bench")]
    for kind, name, target in (("model", "section popover of a columns section (model)", 0.03),
                               ("rendered", "section popover of a columns section (drawn)", 0.15),
                               ("keystroke", "one keystroke in the font sizes field", 0.002)):
        output = subprocess.run([sys.executable, "-c", SECTION_POPOVER % (paths,), kind], capture_output=True, text=True,
                                check=True, env=enginerun.environment())
        ours, reference = (float(value) for value in output.stdout.split()[-2:])
        row(name, ours, reference, target)


UNIT_CHANGE = r"""
import copy, os, sys
os.environ["QT_QPA_PLATFORM"] = "offscreen"
sys.path[0:0] = %r
from benchtiming import timed
from kn_generator.quillet import quillet as Q
from vanilla import simulate

proofData = copy.deepcopy(Q.proofData_blank)
proofData["settings"]["units"] = {"layout": "mm", "typography": "pt"}
proofData["sections"] = [dict(Q.blankProofSection(), name="Columns %%d" %% number, layout="columns", content="Hamburg")
                         for number in range(200)]
window = Q.QuilletWindow(proofData=proofData, convertMeasurementsFromPoints=False)
for index in range(200):
    Q.establishStandbyData(window.proofData, index)
    Q.updateContentAndDesignAttrs(window.proofData, index, "columns")
window.revealSettingsUI(window.w.buttonSettings.button)
units = iter(["Inches", "Millimeters"] * 1000)
ours = timed(lambda: simulate.select(window.pop.groupAllUI.groupUnitsLayout.dropdownUnitsLayout, next(units)), 20)
pairs = iter([("in", "mm"), ("mm", "in")] * 1000)


def converted():
    sourceUnit, targetUnit = next(pairs)
    Q.convertAllProofValuesWithUnitType(proofData=window.proofData, unitType="lengthLayout", sourceUnit=sourceUnit,
                                        targetUnit=targetUnit)


reference = timed(converted, 20)
print(ours, reference)
"""


def unitChange():
    sys.path.insert(0, os.path.join(ROOT, "kn_generator", "tests"))
    import enginerun

    paths = PATHS + [os.path.join(ROOT, "platform", "editors", "glyphs"), os.path.join(ROOT, "bench")]
    output = subprocess.run([sys.executable, "-c", UNIT_CHANGE % (paths,)], capture_output=True, text=True, check=True,
                            env=enginerun.environment())
    ours, reference = (float(value) for value in output.stdout.split()[-2:])
    row("unit change, 200 sections, popover rebuilt", ours, reference, 0.1)


if __name__ == "__main__":
    frames()
    rendering()
    pluginWindow()
    sectionPopover()
    unitChange()
