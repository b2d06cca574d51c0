"""End to end: control-characters, waterfall and columns sections through `export` and `trace`,
checked with poppler's tools."""
import json
import subprocess

import pytest

import enginefonts
import engineproofs as P
import enginerun
from engineproofs import columnsSection, controlSection, waterfallSection

pytestmark = pytest.mark.skipif(enginerun.drawingLibraryMissing() is not None, reason=str(enginerun.drawingLibraryMissing()))


def runCommand(tmp_path, command, sections, font=enginefonts.DEJAVU_SANS, **supplemental):
    home = tmp_path / "home"
    (home / "Proofs").mkdir(parents=True, exist_ok=True)
    proofPath, supplementalPath = P.write(str(tmp_path), P.proof("~/Proofs", [P.fontEntry(font)], sections), P.supplemental(sections, **supplemental))
    result = enginerun.run(command, proofPath, supplementalPath, extra={"HOME": str(home)})
    assert result.returncode == 0, result.stderr
    return json.loads(result.stdout), home / "Proofs" / "Font Proof.pdf"


def pdfText(path, page=None):
    arguments = ["pdftotext"] + (["-f", str(page), "-l", str(page)] if page else []) + [str(path), "-"]
    return subprocess.run(arguments, capture_output=True, text=True, env=enginerun.toolEnvironment(), check=True).stdout


def pageCount(path):
    output = subprocess.run(["pdfinfo", str(path)], capture_output=True, text=True, env=enginerun.toolEnvironment(), check=True).stdout
    return int(next(line.split()[1] for line in output.splitlines() if line.startswith("Pages:")))


def testControlCharacters(tmp_path):
    answer, pdf = runCommand(tmp_path, "export", [controlSection()])
    assert answer["type"] == {"success": {}}
    text = pdfText(pdf)
    for expected in ("9pt", "10.5pt", "12pt", "oonononn", "OOHOHOHH", "00101011"):
        assert expected in text
    assert pageCount(pdf) == 1


def testControlCharactersWithAFontThatLacksALetter(tmp_path):
    font = P.testFont(str(tmp_path))
    answer, pdf = runCommand(tmp_path, "export", [controlSection()], font=font)
    (removed,) = answer["removedGlyphs"]
    # The test font has "o" and "H" but neither "n", "O" nor figures.
    assert sorted(removed["missingCharacters"]) == sorted(map(ord, "01On"))
    text = pdfText(pdf)
    assert "oooo" in text and "HHHH" in text and "OOHOHOHH" not in text


def testWaterfallRowQuota(tmp_path):
    traced, pdf = runCommand(tmp_path, "trace", [waterfallSection("Hamburgefonstiv", (10, 12, 14, 16, 18), rowQuantity=3)])
    first, second = traced["pages"]
    assert (first["pdf"], first["page"], first["section"], first["layout"]) == (1, 1, 0, "waterfall")
    assert first["returned"]["kind"] == "record" and first["returned"]["numberOfCompletedFontSizes"] == 3
    assert {"fontSizes", "newParagraphContent", "numberOfCompletedFontSizes", "remainingParagraphContent"} <= set(first["returned"]["keys"])
    assert (second["page"], second["returned"]) == (2, None)
    assert pdfText(pdf, 1).count("Hamburgefonstiv") == 3 and pdfText(pdf, 2).count("Hamburgefonstiv") == 2


def testWaterfallSizeTooLargeForThePage(tmp_path):
    answer, pdf = runCommand(tmp_path, "export", [waterfallSection("Hamburgefonstiv", (12, 900, 14))])
    text = pdfText(pdf)
    assert text.count("Hamburgefonstiv") == 2 and "This text is too large to fit on a page" in text


def testContinuousColumnsLoseNothing(tmp_path):
    words = " ".join("w%05d" % n for n in range(4000))
    traced, pdf = runCommand(tmp_path, "trace", [columnsSection(words)])
    assert traced["result"]["sectionGenerationErrors"] == []
    assert all(page["returned"]["kind"] == "text" for page in traced["pages"])
    assert traced["pages"][-1]["returned"]["length"] == 0 and len(traced["pages"]) == pageCount(pdf) > 1
    found = [token for token in pdfText(pdf).split() if token.startswith("w") and len(token) == 6]
    assert found == words.split()


def testRepeatingColumns(tmp_path):
    traced, pdf = runCommand(tmp_path, "trace", [columnsSection("Hamburgefonstiv", continuous=False, fontSizes=[9, 12, 18])])
    assert [page["returned"] for page in traced["pages"]] == [None]
    assert pdfText(pdf).count("Hamburgefonstiv") == 3
