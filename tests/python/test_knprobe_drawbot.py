"""The drawBot stand-in's probe commands: `python3 -m drawBot COMMAND` with the build's stand-ins
folder on the module path."""
import json
import os
import pathlib
import subprocess
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "platform" / "python" / "tests"))  # test helpers of the stand-ins
import sanitized_python  # noqa: E402
from pdf_checks import writePng  # noqa: E402

STANDINS = sanitized_python.standinsFolder()
CORE = sanitized_python.coreLibrary()


@pytest.fixture(scope="module")
def drawbot():
    if CORE is None:
        pytest.skip("drawBot's core is not built")
    environment = dict(os.environ, PYTHONPATH=str(STANDINS), LC_ALL="C.UTF-8")
    runtimes = sanitized_python.neededRuntimes(CORE)
    if runtimes:
        environment["LD_PRELOAD"] = " ".join(runtimes)
        environment["ASAN_OPTIONS"] = "detect_leaks=0"

    def run(*arguments):
        return subprocess.run(["/usr/bin/python3", "-m", "drawBot", *map(str, arguments)], capture_output=True,
                              text=True, env=environment, timeout=120)

    return run


def test_font_by_name(drawbot):
    result = drawbot("font", "DejaVu Sans", "--size", "20")
    assert result.returncode == 0 and result.stderr == ""
    assert json.loads(result.stdout) == {
        "path": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "faceIndex": 0, "postScriptName": "DejaVuSans",
        "substituted": False, "ascender": 18.564453125, "descender": -4.716796875, "xHeight": 10.9375,
        "capHeight": 14.580078125}
    assert result.stdout.startswith('{"path": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "faceIndex": 0,')


def test_font_substituted(drawbot):
    result = drawbot("font", "Avenir Next")
    assert result.returncode == 0
    document = json.loads(result.stdout)
    assert document["substituted"] is True and document["postScriptName"] == "DejaVuSans"
    assert document["ascender"] == 10 * 1901 / 2048
    assert result.stderr == "font: 'Avenir Next' is not installed, using 'DejaVu Sans'\n"


def test_image_size(drawbot, tmp_path):
    scan = tmp_path / "scan.png"
    writePng(scan, 300, 150, (0, 0, 0), dotsPerInch=150)
    result = drawbot("image-size", scan)
    assert result.returncode == 0
    assert result.stdout == '{"pages": null, "size": [144, 72]}\n'


@pytest.mark.parametrize("arguments", [("image-size", "/no/such/file.png"), ("image-size",), ("font",),
                                       ("frobnicate",), ("font", "DejaVu Sans", "--size", "big"), ()])
def test_errors_are_one_line(drawbot, arguments):
    result = drawbot(*arguments)
    assert result.returncode == 1 and result.stdout == ""
    assert len(result.stderr.splitlines()) == 1


def test_measure(drawbot, tmp_path):
    from fixture_fonts import writeMonoFont

    mono = writeMonoFont(tmp_path / "mono.ttf")
    arguments = ["measure", "--font", mono, "--size", "10", "--line-height", "12", "--width", "40"]
    result = drawbot(*arguments, "aaaa bbbb cccc")
    assert result.returncode == 0, result.stderr
    assert result.stdout == '{"textSize": [20, 36], "overflow": "", "setLength": 14}\n'
    result = drawbot(*arguments, "--height", "25", "aaaa bbbb cccc")
    assert result.stdout == '{"textSize": [20, 36], "overflow": "cccc", "setLength": 10}\n'
    result = drawbot("measure", "--font", mono, "--features", "kern=0,liga=1", "--tracking", "1", "--align",
                     "center", "--language", "de", "--hyphenation", "ab")
    assert json.loads(result.stdout) == {"textSize": [12, 10], "overflow": "", "setLength": 2}
    for bad in (["--height", "10", "ab"], ["--features", "kern", "ab"], ["--align", "middle", "ab"], []):
        result = drawbot("measure", "--font", mono, *bad)
        assert result.returncode == 1 and len(result.stderr.splitlines()) == 1 and result.stdout == ""


def test_features(drawbot):
    result = drawbot("features", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
    assert result.returncode == 0
    tags = json.loads(result.stdout)
    assert result.stdout.startswith('[" RQD", "aalt", "case", ')
    assert tags == sorted(tags) and tags[-1] == "salt"
