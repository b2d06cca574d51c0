"""A designer who proofs while drawing: the real program next to the Glyphs 3 and RoboFont stand-ins
with the companion plug-in installed. A first start next to editors that already run the plug-in
the program brings asks for no restart. A new proof of a style chosen under "Open in Glyphs 3", its
glyphs changed and saved in the editor: the section's preview draws the change by itself and the
next export's PDF embeds the changed outlines (read back with fontTools); a change left unsaved
reaches the export after it, exported with one click on Export a PDF while the section editor is
open over the window; a save whose live export never comes is asked of the editor, and the preview
draws it; a proof of the UFO open in RoboFont follows a save the same way. Each scenario continues
from the one before."""
import importlib.util
import io
import json
import shutil
import subprocess
import sys
import threading
import time

import pytest

from desktop import BUILD, ROOT, Atspi, Program, User, children, every, first, showing, text_of, wait_until

pytestmark = pytest.mark.incremental

EDITORS = ROOT / "platform" / "editors"


def module(name, path):
    spec = importlib.util.spec_from_file_location(name, path)
    loaded = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(loaded)
    return loaded


class Editor:
    """An editor host with one source open whose run loop turns on a thread of its own, so that
    the plug-in answers while the suite waits on the program; commands take their turn."""

    def __init__(self, app, source, env, log):
        self.source = source
        self.log = open(log, "ab")
        self.process = subprocess.Popen([sys.executable, str(EDITORS / "kneditorhost"), "--app", str(app), str(source)],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.log, env=env)
        self.lock = threading.Lock()
        self.running = True
        self.turning = threading.Thread(target=self._turn, daemon=True)
        self.turning.start()

    def send(self, **command):
        with self.lock:
            self.process.stdin.write((json.dumps(command) + "\n").encode())
            self.process.stdin.flush()
            line = self.process.stdout.readline()
        assert line, "the editor host ended"
        return json.loads(line)

    def _turn(self):
        while self.running and self.process.poll() is None:
            try:
                self.send(cmd="wait", seconds=0.05)
            except (AssertionError, OSError, ValueError):
                return

    def quit(self):
        self.running = False
        self.turning.join(timeout=10)
        if self.process.poll() is None:
            try:
                self.send(cmd="quit")
                self.process.wait(timeout=30)
            except (AssertionError, OSError, ValueError, subprocess.TimeoutExpired):
                self.process.kill()
        self.log.close()


class Link:
    def __init__(self, desktop, user):
        self.desktop = desktop
        self.user = user
        self.exports = user.home / "Proofs"
        self.exports.mkdir()
        self.editors = []
        self.program = None
        self.window = None
        self.preview = None
        self.drawn = None


@pytest.fixture(scope="module")
def link(desktop, tmp_path_factory):
    user = User(tmp_path_factory.mktemp("drawing"))
    state = Link(desktop, user)
    bundles = user.folder / "bundles"
    subprocess.run([sys.executable, str(ROOT / "kncompanion" / "bundles" / "assemble"), str(bundles)], check=True)
    plugins = user.home / "Library" / "Application Support" / "Glyphs 3" / "Plugins"
    plugins.mkdir(parents=True)
    shutil.copytree(bundles / "KernivaCompanion.glyphsPlugin", plugins / "KernivaCompanion.glyphsPlugin")
    harness = module("kneditor_harness_link", EDITORS / "tests" / "harness.py")
    sources = module("kneditor_sources_link", EDITORS / "tests" / "sources.py")
    source = sources.makeGlyphsSource(user.home / "Quire.glyphs")
    app = harness.makeFakeEditor(user.folder / "Applications" / "Glyphs 3.app", kind="glyphs3", version="3.2",
                                 build="3260")
    robofontPlugins = user.home / "Library" / "Application Support" / "RoboFont" / "plugins"
    robofontPlugins.mkdir(parents=True)
    shutil.copytree(bundles / "KernivaCompanion.roboFontExt", robofontPlugins / "KernivaCompanion.roboFontExt")
    ufo = sources.makeUFO(user.home / "Arbor.ufo", familyName="Arbor")
    robofont = harness.makeFakeEditor(user.folder / "Applications" / "RoboFont.app", kind="robofont4")
    env = dict(user.env(desktop), KN_FONTC=str(BUILD / "libexec" / "kerniva" / "fontc"))
    # The shared folders of an earlier run of the program, which the plug-in writes into.
    subprocess.run([str(BUILD / "bin" / "knprobe"), "companion-folders"], env=env, capture_output=True, check=True)
    state.editors.append(Editor(app, source, env, user.folder / "glyphs.log"))
    state.editors.append(Editor(robofont, ufo, env, user.folder / "robofont.log"))
    # The editor is open with its project before the program starts.
    records = user.folder / "data" / "Kerniva" / ".Kerniva" / "Open Projects"

    def recorded():
        found = 0
        for record in records.glob("*.json") if records.is_dir() else []:
            try:
                found += bool(json.loads(record.read_text() or "[]"))
            except ValueError:
                pass
        return found == 2

    wait_until(recorded, 30, "the editors' open-projects records")
    yield state
    if state.program is not None:
        state.program.quit()
        assert not state.program.sanitizer_reports(), state.program.output()[-6000:]
    for editor in state.editors:
        editor.quit()


