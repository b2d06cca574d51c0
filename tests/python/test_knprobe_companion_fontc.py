"""knprobe fontc-arguments and compile against the fontc stand-in of the build tree."""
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
    done = ok(probe("compile", "--project-id", PROJECT, "--style-id", "s", ufo, ufo, tmp_path / "Gone.ufo",
                    KN_FONTC_TEST_LOG=str(log), KN_FONTC_TEST_DELAY="1"))
    live = str(probe.exports / (PROJECT + "-s") / "current.ttf")
    assert done == [{"source": ufo, "binary": live}, {"source": ufo, "binary": live},
                    {"source": str(tmp_path / "Gone.ufo"),
                     "error": "The font source no longer exists at %s." % (tmp_path / "Gone.ufo")}]
    # The second request joined the first compile and asked for one rerun.
    assert log.read_text().splitlines() == [ufo, ufo]
    crashed = ok(probe("compile", "--project-id", PROJECT, "--style-id", "s", ufo, KN_FONTC_TEST_SIGNAL="11"))
    assert crashed == [{"source": ufo, "error": "The font failed to compile (exit 139):\n"}]
    assert os.path.exists(live), "a failed compile leaves the live binary in place"
    missing = ok(probe("compile", "--project-id", PROJECT, "--style-id", "s", ufo, KN_FONTC=str(tmp_path / "none")))
    assert missing == [{"source": ufo, "error": "The bundled font compiler could not be found."}]
