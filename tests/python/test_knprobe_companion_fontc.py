"""knprobe fontc-arguments and compile against the fontc stand-in of the build tree."""
import hashlib
import importlib.util
import json
import os
import subprocess

import pytest

from conftest import BUILD, ROOT, isolatedProbe, ok

PROJECT = "6F1C3A52-8B7D-4E2A-9C41-0D5E7B3F9A18"


@pytest.fixture
def probe(tmp_path):
    home = tmp_path / "home"
    home.mkdir()
    isolatedProbe(home)
    env = dict(os.environ, HOME=str(home), XDG_DATA_HOME=str(home / "data"), LC_ALL="C.UTF-8",
               KN_FONTC=str(BUILD / "libexec" / "kerniva" / "fontc"),
               LSAN_OPTIONS="suppressions=" + str(ROOT / "tests" / "lsan.supp"))
    for knob in ("KN_FONTC_TEST_DELAY", "KN_FONTC_TEST_LOG", "KN_FONTC_TEST_NOISE", "KN_FONTC_TEST_SIGNAL"):
        env.pop(knob, None)

    def run(*args, **extra):
        return subprocess.run([str(BUILD / "bin" / "knprobe"), *map(str, args)], capture_output=True, text=True,
                              env=dict(env, **extra), timeout=300)

    run.exports = home / "data" / "Kerniva" / ".Kerniva" / "Exports from KN"
    return run


@pytest.fixture
def ufo(tmp_path):
    spec = importlib.util.spec_from_file_location("kneditor_sources_fontc_probe",
                                                  ROOT / "platform" / "editors" / "tests" / "sources.py")
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module.makeUFO(tmp_path / "A b.ufo")


def test_fontc_arguments(probe):
    folder = str(probe.exports / (PROJECT + "-a_b"))
    assert ok(probe("fontc-arguments", "--filter", "", "--project-id", PROJECT, "--style-id", "a b", "/f/A.ufo")) == {
        "arguments": ["--build-dir", folder + "/build", "-o", folder + "/build/font.ttf", "--glyph-name-filter", "",
                      "/f/A.ufo"],
        "buildDir": folder + "/build", "liveBinary": folder + "/current.ttf"}
    everything = ok(probe("fontc-arguments", "--keep-names", "--skip-features", "--extra", "-v", "--extra", "x y",
                          "--project-id", PROJECT, "--style-id", "s", "/f/A.ufo"))
    assert everything["arguments"][4:] == ["--no-production-names", "--skip-features", "-v", "x y", "/f/A.ufo"]
    assert probe("fontc-arguments", "--project-id", "nope", "--style-id", "s", "/f/A.ufo").returncode == 1


def test_compiles_joined_crashed_and_missing(probe, ufo, tmp_path):
    log = tmp_path / "runs.txt"
    done = ok(probe("compile", "--project-id", PROJECT, "--style-id", "s", ufo, ufo,
                    KN_FONTC_TEST_LOG=str(log), KN_FONTC_TEST_DELAY="1"))
    live = str(probe.exports / (PROJECT + "-s") / "current.ttf")
    assert done == [{"source": ufo, "binary": live}, {"source": ufo, "binary": live}]
    gone = ok(probe("compile", "--project-id", PROJECT, "--style-id", "s", tmp_path / "Gone.ufo"))
    assert gone == [{"source": str(tmp_path / "Gone.ufo"),
                     "error": "The font source no longer exists at %s." % (tmp_path / "Gone.ufo")}]
    # The second request joined the first compile and asked for one rerun.
    assert log.read_text().splitlines() == [ufo, ufo]
    crashed = ok(probe("compile", "--project-id", PROJECT, "--style-id", "s", ufo, KN_FONTC_TEST_SIGNAL="11"))
    assert crashed == [{"source": ufo, "error": "The font failed to compile (exit 139):\n"}]
    assert os.path.exists(live), "a failed compile leaves the live binary in place"
    missing = ok(probe("compile", "--project-id", PROJECT, "--style-id", "s", ufo, KN_FONTC=str(tmp_path / "none")))
    assert missing == [{"source": ufo, "error": "The bundled font compiler could not be found."}]


def test_a_project_with_a_file_compiles_into_the_folder_of_its_path_digest(probe, ufo):
    digest = hashlib.sha256(ufo.encode()).hexdigest()[:16]
    done = ok(probe("compile", "--project-file", ufo, "--project-id", PROJECT, "--style-id", "s", ufo))
    assert done == [{"source": ufo, "binary": str(probe.exports / (digest + "-s") / "current.ttf")}]
    assert not (probe.exports / (PROJECT + "-s")).exists()


