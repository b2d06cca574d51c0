"""The engine's command line: `python3 -m kn_generator`."""
import json
import os
import subprocess
import sys

import pytest

import enginefonts
import enginerun
from conftest import REPOSITORY, TESTS_FOLDER

FIXTURES = os.path.join(TESTS_FOLDER, "fixtures")


def run(*arguments):
    environment = {key: value for key, value in os.environ.items() if key != "PYTHONPATH"}
    environment["PYTHONDONTWRITEBYTECODE"] = "1"
    result = subprocess.run(
        [sys.executable, "-m", "kn_generator", *arguments], cwd=REPOSITORY, env=environment, capture_output=True, text=True, timeout=120
    )
    return result


def answer(*arguments):
    result = run(*arguments)
    assert result.returncode == 0, result.stderr
    lines = result.stdout.splitlines()
    assert len(lines) == 1
    return json.loads(lines[0]), result.stderr


@pytest.mark.parametrize(
    "locale, pageSize, units, fontSize",
    [
        ("de_DE", {"width": 297, "height": 210}, {"layout": "mm", "typography": "pt"}, 16),
        ("en_US", {"width": 11, "height": 8.5}, {"layout": "in", "typography": "pt"}, 16),
        ("ja_JP", {"width": 297, "height": 210}, {"layout": "mm", "typography": "qHa"}, 20),
    ],
)
def testBlankProof(locale, pageSize, units, fontSize):
    proof, _ = answer("blank-proof", "--locale", locale)
    assert proof["settings"]["pageSize"] == pageSize and proof["settings"]["units"] == units
    (section,) = proof["sections"]
    assert section["name"] == "New Section" and section["design"]["fontSize"] == fontSize


def testSettings(tmp_path):
    values, _ = answer("settings", os.path.join(FIXTURES, "v4-0.proof"))
    assert list(values)[:3] == ["exportedFilesProofFolder", "exportedFilesFileName", "exportedFilesAddTimestamp"]
    assert len(values) == 24
    assert (values["labelsFont"], values["labelsFontSize"], values["pageSizeWidth"]) == ("DejaVu Sans", 10, 841.89)
    assert values["headerShowPageNumber"] is True
    noUnits = tmp_path / "p.proof"
    noUnits.write_text(json.dumps({"settings": {}}))
    values, _ = answer("settings", str(noUnits))
    assert values["pageSizeWidth"] == {"error": "TypeError"} and values["fallbackFontName"] == "Times New Roman"


@pytest.mark.parametrize(
    "name, target, result",
    [("v4-0.proof", None, "no need"), ("v5-1.proof", None, None), ("v2-0.proof", None, False), ("v2-0.proof", "2.2", True)],
)
def testConvertProof(name, target, result):
    arguments = ["convert-proof", os.path.join(FIXTURES, name)] + (["--target", target] if target else [])
    converted, printed = answer(*arguments)
    assert converted["result"] == result and "temp" not in converted["proof"]
    if result in ("no need", None):
        with open(os.path.join(FIXTURES, name), encoding="utf-8") as handle:
            assert converted["proof"] == json.load(handle)
    if result is None:
        assert "This proof uses a newer file format (5.1) than this version can read." in printed


def testFontFacts(tmp_path):
    facts, _ = answer("font-facts", enginefonts.DEJAVU_SANS)
    assert list(facts)[:5] == ["complete", "upm", "familyName", "styleName", "designer"]
    assert (facts["complete"], facts["upm"], facts["familyName"], facts["styleName"]) == (True, 2048, "DejaVu Sans", "Book")
    path = enginefonts.buildFont(tmp_path / "Test.ttf")
    used, _ = answer("font-facts", path, "--characters", "A", "--used-only", "--locale", "de_DE")
    assert used["version"] == ["1", "005"] and used["formattedVersion"] == "1,005"
    assert "A" not in used["emptyGlyphs"] and "B" in used["emptyGlyphs"]
    assert used["emptyGlyphs"] == sorted(used["emptyGlyphs"])
    everything, _ = answer("font-facts", path)
    assert everything["emptyGlyphs"] == ["E", "nbspace", "period", "space"]
    broken = tmp_path / "broken.ttf"
    broken.write_bytes(b"not a font")
    assert answer("font-facts", str(broken))[0] == {"complete": False}


def testUnreadableInput(tmp_path):
    (tmp_path / "bad.proof").write_text("not json")
    for arguments in (
        ("settings", "p.json"), ("convert-proof", str(tmp_path / "bad.proof")), ("font-facts", "none.ttf"),
        ("export", "p.json", "s.json"), ("trace", "p.json", "s.json"),
    ):
        result = run(*arguments)
        assert result.returncode == 1 and result.stdout == ""
        assert result.stderr == "kn_generator: cannot read %s\n" % arguments[1]


SURROGATE = '{"info": {"version": 4.0}, "settings": {"labels": {"font": "Bad \\ud800 name"}}, "sections": []}'


@pytest.mark.parametrize(
    "command, text, reason",
    [
        ("settings", SURROGATE, "a text holds a lone surrogate"),
        ("convert-proof", SURROGATE, "a text holds a lone surrogate"),
        ("convert-proof", '{"info": "4.0", "sections": [], "settings": {}}', 'its "info" is not an object'),
        ("settings", '{"info": ["4.0"], "settings": {}}', 'its "info" is not an object'),
        ("settings", "[" * 100000 + "]" * 100000, None),
        ("export", SURROGATE, "a text holds a lone surrogate"),
        ("trace", '{"sections": [{"name": "\\udfff"}]}', "a text holds a lone surrogate"),
    ],
    ids=["settings-surrogate", "convert-surrogate", "info-text", "info-list", "deep-nesting", "export-surrogate", "trace-surrogate"],
)
def testInputTheEngineCouldNotAnswerEndsInOneLine(tmp_path, command, text, reason):
    path = tmp_path / "input.proof"
    path.write_text(text, encoding="utf-8")
    arguments = [command, str(path)] + ([str(path)] if command in ("export", "trace") else [])
    result = run(*arguments)
    expected = "kn_generator: cannot read %s%s\n" % (path, ": " + reason if reason else "")
    assert (result.returncode, result.stdout, result.stderr) == (1, "", expected)


@pytest.mark.skipif(enginerun.coreLibrary() is None, reason="the drawing library's core is not built")
def testFontFactsReadAATFeaturesWithTheDrawingLibrarysTable(tmp_path):
    path = enginefonts.buildFont(tmp_path / "Feat.ttf", feat=[(1, [2, 3]), (11, [0]), (200, [0])])
    result = enginerun.run("font-facts", path)
    assert result.returncode == 0, result.stderr
    assert json.loads(result.stdout)["openTypeFeatures"] == ["frac", "liga"]
