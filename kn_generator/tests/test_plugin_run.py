"""The proof run inside a font editor, over fake Glyphs and RoboFont hosts and a recording drawing
library: readiness checks, the editor font's export, the header layout, the wrap-up and its report,
the plug-in's user defaults and the open-font list."""
import os
import time

import pytest

import editorfakes as E
import engineproofs as P
from fakedrawing import FakeDrawing
from quillet import quillet as Q

NOW = time.struct_time((2024, 3, 5, 14, 7, 9, 1, 65, -1))
STAMP = "2024-03-05-14-07-09"


@pytest.fixture
def home(tmp_path, monkeypatch):
    folder = tmp_path / "home"
    (folder / "Proofs").mkdir(parents=True)
    monkeypatch.setenv("HOME", str(folder))
    monkeypatch.setattr(Q, "_localNow", lambda: NOW)
    return folder


@pytest.fixture(scope="module")
def binary(tmp_path_factory):
    return P.testFont(str(tmp_path_factory.mktemp("binary")))


@pytest.fixture
def drawing(monkeypatch):
    fake = FakeDrawing().install(monkeypatch, Q)
    monkeypatch.setattr(Q, "randint", lambda low, high: 2, raising=False)
    return fake


def proof(folder="~/Proofs", sections=None, **settings):
    proofData = P.proof(folder, [], sections if sections is not None else [P.simpleSection(content="Hello")], **settings)
    # As the plug-in window holds an open proof.
    proofData["temp"] = {"keysForEachUnitType": {t: Q.keyNamesOfAllProofValuesWithUnitType(t) for t in Q._UNIT_TYPES}}
    return proofData


def glyphsFont(binary, *instanceOutcomes, **options):
    instances = [E.GlyphsInstance(name, binary, outcome) for name, outcome in instanceOutcomes]
    return E.GlyphsFont(instances, **options)


# Readiness checks -------------------------------------------------------------------------------------

def testOutsideBothEditorsNothingIsChecked(monkeypatch, home, drawing):
    monkeypatch.setattr(Q, "GL", False)
    monkeypatch.setattr(Q, "RF", False)
    proofData = proof()
    assert Q.CHECK_readyToMakeProof(proofData) is False
    assert Q.makeProof(proofData) is None
    assert drawing.calls == [] and "thisFont" not in proofData["temp"]


@pytest.mark.parametrize("host", ["glyphs", "robofont"])
def testNoFontOpen(monkeypatch, home, host):
    install = E.installGlyphs if host == "glyphs" else E.installRoboFont
    dialogs = install(monkeypatch, Q)[-1]
    assert Q.CHECK_readyToMakeProof(proof()) is False
    assert dialogs.messages == [("Open a Font", "Please open a font project first, then we can make a proof.", None)]
    assert dialogs.folderRequests == []


@pytest.mark.parametrize("host", ["glyphs", "robofont"])
def testTheEditorsCurrentFontIsProofedWhenNoneWasPicked(monkeypatch, home, binary, host):
    font = glyphsFont(binary, ("Regular", True)) if host == "glyphs" else E.RoboFontFont()
    install = E.installGlyphs if host == "glyphs" else E.installRoboFont
    dialogs = install(monkeypatch, Q, [font])[-1]
    proofData = proof()
    assert Q.CHECK_readyToMakeProof(proofData) is True
    assert proofData["temp"]["thisFont"] is font and dialogs.messages == []
    picked = E.RoboFontFont() if host == "robofont" else glyphsFont(binary, ("Bold", True))
    proofData["temp"]["thisFont"] = picked
    assert Q.CHECK_currentFont(proofData) is picked


@pytest.mark.parametrize(
    "answer, ready, stored",
    [
        ("{home}/Elsewhere", True, "~/Elsewhere"),
        ("/opt/proofs", True, "/opt/proofs"),
        (None, False, "~/Deleted"),
    ],
)
def testAProofFolderThatIsGoneIsAskedFor(monkeypatch, home, binary, answer, ready, stored):
    font = glyphsFont(binary)  # no instance: the instance check comes after the folder's
    dialogs = E.installGlyphs(monkeypatch, Q, [font])[-1]
    if answer:
        dialogs.folderAnswers.append(answer.format(home=home))
    proofData = proof(folder="~/Deleted")
    assert Q.CHECK_readyToMakeProof(proofData) is ready
    assert dialogs.folderRequests == [(None, False, None)]
    assert proofData["settings"]["exportedFiles"]["exportFolder"] == stored
    assert len(font.instances) == (1 if ready else 0)


