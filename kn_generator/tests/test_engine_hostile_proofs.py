"""End to end: proofs whose values or files would make the engine run without end, take all memory or
block, exported through `export`; each ends with the sound result or a clear failure."""
import json
import os

import pytest

import engineproofs as P
import enginerun
import layoutfixtures as L
from test_engine_layouts_export import pageCount, pdfText

pytestmark = pytest.mark.skipif(enginerun.drawingLibraryMissing() is not None, reason=str(enginerun.drawingLibraryMissing()))

WORDS = "HAMBURGEFONSTIV " * 8


def export(tmp_path, sections, font=None):
    home = tmp_path / "home"
    (home / "Proofs").mkdir(parents=True, exist_ok=True)
    font = font or L.letterFont(tmp_path / "letters.ttf")
    proofPath, supplementalPath = P.write(str(tmp_path), P.proof("~/Proofs", [P.fontEntry(font)], sections), P.supplemental(sections))
    result = enginerun.run("export", proofPath, supplementalPath, extra={"HOME": str(home)})
    return result, home / "Proofs" / "Font Proof.pdf"


@pytest.mark.parametrize(
    "section",
    [
        # Twenty columns of 3 pt text fit a letter page with 1 pt gutters.
        P.columnsSection(WORDS, columnQuantity=100000, fontSizes=[3], columnGutters=[1]),
        P.columnsSection(WORDS, columnQuantity=2 ** 31, fontSizes=[3], columnGutters=[1]),
        P.columnsSection(WORDS, columnQuantity=0, fontSizes=[3], columnGutters=[1], trackingMultiple=[0] * 100000),
        P.simpleSection(content=WORDS, fontSize=1e-9),
        P.simpleSection(content=WORDS, fontSize=-5),
        P.waterfallSection(WORDS, [1e-9, 12]),
    ],
    ids=["columns-1e5", "columns-2^31", "columns-long-list", "size-1e-9", "size-negative", "waterfall-1e-9"],
)
def testValuesBeyondTheEditorsBoundsExportAsTheBoundsAllow(tmp_path, section):
    result, pdf = export(tmp_path, [section])
    assert result.returncode == 0, result.stderr
    answer = json.loads(result.stdout)
    assert answer["type"] == {"success": {}} and answer["sectionGenerationErrors"] == []
    assert pageCount(pdf) >= 1


def specialFiles(folder):
    os.mkfifo(folder / "pipe.png")
    os.mkfifo(folder / "pipe.ttf")
    os.symlink("/dev/zero", folder / "zero.png")
    os.symlink("/dev/zero", folder / "zero.ttf")


@pytest.mark.parametrize("name", ["pipe.png", "zero.png", "."])
def testAnImageThatIsNoRegularFileLeavesItsSectionEmpty(tmp_path, name):
    specialFiles(tmp_path)
    sections = [P.simpleSection(name="Text", content="HABA"), L.imageSection(str(tmp_path / name), name="Bild kaputt \u00fc")]
    result, pdf = export(tmp_path, sections)
    assert result.returncode == 0, result.stderr
    answer = json.loads(result.stdout)
    assert answer["sectionGenerationErrors"] == [
        "Bild kaputt \u00fc: The image file \u201c%s\u201d cannot be read; the section is left out." % (tmp_path / name).name
    ]
    # The section takes no page, as in the application's engine.
    assert pageCount(pdf) == 1 and "HABA" in pdfText(pdf)


@pytest.mark.parametrize("name", ["pipe.ttf", "zero.ttf"])
def testAFontThatIsNoRegularFileFailsTheExportNamingIt(tmp_path, name):
    specialFiles(tmp_path)
    font = str(tmp_path / name)
    result, _ = export(tmp_path, [P.simpleSection(content="HABA")], font=font)
    assert result.returncode == 1
    answer = json.loads(result.stdout)
    assert answer["type"] == {"failure": {"error": "issueCreatingFontBinaryLexicon"}} and answer["problematicFontBinary"] == font


@pytest.mark.parametrize("width", [0, -0.0, 1e-300, 1.2e29])
def testAPageSizeNoPageCanHaveFailsTheExportInItsOwnForm(tmp_path, width):
    home = tmp_path / "home"
    (home / "Proofs").mkdir(parents=True)
    sections = [P.simpleSection(content="HABA")]
    proofData = P.proof("~/Proofs", [P.fontEntry(L.letterFont(tmp_path / "letters.ttf"))], sections, pageSize=(width, 612))
    proofPath, supplementalPath = P.write(str(tmp_path), proofData, P.supplemental(sections))
    result = enginerun.run("export", proofPath, supplementalPath, extra={"HOME": str(home)})
    assert result.returncode == 1
    assert json.loads(result.stdout)["type"] == {"failure": {"error": "updateFinalPageDimensions"}}
    assert "pages are 1 to 14,400 points a side" in result.stderr


def testAnImageThatFailsToReadFailsItsSectionAlone(tmp_path):
    # A regular file whose reading fails with an input/output error.
    sections = [P.simpleSection(name="Text", content="HABA"), L.imageSection("/proc/self/mem", name="Memory")]
    result, pdf = export(tmp_path, sections)
    assert result.returncode == 0, result.stderr
    assert json.loads(result.stdout)["sectionGenerationErrors"] == [
        "Memory: The image file \u201cmem\u201d cannot be read; the section is left out."]
    assert "HABA" in pdfText(pdf) and pageCount(pdf) == 1


@pytest.mark.parametrize("continuous", [True, False])
def testEveryColumnSizeThatNoPageCanSetIsNamed(tmp_path, continuous):
    section = P.columnsSection(WORDS, continuous=continuous, columnQuantity=2, fontSizes=[50000000, 12])
    result, pdf = export(tmp_path, [section])
    assert result.returncode == 0, result.stderr
    answer = json.loads(result.stdout)
    assert answer["type"] == {"success": {}}
    errors = answer["sectionGenerationErrors"]
    assert len(errors) == 1 and "The column at 50000000 pt is too large to fit on a page; its text is left out." in errors[0], errors
    assert "HAMBURGEFONSTIV" in pdfText(pdf)
