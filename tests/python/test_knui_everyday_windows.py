"""The windows a designer meets every day, at 1366 × 768: a proof opened and left alone is not
modified, Ctrl+Q quits with two proof windows, files that are no proofs or give no font are said in a
designer's words, an image section's preview needs no font, the chooser takes every quoted name, and
the section editor stays on the screen whatever its preview's notice holds."""
import json
import shutil

import pytest

from conftest import knuiRun, knuiWidget, pointsProofDocument
from test_knui_window_fit import screenEnvironment
import struct
import zlib

DEJAVU = "/usr/share/fonts/truetype/dejavu"
SCREEN = [1366, 768]


def writeTextProof(path, fonts, sections=None):
    document = pointsProofDocument()
    document["sections"] = sections or [{"active": True, "name": "Text", "layout": "simple", "design": {"fontSize": 36},
                                         "content": {"recipe": {"textInput": {"text": "Hamburgefonstiv"}}}}]
    document["fonts"] = {"default": 0, "styles": [{"active": True, "filePath": str(font)} for font in fonts]}
    path.write_text(json.dumps(document))
    return path


def damagedFont(path):
    """A DejaVu Sans cut to 40 %: its tables run past the end of the file."""
    data = (shutil.os.path.join(DEJAVU, "DejaVuSans.ttf"))
    path.write_bytes(open(data, "rb").read()[:300000])
    return path


def blackPng(path, width, height):
    """A black greyscale PNG, one pixel a point."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    rows = b"".join(b"\x00" + b"\x00" * width for _ in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) +
                     chunk(b"IEND", b""))
    return path


def test_a_proof_opened_and_left_alone_is_not_modified(tmp_path):
    """Opening reads the fonts' information from their files; what it fills in is no edit."""
    env = screenEnvironment(tmp_path, *SCREEN)
    # Stored information that the files no longer bear out, and none at all.
    stale = writeTextProof(tmp_path / "waterfall.knproof", [f"{DEJAVU}/DejaVuSans.ttf", f"{DEJAVU}/DejaVuSerif.ttf"])
    document = json.loads(stale.read_text())
    document["fonts"]["styles"][0]["info"] = {"familyName": "Old Name", "styleName": "Old"}
    stale.write_text(json.dumps(document))
    for attempt in range(3):
        opened = knuiRun(env, tmp_path, {"open": "document", "proof": str(stale), "size": SCREEN,
                                         "steps": [{"wait": 1500}]})
        window = opened["windows"][0]
        assert (window["title"], window["modified"]) == ("waterfall", False), attempt
        # The information is the file's, for the next save.
        assert opened["proof"]["fonts"]["styles"][0]["info"]["familyName"] == "DejaVu Sans"


def test_ctrl_q_quits_from_either_of_two_proof_windows(tmp_path):
    env = screenEnvironment(tmp_path, *SCREEN)
    first = writeTextProof(tmp_path / "First.knproof", [f"{DEJAVU}/DejaVuSans.ttf"])
    second = writeTextProof(tmp_path / "Second.knproof", [f"{DEJAVU}/DejaVuSerif.ttf"])
    document = knuiRun(env, tmp_path, {"open": "launch", "files": [str(first), str(second)], "size": SCREEN,
                                       "steps": [{"wait": 500}, {"key": "Ctrl+Q"}, {"wait": 500}]})
    # knuiRun has found no "Ambiguous shortcut overload" among Qt's warnings; Quit closed both.
    assert document["windows"] == []
    assert not any("Ambiguous" in line for line in document["console"])


BROKEN_PROOFS = [
    ("layout", lambda d: d["sections"][0].update(layout="spiral"),
     "The layout of section 1 is \u201cspiral\u201d, which this version of Kerniva does not know."),
    ("sections", lambda d: d.update(sections="all of them"),
     "The sections cannot be read: the file holds something else there."),
    ("content", lambda d: d["sections"][0].update(content={"recipe": {"nonsense": 1}}),
     "The content of a section is none that Kerniva reads (a text, a document or all glyphs)."),
]