def testAnExistingProofFolderIsNotAskedFor(monkeypatch, home):
    dialogs = E.installRoboFont(monkeypatch, Q, [E.RoboFontFont()])[-1]
    assert Q.CHECK_proofFolderV2(proof()) == str(home / "Proofs")
    assert dialogs.folderRequests == []


def testAGlyphsFontWithoutInstancesGetsOne(monkeypatch, home, binary):
    font = glyphsFont(binary, masters=("Regular", "Bold"))
    dialogs = E.installGlyphs(monkeypatch, Q, [font])[-1]
    assert Q.CHECK_readyToMakeProof(proof()) is True
    assert [instance.name for instance in font.instances] == ["Regular"]
    ((title, message, button),) = dialogs.messages
    assert (title, button) == ("Creating an instance for you...", "Continue")
    assert "based off the Master called Regular.\n\nYou can always" in message


def testAnInstanceThatCannotBeAddedStopsTheRun(monkeypatch, home, binary, drawing, capsys):
    font = glyphsFont(binary, failAppend=True)
    dialogs = E.installGlyphs(monkeypatch, Q, [font])[-1]
    Q.makeProof(proof())
    assert "Error adding a new instance to the font:\n\tthe font is locked" in capsys.readouterr().out
    ((title, message, button),) = dialogs.messages
    assert title == "Please add an Instance to the font." and message == Q.userMessages["addInstanceError"]
    assert drawing.calls == []


def testRoboFontRunsThreeChecks(monkeypatch, home):
    font = E.RoboFontFont()
    E.installRoboFont(monkeypatch, Q, [font])
    assert not hasattr(font, "instances")
    assert Q.CHECK_readyToMakeProof(proof()) is True


class Unreadable:
    @property
    def designer(self):
        raise AssertionError("the designer was read")


@pytest.mark.parametrize(
    "host, designer, showDesigner, expected",
    [
        ("glyphs", "Ada Lovelace", True, "Ada Lovelace"),
        ("glyphs", "", True, True),
        ("glyphs", None, True, True),
        ("glyphs", Unreadable, False, True),
        ("robofont", "Ada Lovelace", True, "Ada Lovelace"),
        ("robofont", "", True, True),
    ],
)
def testDesignerName(monkeypatch, home, host, designer, showDesigner, expected):
    if host == "glyphs":
        E.installGlyphs(monkeypatch, Q)
        font = Unreadable() if designer is Unreadable else E.GlyphsFont(designer=designer)
    else:
        E.installRoboFont(monkeypatch, Q)
        font = E.RoboFontFont(designer=designer)
    proofData = proof(header={"showDesigner": showDesigner})
    proofData["temp"]["thisFont"] = font
    assert Q.CHECK_designerName(proofData) == expected


@pytest.mark.parametrize("host", ["glyphs", "robofont"])
def testSettingTheDesignerName(monkeypatch, home, host, capsys):
    if host == "glyphs":
        E.installGlyphs(monkeypatch, Q)
        font = E.GlyphsFont(designer="Old")
        read = lambda: font.designer  # noqa: E731
    else:
        E.installRoboFont(monkeypatch, Q)
        font = E.RoboFontFont(designer="Old")
        read = lambda: font.info.openTypeNameDesigner  # noqa: E731
    proofData = proof()
    proofData["temp"]["thisFont"] = font
    assert Q.SETUP_setDesignerName(proofData, "") is None and read() == "Old"
    assert Q.SETUP_setDesignerName(proofData, "Grace Hopper") == "Grace Hopper" and read() == "Grace Hopper"
    proofData["temp"]["thisFont"] = Unreadable()
    assert Q.SETUP_setDesignerName(proofData, "Grace Hopper") is None
    assert "Error with setting the designer name in font info:\n\t" in capsys.readouterr().out


# The editor font's export --------------------------------------------------------------------------------

def prepared(proofData, font, useInstance=None):
    proofData["temp"]["thisFont"] = font
    if useInstance is not None:
        proofData["temp"]["useInstance"] = useInstance
    return Q.SETUP_prepareCurrentFont(proofData)


