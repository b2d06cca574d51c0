"""End to end: `python3 -m kn_generator export PROOF.json SUPPLEMENTAL.json` writes real PDFs, checked
with poppler's tools."""
import json
import os
import re
import subprocess

import pytest

import engineproofs as P
import enginerun

pytestmark = pytest.mark.skipif(enginerun.drawingLibraryMissing() is not None, reason=str(enginerun.drawingLibraryMissing()))


@pytest.fixture
def home(tmp_path):
    folder = tmp_path / "home"
    (folder / "Proofs").mkdir(parents=True)
    return folder


@pytest.fixture
def font(tmp_path):
    return P.testFont(str(tmp_path))


def export(home, proofData, supplementalData):
    proofPath, supplementalPath = P.write(str(home.parent), proofData, supplementalData)
    result = enginerun.run("export", proofPath, supplementalPath, extra={"HOME": str(home), "KN_LOCALE": "C.UTF-8"})
    assert result.returncode == 0, result.stderr
    lines = result.stdout.splitlines()
    assert len(lines) == 1
    return lines[0], json.loads(lines[0]), result.stderr


def tool(*arguments):
    return subprocess.run(arguments, capture_output=True, text=True, env=enginerun.toolEnvironment(), check=True).stdout


def pdfInfo(path):
    info = {}
    for line in tool("pdfinfo", str(path)).splitlines():
        key, _, value = line.partition(":")
        info[key.strip()] = value.strip()
    return info


def pageText(path, page=None):
    arguments = ["pdftotext", "-layout"]
    if page:
        arguments += ["-f", str(page), "-l", str(page)]
    return tool(*arguments, str(path), "-")


def testOneSimpleSection(home, font):
    sections = [P.simpleSection(content="HABA BAHA")]
    text, answer, printed = export(home, P.proof("~/Proofs", [P.fontEntry(font)], sections), P.supplemental(sections))
    assert answer == {
        "didEncodeResult": True, "exportedFilePaths": ["~/Proofs/Font Proof.pdf"],
        "removedGlyphs": [{"missingGlyphs": [], "missingCharacters": [], "invalidlyEmptyGlyphs": [], "invalidlyEmptyCharacters": []}],
        "sectionGenerationErrors": [], "type": {"success": {}},
    }
    assert text.startswith('{"didEncodeResult": true, "exportedFilePaths": ["~/Proofs/Font Proof.pdf"], "removedGlyphs": ')
    assert "running generateProofWithoutUI..." in printed and "Finished generateProofWithoutUI." in printed
    pdf = home / "Proofs" / "Font Proof.pdf"
    info = pdfInfo(pdf)
    assert info["Pages"] == "1" and info["Page size"].startswith("612 x 792 pts")
    fonts = tool("pdffonts", str(pdf))
    assert "KernivaTest" in fonts and all(line.split()[-5] == "yes" for line in fonts.splitlines()[2:])
    content = pageText(pdf)
    for part in ("Kerniva Test Regular", "Simple", "17 December 2026"):
        assert part in content
    assert re.search(r"17 December 2026 \u00b7\s+1\n", content)


def testALongTextOverPages(home, font):
    words = " ".join(("HABA", "BAHA", "ABBA")[n % 3] for n in range(6000))
    sections = [P.simpleSection(content=words, fontSize=18)]
    _, answer, _ = export(home, P.proof("~/Proofs", [P.fontEntry(font)], sections), P.supplemental(sections))
    pdf = home / "Proofs" / "Font Proof.pdf"
    pages = int(pdfInfo(pdf)["Pages"])
    assert pages > 2 and answer["sectionGenerationErrors"] == []
    assert re.search(r"\u00b7\s+%d\n" % pages, pageText(pdf, pages))
    everything = pageText(pdf).split()
    assert sum(everything.count(word) for word in ("HABA", "BAHA", "ABBA")) == 6000


def testSeveralPDFsAndTheirNames(home, tmp_path, font):
    bold = P.testFont(str(tmp_path), "Bold")
    sections = [P.simpleSection(content="HABA")]
    proofData = P.proof("~/Proofs", [P.fontEntry(font), P.fontEntry(bold)], sections, multiplePDFs=True,
                        exportedFiles={"fileName": "Specimen", "addStyleName": True})
    _, answer, _ = export(home, proofData, P.supplemental(sections, fontInfoHeaders=("Regular header", "Bold header"), currentFontIndex=1))
    assert answer["exportedFilePaths"] == ["~/Proofs/Specimen 1 Regular.pdf", "~/Proofs/Specimen 2 Bold.pdf"]
    assert sorted(os.listdir(home / "Proofs")) == ["Specimen 1 Regular.pdf", "Specimen 2 Bold.pdf"]
    assert "Bold header" in pageText(home / "Proofs" / "Specimen 1 Regular.pdf")