@pytest.mark.parametrize("what, damage, explanation", BROKEN_PROOFS, ids=[case[0] for case in BROKEN_PROOFS])
def test_a_proof_that_cannot_be_read_is_said_in_a_designers_words(tmp_path, what, damage, explanation):
    env = screenEnvironment(tmp_path, *SCREEN)
    proof = writeTextProof(tmp_path / "Broken.knproof", [f"{DEJAVU}/DejaVuSans.ttf"])
    document = json.loads(proof.read_text())
    damage(document)
    proof.write_text(json.dumps(document))
    opened = knuiRun(env, tmp_path, {"open": "launch", "files": [str(proof)], "steps": [{"wait": 500}]})
    alert = opened["alerts"][0]
    assert alert["title"] == "The document \u201cBroken.knproof\u201d could not be opened."
    assert alert["text"] == explanation
    # The coder's own words are for the console.
    assert any(line.startswith(f"Could not open {proof}: ") for line in opened["console"])


def test_a_file_that_is_no_json_is_said_in_a_designers_words(tmp_path):
    env = screenEnvironment(tmp_path, *SCREEN)
    proof = tmp_path / "Broken.knproof"
    proof.write_text("{ not json")
    opened = knuiRun(env, tmp_path, {"open": "launch", "files": [str(proof)], "steps": [{"wait": 500}]})
    assert opened["alerts"][0]["text"] == "The file is damaged or is not a proof: its text cannot be read as one."
    assert "json.exception" not in json.dumps(opened["alerts"])


def test_fonts_that_give_no_font_are_refused_on_every_road_and_said(tmp_path):
    env = screenEnvironment(tmp_path, *SCREEN)
    cut = damagedFont(tmp_path / "Cut.ttf")
    garbage = tmp_path / "Notes.ttf"
    garbage.write_text("Only some text with a font's name.\n")
    sound = f"{DEJAVU}/DejaVuSans.ttf"

    # Given at launch (as on the command line or by "Open With").
    launched = knuiRun(env, tmp_path, {"open": "launch", "files": [sound, str(cut), str(garbage)], "size": SCREEN,
                                       "steps": [{"wait": 1200}]})
    assert [style["filePath"] for style in launched["proof"]["fonts"]["styles"]] == [sound]
    alert = launched["alerts"][0]
    assert alert["title"] == "2 files cannot be added to the proof"
    assert "\u201cCut.ttf\u201d: the font file is damaged" in alert["text"]
    assert "\u201cNotes.ttf\u201d: not a font file." in alert["text"]

    # Dropped on the font list, as the "+" chooser refuses them.
    proof = writeTextProof(tmp_path / "P.knproof", [sound])
    dropped = knuiRun(env, tmp_path, {"open": "fontList", "proof": str(proof), "size": SCREEN,
                                      "steps": [{"drop": [str(cut), f"{DEJAVU}/DejaVuSerif.ttf"], "on": "fontRows"},
                                                {"wait": 800}]})
    assert [s["filePath"].rsplit("/", 1)[-1] for s in dropped["proof"]["fonts"]["styles"]] == [
        "DejaVuSans.ttf", "DejaVuSerif.ttf"]
    assert dropped["alerts"][0]["title"] == "The file \u201cCut.ttf\u201d cannot be added to the proof"

    # Dropped on the proof window.
    onWindow = knuiRun(env, tmp_path, {"open": "document", "proof": str(proof), "size": SCREEN,
                                       "steps": [{"drop": [str(garbage)], "on": "documentWindow"}, {"wait": 500}]})
    assert [s["filePath"] for s in onWindow["proof"]["fonts"]["styles"]] == [sound]
    assert onWindow["alerts"][0]["title"] == "The file \u201cNotes.ttf\u201d cannot be added to the proof"


def test_an_image_sections_preview_needs_no_font(tmp_path):
    env = screenEnvironment(tmp_path, *SCREEN)
    png = blackPng(tmp_path / "picture.png", 400, 300)
    proof = writeTextProof(tmp_path / "Image.knproof", [], [
        {"active": True, "name": "Picture", "layout": "image", "design": {},
         "content": {"image": {"file": str(png)}}}])
    document = json.loads(proof.read_text())
    document["fonts"] = {"styles": []}
    proof.write_text(json.dumps(document))
    opened = knuiRun(env, tmp_path, {"open": "sectionEditor:0", "proof": str(proof), "size": SCREEN,
                                     "steps": [{"wait": 1500}]})
    canvas = knuiWidget(opened, "sectionPreviewCanvas")["value"]
    assert canvas["renders"] >= 1, canvas
    assert canvas["ink"] > 0, canvas


