"""Windows on a laptop's screen, driven by knui on an offscreen screen of 1366 × 768 or 1280 × 720:
every popover and window stays on the screen and scrolls what is still taller; names from data keep
their "&" in menus; the commands of a proof window work while one of its popovers is open; typing
into a field is one undo step; a proof closed with its font list open reopens with it."""
import json

import pytest

from conftest import knuiEnvironment, knuiRun, knuiWidget

SCREENS = [(1366, 768), (1280, 720)]
DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def screenEnvironment(tmp_path, width, height):
    """A knui environment whose one screen is width × height."""
    env = knuiEnvironment(tmp_path)
    config = tmp_path / f"screen-{width}x{height}.json"
    config.write_text(json.dumps({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": width, "height": height,
                                                "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]}))
    env["QT_QPA_PLATFORM"] = f"offscreen:configfile={config}"
    return env


DEJAVU_FILES = ["DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSerif.ttf", "DejaVuSansMono.ttf", "DejaVuSerif-Bold.ttf"]


def writeProof(path, name="Text", design=None, fonts=True, fontCount=1):
    """A proof whose one simple section has a few design rows and a text."""
    section = {"active": True, "name": name, "layout": "simple",
               "design": design if design is not None else
               {"fontSize": 48, "lineHeight": 1.3, "tracking": 5, "openType": ["default", "case"]},
               "content": {"recipe": {"textInput": {"text": "Hamburgefonstiv\n" * 12}}}}
    proof = {"info": {"version": "5.3.1"}, "sections": [section],
             "settings": {"units": {"layout": "pt", "typography": "pt"}, "pageSize": {"width": 612, "height": 792}}}
    if fonts:
        files = [DEJAVU] + ["/usr/share/fonts/truetype/dejavu/" + name for name in DEJAVU_FILES[1:fontCount]]
        proof["fonts"] = {"default": 0, "styles": [{"active": True, "filePath": file} for file in files]}
    path.write_text(json.dumps(proof))
    return path


def window(document, name):
    found = [entry for entry in document["windows"] if entry["name"] == name]
    assert found, [entry["name"] for entry in document["windows"]]
    return found[0]


def assertOnScreen(entry, width, height):
    x, y, w, h = entry["geometry"]
    assert x >= 0 and y >= 0 and x + w <= width and y + h <= height, (entry["name"], entry["geometry"], width, height)


def assertInside(widget, entry):
    x, y, w, h = widget["geometry"]
    assert y >= 0 and y + h <= entry["geometry"][3], (widget["name"], widget["geometry"], entry["geometry"])


@pytest.mark.parametrize("width,height", SCREENS)
def test_the_section_editor_stays_on_screen_and_scrolls_to_its_last_rows(tmp_path, width, height):
    env = screenEnvironment(tmp_path, width, height)
    proof = writeProof(tmp_path / "p.knproof")
    shot = tmp_path / f"section-editor-{width}x{height}.png"
    # Each added design row makes the editor taller while it is open.
    document = knuiRun(env, tmp_path, {"open": "sectionEditor:0", "proof": str(proof), "steps": [
        {"wait": 200}, {"click": "missingGlyphsButton"}, {"wait": 100}, {"key": "Escape"}, {"wait": 100},
        {"screenshot": str(shot)}]})
    editor = window(document, "sectionEditor:0")
    for entry in document["windows"]:
        assertOnScreen(entry, width, height)
    # The button at the end of the text box is scrolled into the popover, not off the screen.
    buttons = [w for w in editor["widgets"] if w["name"] == "missingGlyphsButton" and w["visible"]]
    assert buttons
    assertInside(buttons[0], editor)
    assert shot.exists()


@pytest.mark.parametrize("width,height", SCREENS)
@pytest.mark.parametrize("name", ["proofSettings", "fontList"])
def test_the_proof_popovers_stay_on_screen(tmp_path, width, height, name):
    env = screenEnvironment(tmp_path, width, height)
    # Five fonts ask for a font list of 740 points.
    proof = writeProof(tmp_path / "p.knproof", fontCount=5)
    shot = tmp_path / f"{name}-{width}x{height}.png"
    document = knuiRun(env, tmp_path, {"open": name, "proof": str(proof), "steps": [
        {"wait": 200}, {"screenshot": str(shot)}]})
    for entry in document["windows"]:
        assertOnScreen(entry, width, height)
    assert name in [entry["name"] for entry in document["windows"]]


def test_a_growing_popover_is_placed_again(tmp_path):
    # Rows added while the editor is open grow it; it keeps to the screen.
    width, height = SCREENS[1]
    env = screenEnvironment(tmp_path, width, height)
    proof = writeProof(tmp_path / "p.knproof", design={"fontSize": 48})
    before = tmp_path / "before.json"
    document = knuiRun(env, tmp_path, {"open": "sectionEditor:0", "proof": str(proof), "steps": [
        {"wait": 200}, {"dump": str(before)},
        {"type": "Hamburgefonstiv\n" * 40, "into": "contentTextEditorText"}, {"wait": 200}]})
    grown = window(document, "sectionEditor:0")
    assertOnScreen(grown, width, height)


def test_names_with_an_ampersand_show_it_in_menus(tmp_path):
    env = knuiEnvironment(tmp_path)
    proof = writeProof(tmp_path / "R&D Sans.knproof")
    dump = tmp_path / "menu.json"
    document = knuiRun(env, tmp_path, {"open": "proofSettings", "proof": str(proof), "steps": [
        {"click": "pageSizeMenu"}, {"wait": 100}, {"dump": str(dump)}, {"key": "Escape"}]})
    shown = json.loads(dump.read_text())
    entries = {widget["name"]: widget["text"] for entry in shown["windows"] for widget in entry["widgets"]
               if widget["role"] == "menu"}
    regular = entries["pageSize:globalRegular"].split("\n")
    # The preset's name above its size, the size in no shortcut column.
    assert regular[0] == "Regular: A4 & US Letter"
    assert len(regular) == 2 and "\t" not in regular[1] and regular[1].strip()
    assert entries["pageSize:globalLarge"].split("\n")[0] == "Large: A3 & Tabloid"
    assert document["proof"] is not None


def test_view_commands_work_while_a_popover_is_open(tmp_path):
    env = knuiEnvironment(tmp_path)
    proof = writeProof(tmp_path / "p.knproof")
    document = knuiRun(env, tmp_path, {"open": "document", "proof": str(proof), "steps": [
        {"click": "proofSettingsButton"}, {"wait": 200},
        # The font list replaces the settings, and Ctrl+Shift+, brings them back, from the keyboard.
        {"key": "Ctrl+Shift+F"}, {"wait": 200}, {"dump": str(tmp_path / "fonts.json")},
        {"key": "Ctrl+Shift+,"}, {"wait": 200}]})
    fonts = [entry["name"] for entry in json.loads((tmp_path / "fonts.json").read_text())["windows"]]
    assert "fontList" in fonts and "proofSettings" not in fonts
    names = [entry["name"] for entry in document["windows"]]
    assert "proofSettings" in names and "fontList" not in names


def test_typing_a_section_name_is_one_undo_step(tmp_path):
    env = knuiEnvironment(tmp_path)
    proof = writeProof(tmp_path / "p.knproof", name="Latin")
    typed = tmp_path / "typed.json"
    document = knuiRun(env, tmp_path, {"open": "sectionEditor:0", "proof": str(proof), "steps": [
        {"click": "sectionNameField"}, {"key": "Ctrl+A"}, {"type": "Devanagari"},
        # Leaving the field ends the step.
        {"click": "layoutPicker"}, {"key": "Escape"}, {"wait": 100}, {"dump": str(typed)}]})
    during = json.loads(typed.read_text())
    assert during["proof"]["sections"][0]["name"] == "Devanagari"
    undo = [entry for entry in during["menus"] if entry["path"].startswith("Edit/Undo")]
    assert undo and undo[0]["enabled"], during["menus"]
    undone = knuiRun(env, tmp_path, {"open": "sectionEditor:0", "proof": str(proof), "steps": [
        {"click": "sectionNameField"}, {"key": "Ctrl+A"}, {"type": "Devanagari"},
        {"click": "layoutPicker"}, {"key": "Escape"}, {"wait": 100},
        {"menu": undo[0]["path"]}, {"wait": 100}]})
    # One undo takes the whole name back, not one letter.
    assert undone["proof"]["sections"][0]["name"] == "Latin"


def test_a_proof_closed_with_its_font_list_open_reopens_with_it(tmp_path):
    env = knuiEnvironment(tmp_path)
    proof = writeProof(tmp_path / "p.knproof")
    first = knuiRun(env, tmp_path, {"open": "launch", "files": [str(proof)], "steps": [
        {"menu": "View/Font Picker"}, {"wait": 300}]})
    assert "fontList" in [entry["name"] for entry in first["windows"]]
    again = knuiRun(env, tmp_path, {"open": "launch", "files": [str(proof)], "steps": [{"wait": 500}]})
    assert "fontList" in [entry["name"] for entry in again["windows"]]


@pytest.mark.parametrize("key", ["Return", "Space"])
def test_the_focused_gear_button_opens_the_settings_from_the_keyboard(tmp_path, key):
    env = knuiEnvironment(tmp_path)
    proof = writeProof(tmp_path / "p.knproof")
    # The gear is the first control that Tab reaches in the window.
    document = knuiRun(env, tmp_path, {"open": "document", "proof": str(proof), "steps": [
        {"wait": 200}, {"key": "Tab"}, {"key": key}, {"wait": 200}]})
    assert "proofSettings" in [entry["name"] for entry in document["windows"]]
    assert knuiWidget(document, "proofSettingsButton")["checked"] is True


@pytest.mark.parametrize("name", ["document", "start", "preferences", "about", "pluginManager", "fontProjectList"])
def test_the_windows_fit_a_small_screen(tmp_path, name):
    width, height = SCREENS[1]
    env = screenEnvironment(tmp_path, width, height)
    document = knuiRun(env, tmp_path, {"open": name, "steps": [{"wait": 200}]})
    assert document["windows"]
    for entry in document["windows"]:
        assertOnScreen(entry, width, height)


def test_the_settings_open_at_the_gear_buttons_trailing_edge(tmp_path):
    env = knuiEnvironment(tmp_path)
    proof = writeProof(tmp_path / "p.knproof")
    document = knuiRun(env, tmp_path, {"open": "document", "proof": str(proof), "steps": [
        {"click": "proofSettingsButton"}, {"wait": 200}]})
    main = window(document, [entry["name"] for entry in document["windows"] if entry["name"] != "proofSettings"][0])
    gear = knuiWidget(document, "proofSettingsButton")
    gearRight = main["geometry"][0] + gear["geometry"][0] + gear["geometry"][2]
    assert window(document, "proofSettings")["geometry"][0] >= gearRight


def test_typing_into_the_text_box_is_one_undo_step(tmp_path):
    env = knuiEnvironment(tmp_path)
    proof = writeProof(tmp_path / "p.knproof")
    before = tmp_path / "before.json"
    typed = tmp_path / "typed.json"
    document = knuiRun(env, tmp_path, {"open": "sectionEditor:0", "proof": str(proof), "steps": [
        {"wait": 100}, {"dump": str(before)},
        {"click": "contentTextEditorText"}, {"key": "Ctrl+End"}, {"type": "Quixotic"},
        {"click": "sectionNameField"}, {"wait": 400}, {"dump": str(typed)},
        {"menu": "Edit/Undo Change Sections"}, {"wait": 400}]})
    original = json.loads(before.read_text())["proof"]["sections"][0]["content"]
    assert json.loads(typed.read_text())["proof"]["sections"][0]["content"] != original
    assert document["proof"]["sections"][0]["content"] == original