def testMissingAndEmptyCharacters(home, font):
    sections = [P.simpleSection(content="HABA Zé E.")]
    _, answer, _ = export(home, P.proof("~/Proofs", [P.fontEntry(font)], sections), P.supplemental(sections))
    (removed,) = answer["removedGlyphs"]
    assert sorted(removed["missingCharacters"]) == [ord("Z"), ord("é")]
    assert sorted(removed["invalidlyEmptyCharacters"]) == [ord("."), ord("E")]


def testASectionThatCannotFit(home, font, tmp_path):
    sections = [P.simpleSection(content="HABA " * 50, yPosition=780)]
    _, answer, _ = export(home, P.proof("~/Proofs", [P.fontEntry(font)], sections), P.supplemental(sections))
    assert answer["sectionGenerationErrors"] == [
        "Simple: Something went wrong with this section. Given the parameters you specified, the content can't fit in "
        "the layout. Please make the content smaller, or allow more space for it on the page."
    ]
    # The warning box: light grey behind orange-red type, in the lower left corner of the page.
    tool("pdftoppm", "-r", "72", "-f", "1", "-l", "1", str(home / "Proofs" / "Font Proof.pdf"), str(tmp_path / "page"))
    width, height, pixels = readPPM(tmp_path / "page-1.ppm")
    assert pixels(40, height - 40) == (242, 242, 242)
    box = [pixels(x, y) for x in range(54, 342) for y in range(height - 90, height - 54)]
    assert any(r > 150 and g < 120 and b < 60 for r, g, b in box)


def readPPM(path):
    with open(path, "rb") as handle:
        data = handle.read()
    fields = data.split(maxsplit=4)
    assert fields[0] == b"P6"
    width, height = int(fields[1]), int(fields[2])
    raster = fields[4]

    def pixel(x, y):
        at = (y * width + x) * 3
        return tuple(raster[at:at + 3])

    return width, height, pixel


@pytest.mark.parametrize(
    "change, error",
    [
        (lambda proofData, supplementalData: ("not json", supplementalData), "cannotDecodeProof"),
        (lambda proofData, supplementalData: (dict(proofData, settings=dict(proofData["settings"], exportedFiles={"exportFolder": "~/Nowhere", "multiplePDFs": False})), supplementalData), "missingOrInvalidExportFolder"),
        # A folder in which no file can be made (even by root): the folder is named, not the font.
        (lambda proofData, supplementalData: (dict(proofData, settings=dict(proofData["settings"], exportedFiles={"exportFolder": "/proc/1", "multiplePDFs": False})), supplementalData), "missingOrInvalidExportFolder"),
        (lambda proofData, supplementalData: (dict(proofData, fonts={"styles": [P.fontEntry("/nowhere.ttf")], "default": 0}), supplementalData), "issueCreatingFontBinaryLexicon"),
        (lambda proofData, supplementalData: (proofData, []), "issueStoringHeaderDate"),
    ],
)
def testFailures(home, font, change, error):
    sections = [P.simpleSection()]
    proofData, supplementalData = change(P.proof("~/Proofs", [P.fontEntry(font)], sections), P.supplemental(sections))
    proofPath = home.parent / "p.json"
    supplementalPath = home.parent / "s.json"
    proofPath.write_text(proofData if isinstance(proofData, str) else json.dumps(proofData))
    supplementalPath.write_text(json.dumps(supplementalData))
    result = enginerun.run("export", str(proofPath), str(supplementalPath), extra={"HOME": str(home)})
    # A failed export exits 1 and names its cause, after printing the result.
    assert result.returncode == 1 and result.stderr.splitlines()[-1].startswith("kn_generator: export failed: " + error)
    answer = json.loads(result.stdout)
    assert answer["type"] == {"failure": {"error": error}} and answer["exportedFilePaths"] == []
    assert "Traceback" not in result.stderr or error != "missingOrInvalidExportFolder"
    if error == "cannotDecodeProof":
        assert result.stdout == '{"didEncodeResult": true, "exportedFilePaths": [], "sectionGenerationErrors": [], "type": {"failure": {"error": "cannotDecodeProof"}}}\n'