@pytest.mark.parametrize("useInstance, exported", [(None, "Light"), (2, "Bold")])
def testGlyphsExportsTheChosenInstanceWithATimeStamp(monkeypatch, home, binary, useInstance, exported):
    font = glyphsFont(binary, ("Light", True), ("Regular", True), ("Bold", True))
    dialogs = E.installGlyphs(monkeypatch, Q, [font])[-1]
    assets = home / "Proofs" / ".proofassets"
    assets.mkdir()
    (assets / "Old-2020-01-01-00-00-00.otf").write_text("left from an earlier run")
    proofData = proof()
    path = str(assets / ("Quire-%s-%s.otf" % (exported, STAMP)))
    assert prepared(proofData, font, useInstance) == [path]
    assert os.listdir(assets) == [os.path.basename(path)]
    assert proofData["temp"]["proofAssetsFolder"] == str(assets)
    assert proofData["temp"]["currentFontBinaryFilePath"] == path
    assert proofData["temp"]["fontBinaries"][path].familyName == "Kerniva Test"
    (instance,) = [i for i in font.instances if i.generated]
    assert instance.generated == [("OTF", str(assets), {"AutoHint": False, "RemoveOverlap": True, "UseSubroutines": False})]
    assert dialogs.messages == []


GLYPHS_WROTE_NOTHING = "Something prevented Glyphs from exporting the font."


@pytest.mark.parametrize(
    "outcome, message",
    [
        ("raise", "Glyph's explanation:\n\nthe outlines do not compatibly interpolate"),
        ("Glyphs could not export the font: overlapping components", "Glyphs could not export the font: overlapping components"),
        ("nothing", GLYPHS_WROTE_NOTHING),
        (1, 1),
    ],
)
def testGlyphsExportFailures(monkeypatch, home, binary, outcome, message):
    font = glyphsFont(binary, ("Regular", outcome))
    dialogs = E.installGlyphs(monkeypatch, Q, [font])[-1]
    proofData = proof()
    proofData["temp"].update(fontBinaries={"earlier": 1}, currentFontBinaryFilePath="earlier")
    assert prepared(proofData, font) is None
    ((title, shown, _),) = dialogs.messages
    assert title == "Something went wrong when exporting the font."
    assert shown == message or (message == GLYPHS_WROTE_NOTHING and shown.startswith(message))
    assert proofData["temp"]["currentFontBinaryFilePath"] == "earlier"
    assert os.path.isdir(proofData["temp"]["proofAssetsFolder"])


@pytest.mark.parametrize(
    "writes, raises, result, exported",
    [
        (True, False, None, True),
        (True, True, None, True),  # the file is there: the export counts
        (False, False, "The font has no glyphs.", False),
        (False, True, None, False),
    ],
)
def testRoboFontExport(monkeypatch, home, binary, writes, raises, result, exported):
    font = E.RoboFontFont(binary=binary, writes=writes, raises=raises, result=result)
    dialogs = E.installRoboFont(monkeypatch, Q, [font])[-1]
    proofData = proof()
    paths = prepared(proofData, font)
    assets = home / "Proofs" / ".proofassets"
    (options,) = font.generated
    assert options == {"path": str(assets / "Sans-Bold.otf"), "format": "otf", "decompose": True, "checkOutlines": True,
                       "releaseMode": False}
    if exported:
        assert paths == [str(assets / ("Sans-Bold-%s.otf" % STAMP))] and dialogs.messages == []
    else:
        assert paths is None
        expected = result if not raises else "RoboFont's explanation:\n\nthe glyph a has an open contour"
        assert dialogs.messages == [("Something went wrong when exporting the font.", expected, None)]


def testNoExportWithoutAProofFolderOrAFont(monkeypatch, home, binary):
    font = E.RoboFontFont(binary=binary)
    dialogs = E.installRoboFont(monkeypatch, Q, [font])[-1]
    assert prepared(proof(folder="~/Deleted"), font) is None
    assert Q.SETUP_prepareCurrentFont(proof()) is None
    assert font.generated == [] and dialogs.messages == [] and not (home / "Deleted").exists()


def testTheAssetsFolderNameOutsideProduction(monkeypatch, home, binary):
    monkeypatch.setattr(Q, "productionMode", False)
    font = E.RoboFontFont(binary=binary)
    E.installRoboFont(monkeypatch, Q, [font])
    (path,) = prepared(proof(), font)
    assert os.path.dirname(path) == str(home / "Proofs" / "_Proof Fonts")