def test_an_image_section_without_an_image_shows_one_empty_page(tmp_path):
    env = screenEnvironment(tmp_path, *SCREEN)
    proof = writeTextProof(tmp_path / "Image.knproof", [f"{DEJAVU}/DejaVuSans.ttf"], [
        {"active": True, "name": "Picture", "layout": "image", "design": {}, "content": {}}])
    opened = knuiRun(env, tmp_path, {"open": "sectionEditor:0", "proof": str(proof), "size": SCREEN,
                                     "steps": [{"wait": 1500}]})
    canvas = knuiWidget(opened, "sectionPreviewCanvas")["value"]
    # Nothing is rendered: no page header either.
    assert canvas["pageCount"] == 1 and canvas["ink"] == 0, canvas


def test_the_chooser_takes_every_quoted_name_typed(tmp_path):
    env = screenEnvironment(tmp_path, *SCREEN)
    folder = tmp_path / "Fonts"
    folder.mkdir()
    for name, source in (("A.ttf", "DejaVuSans.ttf"), ("B.ttf", "DejaVuSerif.ttf"), ("C.ttf", "DejaVuSansMono.ttf")):
        shutil.copy(f"{DEJAVU}/{source}", folder / name)
    document = knuiRun(env, tmp_path, {"open": "fontChooser", "size": [320, 600], "steps": [
        {"wait": 300}, {"click": "chooseFontFilesButton"}, {"wait": 500},
        {"type": f"{folder}/", "into": "fileNameEdit"}, {"key": "Return"}, {"wait": 300},
        {"type": '"A.ttf" "B.ttf" "C.ttf"', "into": "fileNameEdit"}, {"wait": 300}, {"key": "Return"},
        {"wait": 1000}]})
    assert [s["filePath"].rsplit("/", 1)[-1] for s in document["proof"]["fonts"]["styles"]] == ["A.ttf", "B.ttf", "C.ttf"]


def test_the_section_editor_stays_on_the_screen_whatever_its_notice_holds(tmp_path):
    """Seven styles that lack most of a multi-script text: seven facts, one line each at most four,
    the editor's fields on the screen."""
    env = screenEnvironment(tmp_path, *SCREEN)
    names = ["DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf", "DejaVuSansMono.ttf",
             "DejaVuSansMono-Bold.ttf", "DejaVuSans-Oblique.ttf"]
    text = "Hamburg \u65e5\u672c\u8a9e\u306e\u6587\u7ae0\u3068\u6f22\u5b57 \ud55c\uad6d\uc5b4 \ubb38\uc7a5"
    proof = writeTextProof(tmp_path / "Scripts.knproof", [f"{DEJAVU}/{name}" for name in names], [
        {"active": True, "name": "Scripts", "layout": "styleComparison", "design": {"fontSize": 24},
         "content": {"recipe": {"textInput": {"text": text}}}}])
    shot = tmp_path / "editor.png"
    opened = knuiRun(env, tmp_path, {"open": "sectionEditor:0", "proof": str(proof), "size": SCREEN,
                                     "steps": [{"wait": 2500}, {"screenshot": str(shot)},
                                               {"click": "previewNoticeDetails"}, {"wait": 200}, {"answer": "OK"}]})
    editor = next(window for window in opened["windows"] if window["name"] == "sectionEditor:0")
    x, y, width, height = editor["geometry"]
    assert y >= 0 and y + height <= SCREEN[1], editor["geometry"]
    notice = knuiWidget(opened, "previewNotice")
    assert notice["visible"] is True
    assert len(notice["value"].split("\n")) == 7
    assert notice["geometry"][3] <= 100, notice["geometry"]
    for field in ("sectionNameField", "layoutPicker"):
        fx, fy, fw, fh = knuiWidget(opened, field)["geometry"]
        assert 0 <= fy and fy + fh <= height, (field, knuiWidget(opened, field)["geometry"], height)
    # The whole text, one click away.
    assert opened["alerts"][-1]["title"] == "What the preview leaves out"
    assert opened["alerts"][-1]["text"] == notice["value"]
    assert shot.is_file()


