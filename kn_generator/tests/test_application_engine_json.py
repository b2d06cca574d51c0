"""The two texts the application hands the engine, as the application writes them (knprobe proof
engine-json): the engine reads the proof and stores every supplemental value it draws with."""
import json
import os
import subprocess

import pytest

from enginerun import buildFolder
from quillet import pipeline
from quillet import quillet as Q

DEJAVU = "/usr/share/fonts/truetype/dejavu"


def knprobe():
    path = os.path.join(buildFolder(), "bin", "knprobe")
    if not os.path.exists(path):
        pytest.skip("knprobe is not built in " + buildFolder())
    return path


def engineTexts(tmp_path, layout):
    proof = tmp_path / "p.knproof"
    proof.write_text(json.dumps({
        "info": {"version": "5.3.1"},
        "sections": [{"active": True, "name": "Text", "layout": "simple", "design": {"fontSize": 12}},
                     {"active": False, "name": "Off", "layout": "simple", "design": {"fontSize": 12}},
                     {"active": True, "name": "Compare", "layout": "styleComparison", "design": {"fontSize": 12}}],
        "settings": {"exportedFiles": {"exportFolder": str(tmp_path)}},
        "fonts": {"default": 0, "styles": [{"active": True, "filePath": f"{DEJAVU}/{name}"}
                                           for name in ("DejaVuSans.ttf", "DejaVuSans-Bold.ttf")]}}))
    environment = dict(os.environ, ASAN_OPTIONS="detect_leaks=0", TZ="UTC")
    done = subprocess.run([knprobe(), "proof", "engine-json", "--header-layout", layout, "--font-index", "1", str(proof),
                           str(tmp_path / "out")], capture_output=True, text=True, env=environment, timeout=120)
    assert done.returncode == 0, done.stderr
    written = json.loads(done.stdout)
    with open(written["proof"], encoding="utf-8") as proofFile, open(written["supplemental"], encoding="utf-8") as more:
        return proofFile.read(), more.read()


@pytest.mark.parametrize("layout, singleLine, height", [("singleLine", True, 16), ("multiLine", False, 26)])
def testTheEngineReadsTheApplicationsTexts(tmp_path, layout, singleLine, height):
    proofJSON, supplementalJSON = engineTexts(tmp_path, layout)
    proofData = json.loads(proofJSON)
    assert list(proofData) == ["info", "sections", "settings", "fonts"]
    assert [font["allGlyphsUsed"] for font in proofData["fonts"]["styles"]] == [False, False]
    Q.wrapOrUnwrapDictionaryDesignAttrs(proofData=proofData, wrap=False)
    pipeline._storeSupplementalData(proofData, json.loads(supplementalJSON))
    assert Q.getTempData(proofData, "headerLayoutSingleLine") is singleLine
    assert Q.getTempData(proofData, "headerHeight") == height
    assert Q.getTempData(proofData, "currentFontIndex") == 1
    assert Q.getTempData(proofData, "removeEmptyGlyphs") == [True, True, True]
    headers = Q.getTempData(proofData, "headersAndLabels")
    assert len(headers) == 3 and headers[1] is None
    assert headers[0]["fontInfoHeaders"] == ["DejaVu Sans Book"] and headers[0]["sectionInfoHeader"] == "Text"
    assert headers[2]["fontInfoHeaders"] == ["DejaVu Sans"]
    assert Q.getTempData(proofData, "labelsForStyleComparisonLayouts") == ["Book", "Bold"]
    assert isinstance(Q.getTempData(proofData, "headerDateTime"), str)