def testAnIncompleteExportedFontPreparesNothing(monkeypatch, home, tmp_path):
    broken = tmp_path / "broken.otf"
    broken.write_bytes(b"not a font")
    font = E.RoboFontFont(binary=str(broken))
    E.installRoboFont(monkeypatch, Q, [font])
    proofData = proof()
    assert prepared(proofData, font) is None and "fontBinaries" not in proofData["temp"]


def testContentAndNamesMadeText(monkeypatch):
    seen = []
    monkeypatch.setattr(Q, "ensureUnicode", lambda value: seen.append(value) or value)
    proofData = {"sections": [{"content": "", "name": "Empty"}, {"content": "Hi"}, {"layout": "simple"}]}
    Q.SETUP_ensureAllProofContentIsUnicode(proofData)
    Q.SETUP_ensureAllProofContentIsUnicode(None)
    assert seen == ["Empty", "Hi"] and proofData["sections"][2] == {"layout": "simple"}


# The header layout ------------------------------------------------------------------------------------

class Measuring:
    """Measures a text as one point per character, one line of the current line height."""

    def __init__(self, monkeypatch, drawing):
        self.drawing = drawing
        self.measured = []
        monkeypatch.setattr(Q, "textSize", self.textSize)

    def textSize(self, text, **options):
        self.measured.append(text)
        return (len(text), self.drawing.leading)


def headerProof(monkeypatch, drawing, left, right="", sections=(("Simple", "simple"),), showSectionName=False, **settings):
    monkeypatch.setattr(Q, "PROOF_headerLeft", lambda proofData, fontPath=None: left(fontPath) if callable(left) else left)
    monkeypatch.setattr(Q, "PROOF_headerRight", lambda proofData, pg: right)
    proofData = proof(
        sections=[{"name": name, "layout": layout, "active": active} for name, layout, *rest in sections for active in [rest[0] if rest else True]],
        units=settings.pop("units", ("mm", "pt")), pageSize=(297.04, 209.9), header={"showSectionName": showSectionName}, **settings
    )
    Q.SETUP_updateFinalPageDimensions(proofData)
    return proofData, Measuring(monkeypatch, drawing)


@pytest.mark.parametrize(
    "leftLength, showSectionName, sectionName, singleLine",
    [
        (761, False, "Simple", True),  # 761 + 10 is not more than 771.14
        (762, False, "Simple", False),
        (741, True, "x" * 20, False),  # the same 761 with three parts: 761 + 20
        (731, True, "x" * 20, True),
    ],
)
def testOneLineOrTwo(monkeypatch, drawing, leftLength, showSectionName, sectionName, singleLine):
    proofData, _ = headerProof(monkeypatch, drawing, "L" * leftLength, sections=[(sectionName, "simple")],
                               showSectionName=showSectionName, labels={"fontSize": 10})
    height = 10 + 6 if singleLine else 2 * 10 + 6
    assert Q.SETUP_determineHeaderLayout(proofData) == (singleLine, height)
    assert (proofData["temp"]["headerLayoutSingleLine"], proofData["temp"]["headerHeight"]) == (singleLine, height)


def testOneLongSectionNameMakesEveryHeaderTwoLines(monkeypatch, drawing):
    sections = [("Short", "simple"), ("Long" * 200, "simple", False), ("Long" * 200, "waterfall")]
    proofData, measuring = headerProof(monkeypatch, drawing, "Left", right="1000", sections=sections, showSectionName=True)
    assert Q.SETUP_determineHeaderLayout(proofData)[0] is False
    assert measuring.measured == ["Left" + "Long" * 200 + "1000"]  # longest first, and it does not fit


def testHeadersMeasuredOnceLongestFirst(monkeypatch, drawing):
    sections = [("B", "simple"), ("Ccc", "simple"), ("B", "waterfall"), ("Compare", "styleComparison"), ("", "columns"),
                ("Off", "simple", False)]
    proofData, measuring = headerProof(monkeypatch, drawing, "Left", right="R", sections=sections, showSectionName=True)
    assert Q.SETUP_determineHeaderLayout(proofData)[0] is True
    lengths = [len(text) for text in measuring.measured]
    assert lengths == sorted(lengths, reverse=True)
    assert sorted(measuring.measured) == sorted(["LeftCccR", "LeftBR", "CompareR", "LeftR"])
    proofData["temp"]["headerForStyleComparisonLayouts"] = "Family"
    measuring.measured[:] = []
    Q.SETUP_determineHeaderLayout(proofData)
    assert "FamilyCompareR" in measuring.measured


