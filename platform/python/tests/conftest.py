"""Tests of the Python stand-ins: they import the stand-ins from the build's stand-ins folder, as the
application's interpreter does, and check PDFs with poppler's tools."""
import os
import pathlib
import sys

import pytest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# The project's own fonts only (DejaVu), before anything asks fontconfig: fonts installed on the
# machine change nothing.
os.environ["FONTCONFIG_FILE"] = str(pathlib.Path(__file__).resolve().parents[3] / "tests" / "fontconfig" / "fonts.conf")
import sanitized_python  # noqa: E402

STANDINS = sanitized_python.standinsFolder()
if sanitized_python.coreLibrary() is None:
    collect_ignore_glob = ["test_*.py"]  # drawBot's core is not built
else:
    sys.path.insert(0, str(STANDINS))

BUILD = STANDINS.parents[2]


@pytest.fixture(autouse=True)
def freshDrawing():
    import drawBot

    drawBot.newDrawing()
    yield
    drawBot.endDrawing()


@pytest.fixture(scope="session")
def fixtures():
    return BUILD / "fixtures"


def pytest_configure(config):
    sanitized_python.ensureRuntimes(config)
    config.addinivalue_line("markers", "slow: a test that draws a lot")