def test_the_whole_notice_scrolls_inside_an_alert_that_fits_the_screen(tmp_path):
    """Nine styles that lack most of a text in many scripts: the alert with the whole notice stays
    on a 768-px screen, its OK button with it, and its list scrolls."""
    env = screenEnvironment(tmp_path, *SCREEN)
    names = ["DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf",
             "DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf", "DejaVuSerif-Italic.ttf", "DejaVuSansMono.ttf",
             "DejaVuSansMono-Bold.ttf"]
    # Three hundred and twenty ideographs, Hangul, Thai, Ethiopic: several lines of missing characters a style.
    text = ("Hamburg " + "".join(chr(0x4E00 + 7 * index) for index in range(320)) + " \ud55c\uad6d\uc5b4 \ubb38\uc7a5 "
            "\u0e20\u0e32\u0e29\u0e32\u0e44\u0e17\u0e22 \u12a0\u121b\u122d\u129b")
    proof = writeTextProof(tmp_path / "Scripts.knproof", [f"{DEJAVU}/{name}" for name in names], [
        {"active": True, "name": "Scripts", "layout": "styleComparison", "design": {"fontSize": 24},
         "content": {"recipe": {"textInput": {"text": text}}}}])
    shown = tmp_path / "shown.json"
    shot = tmp_path / "alert.png"
    document = knuiRun(env, tmp_path, {"open": "sectionEditor:0", "proof": str(proof), "size": SCREEN,
                                       "steps": [{"wait": 2500}, {"click": "previewNoticeDetails"}, {"wait": 300},
                                                 {"screenshot": str(shot)}, {"dump": str(shown)}, {"answer": "OK"}]})
    assert document["alerts"][-1]["title"] == "What the preview leaves out"
    assert len(document["alerts"][-1]["text"].split("\n")) == len(names)
    alert = next(entry for entry in json.loads(shown.read_text())["windows"] if entry["name"] == "alert")
    x, y, width, height = alert["geometry"]
    assert x >= 0 and y >= 0 and x + width <= SCREEN[0] and y + height <= SCREEN[1], alert["geometry"]
    widgets = {widget["name"]: widget for widget in alert["widgets"]}
    bx, by, bw, bh = widgets["alertButton0"]["geometry"]
    assert widgets["alertButton0"]["visible"] and by >= 0 and by + bh <= height, (widgets["alertButton0"], height)
    assert widgets["alertInformativeScroll"]["visible"] is True
    assert shot.is_file()


def test_devanagari_marks_keep_clear_of_the_labels_in_the_pdf(tmp_path):
    from conftest import machine_font
    from pdf_ink import Raster, words

    env = screenEnvironment(tmp_path, *SCREEN)
    fonts = [machine_font("/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf"),
             machine_font("/usr/share/fonts/truetype/noto/NotoSerifDevanagari-Regular.ttf")]
    out = tmp_path / "out"
    out.mkdir()
    proof = writeTextProof(tmp_path / "Marks.knproof", fonts, [
        {"active": True, "name": "Marks", "layout": "styleComparison", "design": {"fontSize": 48},
         "content": {"recipe": {"textInput": {"text": "\u0939\u093f\u0928\u094d\u0926\u0940 "
                                                      "\u0915\u094d\u0937\u0924\u094d\u0930\u093f\u092f"}}}}])
    document = json.loads(proof.read_text())
    document["settings"]["exportedFiles"] = {"exportFolder": str(out)}
    proof.write_text(json.dumps(document))
    settings = tmp_path / "config" / "Kerniva"
    settings.mkdir(parents=True)
    (settings / "settings.json").write_text(json.dumps({"afterPDFExportAction": {"string": "doNothing"}}))
    knuiRun(env, tmp_path, {"open": "coreControls", "proof": str(proof), "size": [380, 300],
                            "steps": [{"click": "exportButton"}, {"wait": 4000}]})
    pdf = next(out.glob("*.pdf"))
    raster = Raster(pdf, 1, tmp_path)
    labels = [w for w in words(pdf, 1) if w[0] == "Devanagari"]
    assert len(labels) == 2, words(pdf, 1)
    for _, x0, y0, x1, y1 in labels:
        # From the label's top down: the label's ink ends inside its box, before the row's glyphs
        # begin below a blank pixel row.
        dark = [raster.ink((0, y, raster.width - 1, y), threshold=230) > 0 for y in range(int(y0), int(y1) + 40)]
        first = dark.index(True)
        end = first + dark[first:].index(False)
        assert int(y0) + end <= y1 + 1, (y0, y1, int(y0) + end)