def testOneHeaderPerFontPathAndLabelFont(monkeypatch, drawing, home):
    proofData, measuring = headerProof(monkeypatch, drawing, lambda path: "Left of %s" % path, labels={"currentFont": True})
    proofData["temp"]["currentFontBinaryFilePath"] = "~/current.otf"
    Q.SETUP_determineHeaderLayout(proofData)
    assert measuring.measured == ["Left of None"]
    assert [call[1][0] for call in drawing.named("font")] == [str(home / "current.otf")]
    drawing.calls[:] = []
    measuring.measured[:] = []
    Q.SETUP_determineHeaderLayout(proofData, fontPaths=["~/a.otf", "/b.otf"])
    assert sorted(measuring.measured) == ["Left of /b.otf"] * 2 + ["Left of ~/a.otf"] * 2
    assert [call[1][0] for call in drawing.named("font")] == [str(home / "a.otf"), "/b.otf"]


def testTheLabelsFontNameIsUsedUnchanged(monkeypatch, drawing):
    proofData, _ = headerProof(monkeypatch, drawing, "Left", labels={"font": "Avenir Next", "fontSize": 3.5}, units=("mm", "mm"))
    drawing.size, drawing.leading = 12, None
    assert Q.SETUP_determineHeaderLayout(proofData) == (True, 9.92 + 6)
    assert drawing.named("font") == [("font", ("Avenir Next", None), {})]
    assert (drawing.size, drawing.leading) == (12, None)  # the font state of before


def testNoHeaderTextToMeasure(monkeypatch, drawing):
    proofData, measuring = headerProof(monkeypatch, drawing, "Left", sections=[("Off", "simple", False)], showSectionName=True,
                                       labels={"fontSize": 10})
    assert Q.SETUP_determineHeaderLayout(proofData) == (True, 10 + 6)
    assert measuring.measured == []


# The wrap-up and its report --------------------------------------------------------------------------

class Facts:
    glyphOrder = ["space", "A", "B", "c", "b", "a"]
    characterOrder = [0x20, 0x41, 0x42]


def reportProof(**removed):
    proofData = {"temp": {"currentFontBinaryFilePath": "/f.otf", "fontBinaries": {"/f.otf": Facts()}}}
    proofData["temp"].update(removed)
    return proofData


@pytest.mark.parametrize(
    "removed, report",
    [
        ({}, "\U0001f389 Bravo! All of the glyphs and characters in the proof are in your font!"),
        ({"removedMissingGlyphs": set(), "removedMissingCharacters": None},
         "\U0001f389 Bravo! All of the glyphs and characters in the proof are in your font!"),
        ({"removedMissingGlyphs": {"x"}}, "\u2734\ufe0f Removed from the proof:\n\n1 missing glyph:\nx"),
        ({"removedMissingCharacters": {66, 65}, "removedInvalidlyEmptyGlyphs": {"a", "b", "c"}},
         "\u2734\ufe0f Removed from the proof:\n\n2 missing characters:\nA B\n\n3 empty glyphs:\nc b a"),
        ({"removedInvalidlyEmptyCharacters": {0x3A9, 0x42}, "removedMissingGlyphs": {"z", "y", "B"},
          "removedInvalidlyEmptyGlyphs": {"a"}, "removedMissingCharacters": {0x20}},
         "\u2734\ufe0f Removed from the proof:\n\n3 missing glyphs:\nB y z\n\n1 missing character:\n \n\n"
         "1 empty glyph:\na\n\n2 empty characters:\nB \u03a9"),
    ],
)
def testRemovedReport(removed, report):
    assert Q.SETUP_removedGlyphsAndCharactersReport(reportProof(**removed)) == report


def testReportWithoutFontFacts():
    proofData = reportProof(removedMissingGlyphs={"x"})
    proofData["temp"]["currentFontBinaryFilePath"] = "/other.otf"
    assert Q.SETUP_removedGlyphsAndCharactersReport(proofData).startswith("Something went wrong while getting the font ready")


def testSuccessLines(monkeypatch):
    drawn = []
    monkeypatch.setattr(Q, "randint", lambda low, high: drawn.append((low, high)) or high, raising=False)
    assert Q.SETUP_getFunSuccessMessage() == "Save the trees, dude!" and drawn == [(0, 8)]
    monkeypatch.setattr(Q, "randint", lambda low, high: 5)
    assert Q.SETUP_getFunSuccessMessage() == "You can\u2019t handle the proof."


