"""No test depends on the fonts the machine has installed: every runner pins the project's fontconfig
file, that file sees the DejaVu folder only whatever else is installed, and the tests read the
machine's fonts by file only where they name them in tests/fontconfig/named-fonts.txt, without
running another test when one is missing."""
import json
import os
import re
import subprocess
import xml.etree.ElementTree as ElementTree

import pytest

from conftest import BUILD, ROOT, named_fonts

CONFIG = ROOT / "tests" / "fontconfig" / "fonts.conf"
# Families a designer's Debian has (Noto, Inter, Cantarell, CJK, EB Garamond...) and the generic names:
# under the project's file each must fall back to DejaVu.
ASKED_FAMILIES = ("Inter", "Inter Variable", "Noto Sans", "Noto Serif", "Noto Sans CJK JP", "Noto Color Emoji",
                  "Cantarell", "EB Garamond", "Liberation Sans", "Helvetica", "sans-serif", "serif", "monospace",
                  "emoji", ":lang=ja", ":lang=ar")
# Where tests live, and the saved runs they replay.
TEST_FOLDERS = ["tests", "kn_generator/tests", "kncompanion/tests", "fuzz/reproducers",
                *(str(p.relative_to(ROOT)) for p in sorted(ROOT.glob("platform/*/tests"))),
                *(str(p.relative_to(ROOT)) for p in sorted(ROOT.glob("app/*/tests")))]
SOURCES = (".py", ".cpp", ".hpp", ".json", ".sh", ".conf")
MACHINE_FONT = re.compile(r"(?:/usr/(?:local/)?share/fonts|\.local/share/fonts|~/\.fonts)[^\s\"'<>,;)\\]*")


def run_fontconfig(*command):
    env = dict(os.environ, FONTCONFIG_FILE=str(CONFIG))
    return subprocess.run(command, capture_output=True, text=True, env=env, check=True).stdout


def config_folders():
    return [element.text.rstrip("/") + "/" for element in ElementTree.parse(CONFIG).getroot().iter("dir")]


def test_the_project_fontconfig_file_sees_its_folders_only():
    folders = config_folders()
    assert folders == ["/usr/share/fonts/truetype/dejavu/"]
    listed = run_fontconfig("fc-list", "--format", "%{file}\n").split()
    assert listed, "the project's fontconfig file lists no font: is fonts-dejavu-core installed?"
    assert [f for f in listed if not f.startswith(tuple(folders))] == []
    answers = {family: run_fontconfig("fc-match", "--format", "%{file}", family) for family in ASKED_FAMILIES}
    assert {family: file for family, file in answers.items() if not file.startswith(tuple(folders))} == {}


def test_every_runner_pins_the_project_fontconfig_file():
    suites = re.search(r"python_suites=\(([^)]*)\)", (ROOT / "scripts" / "test").read_text()).group(1).split()
    unpinned = [suite for suite in suites
                if not re.search(r'os\.environ\["FONTCONFIG_FILE"\]\s*=.*"fonts\.conf"', (ROOT / suite / "conftest.py").read_text()
                                 if (ROOT / suite / "conftest.py").exists() else "")]
    assert unpinned == [], "these suites do not set FONTCONFIG_FILE in their conftest.py"
    if not (BUILD / "CTestTestfile.cmake").exists():
        pytest.skip("the C++ build is not there")
    listing = json.loads(subprocess.run(["ctest", "--test-dir", str(BUILD), "--show-only=json-v1"],
                                        capture_output=True, text=True, check=True).stdout)
    expected = "FONTCONFIG_FILE=" + str(CONFIG)
    unpinned = []
    for test in listing["tests"]:
        environment = next((p["value"] for p in test.get("properties", []) if p["name"] == "ENVIRONMENT"), [])
        if expected not in environment:
            unpinned.append(test["name"])
    assert listing["tests"] and unpinned == [], "CTest tests without " + expected


def test_tests_read_only_the_machine_fonts_they_name_and_require():
    named = named_fonts()

    def is_named(path):
        return any(path == listed or (listed.endswith("/") and (path + "/").startswith(listed)) for listed in named)

    sources = {source.relative_to(ROOT): source.read_text("utf-8", "surrogateescape")
               for folder in TEST_FOLDERS for source in sorted((ROOT / folder).rglob("*"))
               if source.suffix in SOURCES and source.is_file() and source.parent != CONFIG.parent
               and source.name != "test_pinned_fonts.py"}
    # The names given to machine fonts' paths, in any file (tests import them from each other).
    names = {name for text in sources.values() for name in re.findall(r"^[ \t]*(\w+)[ \t]*=[ \t]*(?:pathlib\.)?(?:Path\()?[\"']/usr/share/fonts", text, re.M)}
    looked_for = re.compile(r"/usr/share/fonts|\b(?:%s)\b" % "|".join(sorted(names)) if names else r"/usr/share/fonts")
    unnamed, guarded = [], []
    for where, text in sources.items():
        unnamed += ["%s: %s" % (where, path) for path in MACHINE_FONT.findall(text) if not is_named(path)]
        # A machine font looked for before use runs another test where it is missing.
        for number, line in enumerate(text.splitlines(), 1):
            if re.search(r"exists\(|skipif|GTEST_SKIP|pytest\.skip", line) and looked_for.search(line):
                guarded.append("%s:%d: %s" % (where, number, line.strip()))
    assert unnamed == [], "machine fonts read without being listed in tests/fontconfig/named-fonts.txt"
    assert guarded == [], "tests that look for a machine font instead of requiring it (conftest.machine_font)"


def test_the_named_fonts_are_installed():
    missing = {path: package for path, package in named_fonts().items() if not os.path.exists(path)}
    assert missing == {}, "install these Debian packages (scripts/bootstrap does): %s" % " ".join(sorted(set(missing.values())))