def typeAndSaveAnEdit(link, program, window, editorHost):
    """Types a text of the source's glyphs into the first section, waits for its preview to settle,
    then makes every one of those glyphs taller and wider in the editor and saves; the preview's
    picture before the edit."""
    editor = program.open_editor(window, 0)
    text = program.find(editor, "text", "Content")
    link.desktop.click(text)
    link.desktop.key("ctrl+a")
    link.desktop.type("abc cab")
    wait_until(lambda: "abc cab" in (text_of(text) or ""), 20, "the typed text", program=program)
    drawn = settledPreview(link)
    assert settledPreview(link) == drawn, "the preview has settled before the edit"
    for name in ("a", "b", "c"):
        assert editorHost.send(cmd="edit", font=0, glyph=name, point=2, by=[0, 300], advance=900) == {"ok": True}
    assert editorHost.send(cmd="save", font=0)["ok"]
    return drawn


def test_a_new_proof_of_a_style_open_in_glyphs(link):
    link.program = program = Program(link.desktop, link.user)
    start = program.window("Start Window", timeout=60)
    # The editors run the plug-ins this program brings: its first start finds them up to date and
    # asks for no restart (the notice would come two seconds after the launch).
    wait_until(lambda: "Glyphs 3 plugin is already up to date." in program.output(), 30, "the plug-in update step",
               program=program)
    time.sleep(3)
    assert not [window for window in children(program.app()) if window.get_role_name() == "alert" and showing(window)], \
        program.windows()
    link.desktop.click(program.find(start, "push button", "Create a new proof"))
    link.window = program.window("Untitled", role="frame", timeout=30)
    program.find(link.window, "label", "Open in Glyphs 3", timeout=30)
    link.desktop.click(program.find(link.window, "push button", "Quire"))
    menu = program.shown("popup menu")
    # The masters come first, then the exports; the Light master is the one the edits change.
    program.find(menu, "menu item", "\u2002Light")
    link.desktop.click(every(menu, "menu item", "\u2002Light")[0])
    wait_until(lambda: first(link.window, "label", "Choose a font to proof\u2026") is None, 30, "the chosen style",
               program=program)


def previewPicture(link):
    """What the first section's preview shows now, in its editor (opened again when it closed)."""
    program = link.program
    editors = [window for window in every(program.app(), "dialog", "Edit Section") if window.get_extents(
        Atspi.CoordType.SCREEN).width > 0]
    editor = editors[0] if editors else program.open_editor(link.window, 0)
    preview = program.find(editor, name="Section Preview")
    wait_until(lambda: preview.get_extents(Atspi.CoordType.SCREEN).width > 0, 30, "the preview on the screen",
               program=program)
    return link.desktop.picture(preview)


def settledPreview(link, timeout=60):
    last = [None]

    def settled():
        current = previewPicture(link)
        same = current == last[0]
        last[0] = current
        return current if same else None

    return wait_until(settled, timeout, "the preview to settle", program=link.program)


def test_a_saved_change_in_glyphs_redraws_the_preview_by_itself(link):
    program = link.program
    # The preview draws the style once the editor's plug-in exported it by itself.
    live = link.user.folder / "data" / "Kerniva" / ".Kerniva" / "Live Font Exports"
    wait_until(lambda: list(live.glob("* *")), 60, "the style's live export", program=program)
    # The section shows the source's glyphs.
    drawn = typeAndSaveAnEdit(link, program, link.window, link.editors[0])
    wait_until(lambda: previewPicture(link) != drawn, 60, "the preview to draw the saved change", program=program)
    program.close_popovers()


def embeddedOutlines(pdf, folder):
    """(font name, glyph name, bounds, advance) of every glyph of the CFF fonts the PDF embeds,
    read back with fontTools."""
    from fontTools.cffLib import CFFFontSet
    from fontTools.pens.basePen import NullPen

    folder.mkdir(exist_ok=True)
    subprocess.run(["mutool", "extract", str(pdf)], cwd=str(folder), capture_output=True, check=True)
    outlines = []
    for path in sorted(folder.glob("*.cff")):
        fonts = CFFFontSet()
        fonts.decompile(io.BytesIO(path.read_bytes()), None)
        for name in fonts.fontNames:
            charStrings = fonts[name].CharStrings
            for glyph in charStrings.keys():
                charString = charStrings[glyph]
                bounds = charString.calcBounds(charStrings)
                charString.draw(NullPen())
                outlines.append((name, glyph, bounds, charString.width))
    return outlines


