"""The fontc stand-in: its options, outputs and exit codes, and its test knobs."""
import importlib.util
import os
import pathlib
import signal
import subprocess
import sys

import pytest
from fontTools.designspaceLib import AxisDescriptor, DesignSpaceDocument, SourceDescriptor
from fontTools.ttLib import TTFont

FONTC = pathlib.Path(__file__).resolve().parents[1] / "fontc"
EDITOR_TESTS = pathlib.Path(__file__).resolve().parents[2] / "editors" / "tests"


def sources():
    spec = importlib.util.spec_from_file_location("kneditor_sources_fontc", EDITOR_TESTS / "sources.py")
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def fontc(*arguments, cwd, **environment):
    env = {key: value for key, value in os.environ.items() if not key.startswith("KN_FONTC_")}
    env.update(environment)
    return subprocess.run([sys.executable, str(FONTC), *map(str, arguments)], capture_output=True, cwd=str(cwd),
                          env=env, timeout=300)


@pytest.fixture(scope="module")
def ufo(tmp_path_factory):
    import defcon
    folder = tmp_path_factory.mktemp("sources")
    path = sources().makeUFO(folder / "A.ufo", glyphCount=4)
    font = defcon.Font(path)
    font.lib["public.postscriptNames"] = {"b": "bee"}
    font.features.text = "feature liga { sub a b by c; } liga;\n"
    font.save()
    return pathlib.Path(path)


def test_static_compile_with_defaults_and_options(ufo, tmp_path):
    done = fontc(ufo, cwd=tmp_path)
    assert done.returncode == 0, done.stderr
    font = TTFont(tmp_path / "build" / "font.ttf")
    assert "GSUB" in font and "fvar" not in font
    assert "bee" in font.getGlyphOrder()

    done = fontc("--build-dir", tmp_path / "out", "-o", tmp_path / "x.ttf", "--no-production-names",
                 "--skip-features", "--glyph-name-filter", "^[ab]$", ufo, cwd=tmp_path)
    assert done.returncode == 0, done.stderr
    assert (tmp_path / "out").is_dir() and not (tmp_path / "out" / "font.ttf").exists()
    font = TTFont(tmp_path / "x.ttf")
    assert font.getGlyphOrder() == [".notdef", "a", "b"]
    assert "GSUB" not in font


def test_several_masters_compile_to_a_variable_font(tmp_path):
    builders = sources()
    document = DesignSpaceDocument()
    axis = AxisDescriptor()
    axis.name, axis.tag, axis.minimum, axis.default, axis.maximum = "Weight", "wght", 100, 100, 700
    document.addAxis(axis)
    for name, weight, stem in (("Light", 100, 60), ("Bold", 700, 160)):
        source = SourceDescriptor()
        source.path = builders.makeUFO(tmp_path / (name + ".ufo"), styleName=name, weight=stem)
        source.location = {"Weight": weight}
        document.addSource(source)
    document.write(str(tmp_path / "A.designspace"))
    done = fontc("A.designspace", cwd=tmp_path)
    assert done.returncode == 0, done.stderr
    assert "fvar" in TTFont(tmp_path / "build" / "font.ttf")


@pytest.mark.parametrize("arguments, status", [
    ((), 2),
    (("A.ufo", "B.ufo"), 2),
    (("--bogus", "A.ufo"), 2),
    (("-o",), 2),
    (("--glyph-name-filter", "(", "A.ufo"), 2),
    (("Missing.ufo",), 1),
    (("notes.txt",), 1),
])
def test_errors_and_usage_errors(tmp_path, arguments, status):
    (tmp_path / "notes.txt").write_text("x")
    done = fontc(*arguments, cwd=tmp_path)
    assert done.returncode == status
    lines = done.stderr.decode().splitlines()
    assert lines and all(line.startswith("ERROR ") for line in lines)
    assert not (tmp_path / "build" / "font.ttf").exists()


def test_knobs_log_noise_and_signal(ufo, tmp_path):
    log = tmp_path / "log.txt"
    done = fontc("-o", tmp_path / "n.ttf", ufo, cwd=tmp_path, KN_FONTC_TEST_LOG=str(log),
                 KN_FONTC_TEST_NOISE="300000")
    assert done.returncode == 0, done.stderr
    assert len(done.stdout) == 300000
    fontc("-o", tmp_path / "n.ttf", ufo, cwd=tmp_path, KN_FONTC_TEST_LOG=str(log))
    assert log.read_text() == "%s\n%s\n" % (ufo, ufo)

    done = fontc("-o", tmp_path / "s.ttf", ufo, cwd=tmp_path, KN_FONTC_TEST_SIGNAL=str(int(signal.SIGSEGV)))
    assert done.returncode == -signal.SIGSEGV
    assert not (tmp_path / "s.ttf").exists()