def wrapUpProof(home, exported=True, **settings):
    assets = home / "Proofs" / ".proofassets"
    assets.mkdir(exist_ok=True)
    (assets / "Font.otf").write_text("exported")
    pdf = home / "Proofs" / "Font Proof.pdf"
    if exported:
        pdf.write_text("%PDF")
    proofData = proof(**settings)
    proofData["temp"].update(reportProof(removedMissingGlyphs={"x"})["temp"])
    proofData["temp"].update(proofAssetsFolder=str(assets), runExportedFile="~/Proofs/Font Proof.pdf" if exported else None)
    proofData["info"]["lastExportedFiles"] = ["~/Proofs/Font Proof.pdf"]
    return proofData, assets


@pytest.mark.parametrize("host", ["glyphs", "robofont"])
def testWrapUp(monkeypatch, home, drawing, host):
    dialogs = (E.installGlyphs if host == "glyphs" else E.installRoboFont)(monkeypatch, Q)[-1]
    proofData, assets = wrapUpProof(home)
    window = E.Window()
    proofData["temp"]["parentClass"] = window
    assert Q.PROOF_wrapUpProofGeneration(proofData) is None
    assert drawing.named("endDrawing") and not assets.exists()
    expected = ("Successfully Exported Proof", "A.B.P. Always. Be. Proofing.\n\n" + "\u2014" * 9 + "\n\n"
                "\u2734\ufe0f Removed from the proof:\n\n1 missing glyph:\nx")
    assert [message[:2] for message in dialogs.messages] == [expected]
    assert dialogs.messages[0][2] == ("Done" if host == "glyphs" else None)
    assert window.w.buttonRevealInFinder.states == [True]


@pytest.mark.parametrize("host", ["glyphs", "robofont"])
def testNoSuccessDialogWhenAsked(monkeypatch, home, drawing, host):
    if host == "glyphs":
        application, dialogs = E.installGlyphs(monkeypatch, Q)
        application.defaults["com.Quillet.showSuccessDialog"] = False
    else:
        _, defaults, dialogs = E.installRoboFont(monkeypatch, Q)
        defaults["com.Quillet.showSuccessDialog"] = False
    monkeypatch.setattr(Q, "SETUP_removedGlyphsAndCharactersReport", None)
    monkeypatch.setattr(Q, "SETUP_getFunSuccessMessage", None)
    proofData, assets = wrapUpProof(home)
    proofData["temp"]["parentClass"] = window = E.Window()
    Q.PROOF_wrapUpProofGeneration(proofData)
    assert dialogs.messages == [] and not assets.exists() and window.w.buttonRevealInFinder.states == [True]


def testNoSuccessToldWhenNothingWasExported(monkeypatch, home, drawing, capsys):
    dialogs = E.installGlyphs(monkeypatch, Q)[-1]
    proofData, assets = wrapUpProof(home, exported=False)
    proofData["temp"]["parentClass"] = window = E.Window()
    Q.PROOF_wrapUpProofGeneration(proofData)
    assert dialogs.messages == [] and "No proof was exported." in capsys.readouterr().out
    assert not assets.exists() and window.w.buttonRevealInFinder.states == [False]


def testTheAssetsFolderIsKeptWhenAsked(monkeypatch, home, drawing):
    E.installGlyphs(monkeypatch, Q)
    proofData, assets = wrapUpProof(home, removeProofAssetsFolder=False)
    Q.PROOF_wrapUpProofGeneration(proofData)
    assert (assets / "Font.otf").exists()


def testOnlyTheProofsAssetsFolderIsRemoved(monkeypatch, home, drawing, tmp_path, capsys):
    E.installGlyphs(monkeypatch, Q)
    elsewhere = tmp_path / "Designs"
    elsewhere.mkdir()
    (elsewhere / "Sans.glyphs").write_text("work")
    for stored in (str(elsewhere), str(home / "Proofs" / "Nested" / ".proofassets")):
        proofData, _ = wrapUpProof(home)
        target = stored
        if "Nested" in stored:
            os.makedirs(stored)
        proofData["temp"]["proofAssetsFolder"] = target
        Q.PROOF_wrapUpProofGeneration(proofData)
        assert os.path.isdir(target)
    assert (elsewhere / "Sans.glyphs").exists() and "Left in place" in capsys.readouterr().out