class RoboFontHost(object):
    """An editor host running the companion in a fake RoboFont with one UFO open, the application's
    folders in the probe's home, and fontc runs logged to runs.txt."""

    def __init__(self, probe, tmp_path, **info):
        import shutil
        import sys

        self.home = probe.exports.parents[3]
        self.env = dict(os.environ, HOME=str(self.home), XDG_DATA_HOME=str(self.home / "data"),
                        XDG_STATE_HOME=str(self.home / "state"), LC_ALL="C.UTF-8",
                        KN_FONTC=str(BUILD / "libexec" / "kerniva" / "fontc"),
                        KN_FONTC_TEST_LOG=str(tmp_path / "runs.txt"),
                        LSAN_OPTIONS="suppressions=" + str(ROOT / "tests" / "lsan.supp"))
        assert subprocess.run([str(BUILD / "bin" / "knprobe"), "companion-folders"], env=self.env,
                              capture_output=True).returncode == 0
        bundles = tmp_path / "bundles"
        subprocess.run([sys.executable, str(ROOT / "kncompanion" / "bundles" / "assemble"), str(bundles)], check=True)
        plugins = self.home / "Library" / "Application Support" / "RoboFont" / "plugins"
        plugins.mkdir(parents=True)
        shutil.copytree(str(bundles / "KernivaCompanion.roboFontExt"), str(plugins / "KernivaCompanion.roboFontExt"))
        spec = importlib.util.spec_from_file_location("kneditor_harness_fontc",
                                                      ROOT / "platform" / "editors" / "tests" / "harness.py")
        harness = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(harness)
        sources = importlib.util.spec_from_file_location("kneditor_sources_fontc_e2e",
                                                         ROOT / "platform" / "editors" / "tests" / "sources.py")
        builders = importlib.util.module_from_spec(sources)
        sources.loader.exec_module(builders)
        source = builders.makeUFO(tmp_path / "A.ufo", familyName="A", **info)
        app = harness.makeFakeEditor(tmp_path / "RoboFont.app", kind="robofont4")
        self.host = harness.HostProcess(app, source, env=self.env)
        self.openProjects = self.home / "data" / "Kerniva" / ".Kerniva" / "Open Projects"

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        try:
            self.host.quit()
        except AssertionError:
            pass
        self.host.kill()

    def record(self):
        for path in self.openProjects.glob("*.json"):
            text = path.read_text()
            if text.strip():
                return json.loads(text)
        return []

    def editedRecord(self):
        """The open-projects record once it shows an edit of the open font."""
        import time

        deadline = time.monotonic() + 20
        while not self.record() and time.monotonic() < deadline:
            self.host.send(cmd="wait", seconds=0.2)
        self.host.send(cmd="edit", font=0)
        while not self.record()[0]["hasUnsavedChanges"] and time.monotonic() < deadline:
            self.host.send(cmd="wait", seconds=0.2)
        return self.record()

    def probe(self, *args):
        """knprobe's output, the editor host kept answering while it runs."""
        running = subprocess.Popen([str(BUILD / "bin" / "knprobe"), *map(str, args)], stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, text=True, env=self.env)
        while running.poll() is None:
            self.host.send(cmd="wait", seconds=0.2)
        out, err = running.communicate(timeout=60)
        assert running.returncode == 0, err
        return json.loads(out)


def test_unsaved_robofont_style_compiles_from_a_snapshot_once(probe, tmp_path):
    from fontTools.pens.recordingPen import RecordingPen
    from fontTools.ttLib import TTFont

    with RoboFontHost(probe, tmp_path) as robofont:
        styles = tmp_path / "styles.json"
        styles.write_text(json.dumps(robofont.editedRecord()[0]["styles"]))
        first, second = robofont.probe("compile-styles", "--runs", "2", "--pause", "3", styles)
        assert first["failures"] == [] and second["failures"] == []
        assert first["binaries"] == second["binaries"] and len(first["binaries"]) == 1
        [binary] = first["binaries"].values()
        runs = (tmp_path / "runs.txt").read_text().splitlines()
        assert len(runs) == 1 and runs[0].endswith(".ufo") and "Exports from Plugins" in runs[0]
        assert not list((robofont.home / "data" / "Kerniva" / ".Kerniva" / "Exports from Plugins").glob("*.ufo"))
        font = TTFont(binary)
        pen = RecordingPen()
        font.getGlyphSet()[font.getBestCmap()[ord("a")]].draw(pen)
        assert any(60 in point for _, points in pen.value for point in points), "the edited outline"

        style = tmp_path / "style.json"
        robofont.host.send(cmd="edit", font=0)
        style.write_text(json.dumps(robofont.record()[0]["styles"][0]))
        snapshot = robofont.probe("ufo-snapshot", style)["snapshot"]
        assert snapshot.endswith(".ufo") and os.path.isdir(snapshot)
        assert os.path.exists(snapshot[:-3] + "txt")


def test_a_new_ufo_without_cap_height_stays_usable(probe, tmp_path):
    """The companion writes null for the unset cap height of a new UFO; the style still compiles."""
    with RoboFontHost(probe, tmp_path, capHeight=None) as robofont:
        record = robofont.editedRecord()
        [style] = record[0]["styles"]
        assert style["info"]["verticalMetrics"]["capHeight"] is None
        projects = tmp_path / "projects.json"
        projects.write_text(json.dumps(record))
        [project] = robofont.probe("font-projects", projects)
        assert [each["styleName"] for each in project["styles"]] == [style["styleName"]]
        styles = tmp_path / "styles.json"
        styles.write_text(json.dumps([style]))
        [compiled] = robofont.probe("compile-styles", styles)
        assert compiled["failures"] == [] and len(compiled["binaries"]) == 1
