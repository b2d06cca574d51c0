"""The engine package: its layout, both ways of loading it, and the interpreter facts."""
import importlib
import inspect
import os
import subprocess
import sys

import pytest

from conftest import ENGINE_FOLDER, PLATFORM_PYTHON, REPOSITORY
from quillet import runtimecheck as runtimecheckModule
from quillet.runtimecheck import runtimecheck, stringOrUnicodeType

STAR_IMPORTED = ["toolbox", "scrubbers", "units", "measurebox", "version", "runtimecheck", "validate"]


def run(code, cwd, pythonPath=None):
    environment = {key: value for key, value in os.environ.items() if key != "PYTHONPATH"}
    environment["PYTHONDONTWRITEBYTECODE"] = "1"
    if pythonPath:
        environment["PYTHONPATH"] = os.pathsep.join(pythonPath)
    result = subprocess.run(
        [sys.executable, "-c", code], cwd=cwd, env=environment, capture_output=True, text=True, timeout=60
    )
    assert result.returncode == 0, result.stderr
    return result.stdout


def testInterpreterFacts():
    assert runtimecheck == 3
    assert stringOrUnicodeType is str
    assert runtimecheckModule.__all__ == ["runtimecheck", "stringOrUnicodeType"]

    class Name(str):
        pass

    for value, isText in (("", True), ("Hello", True), (Name("x"), True), (b"x", False), (3, False), (None, False)):
        assert isinstance(value, stringOrUnicodeType) is isText


@pytest.mark.parametrize("name", STAR_IMPORTED)
def testStarImportedModulesExportTheirOwnPublicNames(name):
    module = importlib.import_module("quillet." + name)
    exported = set(module.__all__)
    assert len(exported) == len(module.__all__)
    assert all(hasattr(module, n) for n in exported)
    own = {
        n
        for n, value in vars(module).items()
        if not n.startswith("_")
        and (inspect.isfunction(value) or inspect.isclass(value))
        and value.__module__ == module.__name__
    }
    assert own <= exported


def testVersion():
    from quillet.version import zuzurazVersionString

    assert zuzurazVersionString == "0.1.0"


def testTesseraProvidesEverythingTheEngineCallsOnIt():
    # The engine reaches the glyph grid only through the package's names (Q.tessera.gridLayout,
    # engine.tessera...), so a name the package stops providing breaks a layout only when it runs.
    import re

    tessera = importlib.import_module("quillet.tessera")
    called = set()
    for folder, _, names in os.walk(ENGINE_FOLDER):
        if os.path.basename(folder) == "tests" or os.sep + "tessera" in folder:
            continue
        for name in names:
            if name.endswith(".py"):
                with open(os.path.join(folder, name), encoding="utf-8") as source:
                    called.update(re.findall(r"\btessera\.(\w+)", source.read()))
    assert {"gridLayout", "newInkplot", "getFontVerticalMetricsInPoints"} <= called
    assert sorted(name for name in called if not callable(getattr(tessera, name, None))) == []


def testPackageLoadsUnderBothNames():
    code = (
        "import {p}.units as u, {p}.measurebox as m, {p}.toolbox as t, {p}.scrubbers as s, {p}.validate as v;"
        "print(u.__name__, m.Measurebox.__module__, m.convertLength is u.convertLength)"
    )
    assert run(code.format(p="quillet"), ENGINE_FOLDER, [PLATFORM_PYTHON]).split() == [
        "quillet.units",
        "quillet.measurebox",
        "True",
    ]
    assert run(code.format(p="kn_generator.quillet"), REPOSITORY, [PLATFORM_PYTHON]).split() == [
        "kn_generator.quillet.units",
        "kn_generator.quillet.measurebox",
        "True",
    ]


def testChecksFromTheEngineFolder():
    # Run in a source checkout as a developer would, with nothing on the module path.
    code = "\n".join(
        [
            "import os",
            "from quillet.units import convertLength, convertLengthSingleOrList",
            "from quillet.measurebox import Measurebox",
            "from quillet.toolbox import formatNumber",
            "print(convertLength(297, 'mm', 'pt', asInteger=True))",
            "print(convertLengthSingleOrList([8.5, 11], 'in', 'pt', asInteger=True))",
            "print(Measurebox(values={'mm': 12.5}, unitType='lengthLayout'))",
            "os.environ['KN_LOCALE'] = 'de_DE.UTF-8'",
            "print(formatNumber(2.5))",
            "import importlib.util as iu",
            "print(iu.find_spec('GlyphsApp'), iu.find_spec('mojo'))",
        ]
    )
    assert run(code, ENGINE_FOLDER).splitlines() == [
        "842",
        "[612, 792]",
        "<MUValue lengthLayout 12.5mm (35.43pt 0.49in)>",
        "2,5",
        "None None",
    ]


def testLoadingFailsWithoutThePlatformLocale(tmp_path):
    # A copy of the engine away from the platform stand-ins cannot reach AppKit.
    import shutil

    shutil.copytree(os.path.join(ENGINE_FOLDER, "quillet"), tmp_path / "quillet")
    result = subprocess.run(
        [sys.executable, "-c", "import quillet.units"],
        cwd=tmp_path,
        env={k: v for k, v in os.environ.items() if k != "PYTHONPATH"},
        capture_output=True,
        text=True,
        timeout=60,
    )
    assert result.returncode != 0
    assert "No module named 'AppKit'" in result.stderr