def testALinkAsTheAssetsFolderIsRemovedAsALink(monkeypatch, home, drawing, tmp_path, binary):
    elsewhere = tmp_path / "Fonts"
    elsewhere.mkdir()
    (elsewhere / "Keep.otf").write_text("keep")
    proofData, assets = wrapUpProof(home)
    os.remove(assets / "Font.otf")
    os.rmdir(assets)
    assets.symlink_to(elsewhere, target_is_directory=True)
    Q.PROOF_wrapUpProofGeneration(proofData)
    assert not os.path.lexists(assets) and (elsewhere / "Keep.otf").exists()
    # Before an export too: the link goes, what it points to stays.
    assets.symlink_to(elsewhere, target_is_directory=True)
    font = E.RoboFontFont(binary=binary)
    E.installRoboFont(monkeypatch, Q, [font])
    assert prepared(proof(), font)
    assert not os.path.islink(assets) and os.listdir(elsewhere) == ["Keep.otf"]


def testGoToPDFButton(monkeypatch, home, drawing, capsys):
    E.installGlyphs(monkeypatch, Q)
    proofData, _ = wrapUpProof(home)
    proofData["info"]["lastExportedFiles"] = ["~/Proofs/Gone.pdf"]
    proofData["temp"]["parentClass"] = window = E.Window()
    Q.PROOF_wrapUpProofGeneration(proofData)
    assert window.w.buttonRevealInFinder.states == [False]
    proofData["temp"]["parentClass"] = object()  # a window without its controls
    Q.PROOF_wrapUpProofGeneration(proofData)
    assert "Traceback" in capsys.readouterr().out


def testWrapUpWithoutProofData(monkeypatch, home, drawing, capsys):
    dialogs = E.installGlyphs(monkeypatch, Q)[-1]
    assert Q.PROOF_wrapUpProofGeneration(None) is None
    assert drawing.named("endDrawing") and dialogs.messages == []
    assert "getTempData requires two valid inputs." in capsys.readouterr().out


def testEnableIfDataExists(capsys):
    button = E.Button()
    for data in (["a.pdf"], [], None):
        Q.UI_enableIfDataExists(data=data, uiObj=button)
    assert button.states == [True, False, False]
    Q.UI_enableIfDataExists(data=["a"], uiObj=None)
    Q.UI_enableIfDataExists(data=["a"], uiObj=object())
    printed = capsys.readouterr().out
    assert "needs a Vanilla object" in printed and "could not be enabled/disabled:\n\t" in printed


# The run ---------------------------------------------------------------------------------------------

def testARunWithoutTheEditorFont(monkeypatch, home, drawing):
    font = E.RoboFontFont()
    dialogs = E.installRoboFont(monkeypatch, Q, [font])[-1]
    Q.layoutFunctionsLexicon["simple"]["func"], saved = (lambda **inputs: None), Q.layoutFunctionsLexicon["simple"]["func"]
    try:
        proofData = proof(useCurrentFont=False, removeEmptyGlyphs=False)
        Q.makeProof(proofData)
    finally:
        Q.layoutFunctionsLexicon["simple"]["func"] = saved
    assert font.generated == [] and proofData["temp"]["pgDims"] == [612, 792]
    assert [name for name, *_ in drawing.calls if name in ("newDrawing", "newPage", "saveImage", "endDrawing")] == [
        "newDrawing", "newPage", "saveImage", "endDrawing"]
    assert dialogs.messages[0][0] == "Successfully Exported Proof"


def testARunWithoutADrawnSectionSavesNothing(monkeypatch, home, drawing, binary):
    font = glyphsFont(binary, ("Regular", True))
    dialogs = E.installGlyphs(monkeypatch, Q, [font])[-1]
    proofData = proof(sections=[P.simpleSection(active=False)])
    Q.makeProof(proofData)
    assert drawing.named("newDrawing") and not drawing.named("saveImage") and drawing.named("endDrawing")
    assert dialogs.messages == [] and not (home / "Proofs" / ".proofassets").exists()


def testAFailedExportDrawsNothing(monkeypatch, home, drawing, binary):
    font = glyphsFont(binary, ("Regular", "nothing"))
    dialogs = E.installGlyphs(monkeypatch, Q, [font])[-1]
    proofData = proof()
    Q.makeProof(proofData)
    assert [call[0] for call in drawing.calls] == ["endDrawing"]
    assert [message[0] for message in dialogs.messages] == ["Something went wrong when exporting the font."]
    assert not (home / "Proofs" / ".proofassets").exists()