def test_the_next_export_draws_the_saved_change(link):
    program = link.program
    program.close_popovers()
    link.desktop.key("ctrl+e")
    # The first export asks where the proof's PDFs go.
    program.choose_files(link.exports, [])
    pdf = wait_until(lambda: next(iter(link.exports.glob("*.pdf")), None), 90, "the exported PDF", program=program)
    wait_until(lambda: subprocess.run(["pdfinfo", str(pdf)], capture_output=True).returncode == 0, 30, "a complete PDF")
    fonts = subprocess.run(["pdffonts", str(pdf)], capture_output=True, text=True).stdout
    assert "Quire" in fonts, fonts
    # The glyphs changed in the editor: their top 300 units higher, their advance 900.
    drawn = [(glyph, bounds, width) for name, glyph, bounds, width in embeddedOutlines(pdf, link.user.folder / "pdf fonts")
             if name.startswith("Quire")]
    assert drawn and all(bounds[3] == 1000 and width == 900 for glyph, bounds, width in drawn if glyph != ".notdef"), drawn


def test_an_unsaved_change_reaches_the_next_export(link):
    program = link.program
    program.close_popovers()
    glyphs = link.editors[0]
    for name in ("a", "b", "c"):
        assert glyphs.send(cmd="edit", font=0, glyph=name, point=2, by=[0, 100]) == {"ok": True}
    records = link.user.folder / "data" / "Kerniva" / ".Kerniva" / "Open Projects"
    wait_until(lambda: any(project.get("hasUnsavedChanges") for record in records.glob("G *.json")
                           for project in json.loads(record.read_text() or "[]")), 30, "the unsaved change's record")
    before = {pdf: pdf.stat().st_mtime_ns for pdf in link.exports.glob("*.pdf")}
    # The section editor is open over the window: one click on Export a PDF closes it and exports,
    # as a click outside a transient popover acts where it lands.
    editor = program.open_editor(link.window, 0)
    export = program.find(link.window, "push button", "Export a PDF")
    link.desktop.click(export)
    program.gone(editor)

    def exported():
        for pdf in link.exports.glob("*.pdf"):
            if before.get(pdf) != pdf.stat().st_mtime_ns and \
                    subprocess.run(["pdfinfo", str(pdf)], capture_output=True).returncode == 0:
                return pdf
        return None

    pdf = wait_until(exported, 90, "the export with the unsaved change", program=program)
    drawn = [(glyph, bounds) for name, glyph, bounds, width in embeddedOutlines(pdf, link.user.folder / "unsaved fonts")
             if name.startswith("Quire")]
    assert drawn and all(bounds[3] == 1100 for glyph, bounds in drawn if glyph != ".notdef"), drawn


def test_a_save_whose_live_export_never_comes_is_asked_of_the_editor(link):
    from fontTools.ttLib import TTFont

    program = link.program
    program.close_popovers()
    live = link.user.folder / "data" / "Kerniva" / ".Kerniva" / "Live Font Exports"

    def exports():
        return sorted((path for path in live.iterdir() if path.suffix.lower() in (".otf", ".ttf")),
                      key=lambda path: float(path.stem.split()[-1]))

    before = exports()
    drawn = settledPreview(link)
    glyphs = link.editors[0]
    for name in ("a", "b", "c"):
        assert glyphs.send(cmd="edit", font=0, glyph=name, point=2, by=[0, 100], advance=600) == {"ok": True}
    # The save reaches the disk, but the editor's word of it to the plug-in gets lost: no live
    # export follows. The program finds the export it draws older than the saved file and asks the
    # editor for the style; the preview draws the answer.
    assert glyphs.send(cmd="save", font=0, notify=False)["ok"]
    wait_until(lambda: previewPicture(link) != drawn, 90, "the preview to draw the saved state", program=program)
    assert "is older than its saved project; asking the editor." in program.output()
    newest = exports()[-1]
    assert newest not in before
    font = TTFont(str(newest))
    assert font["hmtx"][font.getBestCmap()[ord("a")]][0] == 600, newest
    program.close_popovers()


def test_a_proof_of_a_ufo_open_in_robofont_follows_a_save(link):
    program = link.program
    program.close_popovers()
    link.desktop.key("ctrl+n")
    link.window = window = program.window("Untitled 2", role="frame", timeout=30)
    program.find(window, "label", "Open in RoboFont", timeout=30)
    # A project of one style is chosen at once.
    link.desktop.click(program.find(window, "push button", "Arbor"))
    wait_until(lambda: first(window, "label", "Choose a font to proof\u2026") is None, 30, "the chosen style",
               program=program)
    drawn = typeAndSaveAnEdit(link, program, window, link.editors[1])
    # The save compiles the UFO again, and the preview draws the new font.
    wait_until(lambda: previewPicture(link) != drawn, 120, "the preview to draw the saved UFO", program=program)
    program.close_popovers()