# User defaults and the open-font list ---------------------------------------------------------------

def storedDefaults(monkeypatch, host, fonts=()):
    if host == "glyphs":
        application, _ = E.installGlyphs(monkeypatch, Q, fonts)
        return application.defaults
    return E.installRoboFont(monkeypatch, Q, fonts)[1]


@pytest.mark.parametrize("host", ["glyphs", "robofont"])
def testUserDefaults(monkeypatch, host, capsys):
    stored = storedDefaults(monkeypatch, host)
    assert Q.getUserDefault("temp.openFontIDs") == [] and stored["com.Quillet.temp.openFontIDs"] == []
    assert Q.getUserDefault("showSuccessDialog") is True and stored["com.Quillet.showSuccessDialog"] is True
    assert Q.getUserDefault("other") is None and "com.Quillet.other" not in stored
    stored["com.Quillet.showSuccessDialog"] = False
    assert Q.getUserDefault("showSuccessDialog") is False
    assert Q.setUserDefault("other", 3) == 3 and Q.getUserDefault("other") == 3
    assert Q.setUserDefault("other", None) is None and stored["com.Quillet.other"] is None
    assert "Avoid setting a user default to None." in capsys.readouterr().out


def testUserDefaultsOutsideTheEditors(monkeypatch):
    monkeypatch.setattr(Q, "GL", False)
    monkeypatch.setattr(Q, "RF", False)
    assert Q.setUserDefault("other", 1) == 1 and Q.getUserDefault("other") is None
    assert Q.getAFontObjectsUniqueID(E.GlyphsFont()) is None


def testGlyphsOpenFontList(monkeypatch):
    first, second, third = E.GlyphsFont(), E.GlyphsFont(), E.GlyphsFont()
    application, _ = E.installGlyphs(monkeypatch, Q, [first, second])
    Q.rebuildListOfOpenFontIDs()
    ids = application.defaults["com.Quillet.temp.openFontIDs"]
    assert ids == [first.tempData["qlFontID"], second.tempData["qlFontID"]] and len(set(ids)) == 2 and len(ids[0]) == 36
    application.fonts.append(third)
    Q.assignFontAnIDThenAddToListOfOpenFontIDs(third)
    assert Q.generateListOfFontObjectsFromOpenFontIDs() == [first, second, third]
    assert Q.getOpenFontObjectByID(ids[1]) is second and Q.getOpenFontObjectByID("unknown") is None
    Q.rebuildListOfOpenFontIDs()
    assert Q.getAFontObjectsUniqueID(first) != ids[0]
    # A new identifier for a font that had one leaves the old one behind, which finds no font.
    Q.assignFontAnIDThenAddToListOfOpenFontIDs(first)
    assert Q.generateListOfFontObjectsFromOpenFontIDs() == [None, second, third, first]
    application.fonts.remove(third)
    assert Q.generateListOfFontObjectsFromOpenFontIDs() == [None, second, None, first]


def testRoboFontOpenFontList(monkeypatch):
    first, second = E.RoboFontFont("/a.ufo"), E.RoboFontFont("/b.ufo")
    module, defaults, _ = E.installRoboFont(monkeypatch, Q, [first, second])
    Q.rebuildListOfOpenFontIDs()
    ids = defaults["com.Quillet.temp.openFontIDs"]
    assert ids == [id(first.naked()), id(second.naked())]
    Q.rebuildListOfOpenFontIDs()
    assert defaults["com.Quillet.temp.openFontIDs"] == ids
    found = Q.generateListOfFontObjectsFromOpenFontIDs()
    assert [font.naked() for font in found] == [first.naked(), second.naked()]
    Q.assignFontAnIDThenAddToListOfOpenFontIDs(second)
    assert defaults["com.Quillet.temp.openFontIDs"] == ids + [ids[1]]
    module.fonts.remove(first)
    assert [font and font.path for font in Q.generateListOfFontObjectsFromOpenFontIDs()] == [None, "/b.ufo", "/b.ufo"]


def testThisFontObject():
    assert Q.getThisFontObj({}) is None and Q.getThisFontObj({"temp": {}}) is None
    assert Q.getThisFontObj({"temp": {"thisFont": "font"}}) == "font"
