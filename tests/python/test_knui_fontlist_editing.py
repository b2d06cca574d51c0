"""Adding, removing and working on the rows of the proof's font list through knui: the add menu with
the projects of a running font editor and the connect entry, files chosen and dropped, the remove
button and the Delete key, the row menu (duplicate, open projects in the right Glyphs, show in
folder), the clipboard commands and the switch to manual sorting."""
import json
import os
import shutil
import subprocess
import uuid

import pytest

from conftest import BUILD, KNUI, ROOT

DEJAVU = "/usr/share/fonts/truetype/dejavu"
VARIABLE = BUILD / "fixtures" / "kn-variable.ttf"
GLYPHS3 = "com.glyphsapp.Glyphs3"
GLYPHS4 = "com.glyphsapp.Glyphs4"
ROBOFONT = "com.typemytype.robofont4"


@pytest.fixture
def home(tmp_path):
    if not KNUI.exists():
        pytest.skip("knui is not built")
    for name in ("home", "config", "data", "runtime", "Applications"):
        (tmp_path / name).mkdir()
    (tmp_path / "runtime").chmod(0o700)
    fonts = tmp_path / "home" / "fonts"
    fonts.mkdir()
    for name in ("DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSerif.ttf"):
        shutil.copy(f"{DEJAVU}/{name}", fonts / name)
    return tmp_path


def environment(home):
    return dict(os.environ, LC_ALL="C.UTF-8", TZ="UTC", HOME=str(home / "home"),
                XDG_CONFIG_HOME=str(home / "config"), XDG_DATA_HOME=str(home / "data"),
                XDG_STATE_HOME=str(home / "home" / ".local" / "state"), XDG_RUNTIME_DIR=str(home / "runtime"),
                KN_APPLICATION_FOLDERS=str(home / "Applications"), QT_QPA_PLATFORM="offscreen",
                LSAN_OPTIONS="suppressions=" + str(ROOT / "tests" / "lsan.supp"))


def fileStyle(path, **extra):
    return dict({"active": True, "filePath": str(path)}, **extra)


def writeProof(home, styles, projects=(), default=0, **fonts):
    proof = home / "p.knproof"
    content = dict({"styles": styles, "fontProjects": list(projects), "default": default}, **fonts)
    proof.write_text(json.dumps({"info": {"version": "5.3.1"}, "fonts": content}))
    return proof


def run(home, steps, styles=(), projects=(), default=0, **fonts):
    """Plays the steps on the font list of a proof of the styles; returns the dump taken after them."""
    proof = writeProof(home, list(styles), projects, default, **fonts)
    dump = home / "d.json"
    script = home / "script.json"
    script.write_text(json.dumps({"open": "fontList", "proof": str(proof), "size": [900, 760],
                                  "steps": [{"wait": 600}, *steps, {"dump": str(dump)}]}))
    result = subprocess.run([str(KNUI), "run", str(script)], capture_output=True, text=True, env=environment(home),
                            timeout=120)
    assert result.returncode == 0, result.stderr
    document = json.loads(dump.read_text())
    assert document["errors"] == []
    return document


def widgets(document):
    return {w["name"]: w for window in document["windows"] for w in window["widgets"]}


def menuEntries(document):
    """The entries of the open menus, by name, in order."""
    return [(w["name"], w["text"], w["enabled"]) for window in document["windows"] for w in window["widgets"]
            if w["role"] == "menu" and w["name"]]


def styleIDs(document):
    """The project style of each style of the proof, by its identifier."""
    return [style.get("fontProjectStyle", style.get("associatedFontProjectStyle", {})).get("id")
            for style in document["proof"]["fonts"]["styles"]]


def styleFiles(document):
    return [style.get("filePath", "").rsplit("/", 1)[-1] for style in document["proof"]["fonts"]["styles"]]


def makeEditor(home, name, identifier, build, folder="Applications"):
    """An application bundle whose program writes its arguments beside itself."""
    app = home / folder / (name + ".app")
    (app / "Contents" / "MacOS").mkdir(parents=True)
    entries = {"CFBundleIdentifier": identifier, "CFBundleShortVersionString": "3.2", "CFBundleVersion": str(build),
               "CFBundleExecutable": "editor"}
    (app / "Contents" / "Info.plist").write_text(
        '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n' +
        "".join("<key>%s</key><string>%s</string>\n" % item for item in entries.items()) + "</dict>\n</plist>\n")
    executable = app / "Contents" / "MacOS" / "editor"
    executable.write_text('#!/bin/sh\nprintf "%s\\n" "$@" > "$(dirname "$0")/arguments.txt"\n')
    executable.chmod(0o755)
    return app


def pluginIDOf(prefix, identifier, app):
    return ("%s %s %s" % (prefix, identifier, app)).replace("/", "##SL##").replace(":", "##CO##")


@pytest.fixture
def runningEditor(home):
    """Registers a running editor process for an application bundle, with an Open Projects record."""
    sleepers = []

    def start(identifier, app, prefix, projects):
        sleeper = subprocess.Popen(["sleep", "120"])
        sleepers.append(sleeper)
        folder = home / "home" / ".local" / "state" / "Kerniva" / "running-apps"
        folder.mkdir(parents=True, exist_ok=True)
        stat = open("/proc/%d/stat" % sleeper.pid).read()
        startTime = stat[stat.rfind(")") + 2:].split()[19]
        (folder / ("%d.json" % sleeper.pid)).write_text(json.dumps(
            {"bundleIdentifier": identifier, "bundlePath": str(app), "pid": sleeper.pid, "startTime": startTime}))
        records = home / "data" / "Kerniva" / ".Kerniva" / "Open Projects"
        records.mkdir(parents=True, exist_ok=True)
        pluginID = pluginIDOf(prefix, identifier, app)
        (records / (pluginID + ".json")).write_text(json.dumps(projects))
        return pluginID

    yield start
    for sleeper in sleepers:
        sleeper.kill()
        sleeper.wait()


def projectStyle(styleID, name, parent, kind="source", active=True):
    return {"id": styleID, "parentID": parent, "styleName": name, "type": kind, "active": active}


def glyphsProject(home, familyName, styles, saved=True):
    projectID = str(uuid.uuid4()).upper()
    project = {"id": projectID, "type": "GlyphsFormat3", "familyName": familyName, "hasUnsavedChanges": False,
               "styles": [projectStyle(styleID, name, projectID, kind, active) for styleID, name, kind, active in styles]}
    if saved:
        path = home / "home" / (familyName + ".glyphs")
        path.write_text('{\n.appVersion = "3260";\n}\n')
        project["fileURL"] = str(path)
    return project


def test_the_add_menu_lists_a_running_editors_projects_and_adds_their_styles(home, runningEditor):
    glyphs = makeEditor(home, "Glyphs 3", GLYPHS3, 3260)
    makeEditor(home, "RoboFont", ROBOFONT, 2312)
    sans = glyphsProject(home, "Sans", [("m1", "Regular", "source", True), ("m2", "Bold", "source", True),
                                        ("i1", "Light", "staticInstance", True),
                                        ("i2", "Black", "staticInstance", False),
                                        ("v1", "Sans VF", "variableInstance", True)])
    icons = glyphsProject(home, "Icons & Arrows", [("g", "Icons", "generic", True)], saved=False)
    pluginID = runningEditor(GLYPHS3, glyphs, "G", [sans, icons])
    already = {"active": True, "associatedFontProjectStyle": projectStyle("m2", "Bold", sans["id"])}
    sansKey, iconsKey = sans["id"], icons["id"]

    document = run(home, [{"click": "addFontButton"}, {"wait": 300}, {"screenshot": str(home / "project-menu.png")},
                          {"click": "projectItem:" + sansKey}, {"wait": 600}], styles=[already])
    found = widgets(document)
    assert found["addFontButton"]["toolTip"] == "Choose a font to proof\u2026"
    entries = menuEntries(document)
    names = [name for name, _, _ in entries]
    assert names[:5] == ["chooseFontFileItem", "projectSection:" + pluginID, "projectItem:" + sansKey,
                         "projectItem:" + iconsKey, "allOpenFonts:" + pluginID]
    assert "connectEditorItem" in names, "both editors lack the companion plug-in"
    texts = {name: text for name, text, _ in entries}
    assert texts["chooseFontFileItem"] == "Choose a Font File\u2026"
    assert texts["projectSection:" + pluginID] == "\u2002Open in Glyphs 3:"
    assert texts["connectEditorItem"] == "Connect to a Font Editor\u2026"
    # A project on three lines: family, summary of its styles, file; an "&" of a name as written.
    sansLines = texts["projectItem:" + sansKey].split("\n")
    assert len(sansLines) == 3 and sansLines[0] == "Sans" and sansLines[2].endswith("Sans.glyphs"), sansLines
    assert texts["projectItem:" + iconsKey].split("\n")[0] == "Icons & Arrows"
    assert found["projectItem:" + sansKey]["checked"] is True, "one of the project's styles is in the proof"
    # The project's submenu: masters, exports (the variable one disabled, with its note) and the groups.
    enabled = {name: on for name, _, on in entries}
    assert texts["addStyle:%s/m1" % sansKey] == "\u2002Regular"
    assert not enabled["addStyle:%s/m2" % sansKey] and found["addStyle:%s/m2" % sansKey]["checked"]
    assert texts["addStyle:%s/i2" % sansKey] == "\u2002Black\u2003(Inactive)"
    assert not enabled["addStyle:%s/v1" % sansKey]
    assert texts["variableExportsNote:" + sansKey] == " Support for variable font exports is coming soon."
    assert [texts[prefix + sansKey] for prefix in ("addAllMasters:", "addAllExports:", "addActiveExports:")] == \
        ["All Masters", "All Exports", "All Active Exports"]

    # All Active Exports adds Light alone; the rows of what was chosen are selected.
    document = run(home, [{"click": "addFontButton"}, {"wait": 300}, {"click": "projectItem:" + sansKey},
                          {"wait": 600}, {"click": "addActiveExports:" + sansKey}, {"wait": 300}],
                   styles=[already])
    assert styleIDs(document) == ["m2", "i1"]
    assert widgets(document)["fontRows"]["value"] == [1]

    # The one-style project is a button that adds its style at once.
    document = run(home, [{"click": "addFontButton"}, {"wait": 300}, {"click": "projectItem:" + iconsKey},
                          {"wait": 300}], styles=[already])
    assert styleIDs(document) == ["m2", "g"]


def test_without_an_editor_the_add_button_opens_the_chooser(home):
    fonts = home / "home" / "fonts"
    document = run(home, [{"chooseFiles": [str(fonts / "DejaVuSerif.ttf"), str(fonts / "DejaVuSans.ttf")]},
                          {"click": "addFontButton"}, {"wait": 600}],
                   styles=[fileStyle(fonts / "DejaVuSans.ttf")])
    found = widgets(document)
    assert "toolTip" not in found["addFontButton"] or not found["addFontButton"]["toolTip"]
    assert styleFiles(document) == ["DejaVuSans.ttf", "DejaVuSerif.ttf"], "a static file already there is not added"
    assert found["fontRows"]["value"] == [0, 1], "the rows of both chosen files"
    assert document["proof"]["fonts"]["styles"][1]["info"]["familyName"] == "DejaVu Serif"

    # A cancelled chooser changes nothing.
    document = run(home, [{"chooseFiles": []}, {"click": "addFontButton"}, {"wait": 300}],
                   styles=[fileStyle(fonts / "DejaVuSans.ttf")])
    assert styleFiles(document) == ["DejaVuSans.ttf"]


def test_a_dropped_folder_is_added_selected_and_removed_with_delete(home):
    fonts = home / "home" / "fonts"
    dropped = home / "home" / "dropped"
    dropped.mkdir()
    shutil.copy(f"{DEJAVU}/DejaVuSansMono.ttf", dropped / "DejaVuSansMono.ttf")
    shutil.copy(f"{DEJAVU}/DejaVuSansMono-Bold.ttf", dropped / "DejaVuSansMono-Bold.ttf")
    (dropped / "notes.txt").write_text("not a font")
    steps = [{"wait": 400}, {"drop": [str(dropped)], "on": "fontRows"}, {"wait": 1000},
             {"dump": str(home / "dropped.json")}, {"key": "Delete"}, {"wait": 300}]
    document = run(home, steps, styles=[fileStyle(fonts / "DejaVuSans.ttf")])
    before = json.loads((home / "dropped.json").read_text())
    assert sorted(styleFiles(before)) == ["DejaVuSans.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSansMono.ttf"]
    found = widgets(before)
    assert found["fontRows"]["value"] == [1, 2]
    assert found["removeFontButton"]["toolTip"] == "Remove these 2 fonts from the proof."
    assert found["removeFontButton"]["enabled"]
    after = widgets(document)
    assert styleFiles(document) == ["DejaVuSans.ttf"]
    assert document["proof"]["fonts"]["default"] == 0
    assert after["fontRows"]["value"] == []
    assert not after["removeFontButton"]["enabled"]


def test_removing_the_default_leaves_a_valid_default(home):
    fonts = home / "home" / "fonts"
    styles = [fileStyle(fonts / "DejaVuSans.ttf"), fileStyle(fonts / "Gone.ttf"), fileStyle(fonts / "DejaVuSerif.ttf")]
    document = run(home, [{"click": "fontName:0"}, {"click": "removeFontButton"}, {"wait": 300}], styles=styles)
    assert styleFiles(document) == ["Gone.ttf", "DejaVuSerif.ttf"]
    assert document["proof"]["fonts"]["default"] == 1, "the first style whose file exists"


def test_the_row_menu_duplicates_a_variable_style_after_itself(home):
    fonts = home / "home" / "fonts"
    styles = [fileStyle(fonts / "DejaVuSans.ttf"), fileStyle(VARIABLE, axisValues="wght 550 wdth 90"),
              fileStyle(fonts / "DejaVuSerif.ttf")]
    document = run(home, [{"rightClick": "fontName:1"}, {"wait": 200},
                          {"dump": str(home / "menu.json")}, {"click": "rowMenuDuplicate"}, {"wait": 300}],
                   styles=styles)
    menu = menuEntries(json.loads((home / "menu.json").read_text()))
    assert [(name, text) for name, text, _ in menu] == [
        ("rowMenuActive", "Disable"), ("rowMenuMakeDefault", "Make Default Font Style"),
        ("rowMenuRefresh", "Refresh Font Info"), ("rowMenuDuplicate", "Duplicate Font Style"),
        ("rowMenuReveal", "Show in Folder"), ("rowMenuRemove", "Remove")]
    assert styleFiles(document) == ["DejaVuSans.ttf", "kn-variable.ttf", "kn-variable.ttf", "DejaVuSerif.ttf"]
    copy = document["proof"]["fonts"]["styles"][2]
    assert copy["axisValues"] == "wght 550 wdth 90"
    assert widgets(document)["fontRows"]["value"] == [2], "the copy alone is selected"

    # Ctrl+D duplicates the selected variable styles without a menu; a static one alone does nothing.
    document = run(home, [{"click": "fontName:0"}, {"key": "Ctrl+D"}, {"wait": 200}], styles=styles)
    assert len(styleFiles(document)) == 3
    document = run(home, [{"click": "fontName:1"}, {"key": "Ctrl+D"}, {"wait": 200}], styles=styles)
    assert styleFiles(document) == ["DejaVuSans.ttf", "kn-variable.ttf", "kn-variable.ttf", "DejaVuSerif.ttf"]


def test_the_row_menu_acts_on_the_selection_and_shows_files(home):
    fonts = home / "home" / "fonts"
    styles = [fileStyle(fonts / "DejaVuSans.ttf"), fileStyle(fonts / "DejaVuSans-Bold.ttf"),
              fileStyle(fonts / "DejaVuSerif.ttf")]
    selectTwo = [{"click": "fontName:0"}, {"key": "Shift+Down"}]
    document = run(home, [*selectTwo, {"rightClick": "fontName:1"}, {"wait": 200},
                          {"click": "rowMenuActive"}, {"wait": 200}], styles=styles)
    assert [style["active"] for style in document["proof"]["fonts"]["styles"]] == [False, False, True]

    document = run(home, [*selectTwo, {"rightClick": "fontName:1"}, {"wait": 200},
                          {"click": "rowMenuReveal"}, {"wait": 200}], styles=styles)
    assert document["desktop"] == [{"reveal": [str(fonts / "DejaVuSans.ttf"), str(fonts / "DejaVuSans-Bold.ttf")]}]

    # A row outside the selection acts alone; Make Default ignores the selection.
    document = run(home, [*selectTwo, {"rightClick": "fontName:2"}, {"wait": 200},
                          {"click": "rowMenuMakeDefault"}, {"wait": 200}], styles=styles)
    assert document["proof"]["fonts"]["default"] == 2
    assert all(style["active"] for style in document["proof"]["fonts"]["styles"])


def test_open_this_project_chooses_glyphs_by_the_files_version(home):
    glyphs3 = makeEditor(home, "Glyphs 3", GLYPHS3, 3260)
    glyphs4 = makeEditor(home, "Glyphs 4", GLYPHS4, 3900)
    makeEditor(home, "Glyphs 4 Older", GLYPHS4, 3880)
    projects, styles = [], []
    for name, version in (("Old", 3865), ("New", 3866)):
        path = home / "home" / (name + ".glyphs")
        # A multi-byte character cut at byte 1024 does not hide the version.
        path.write_bytes(('{\n.appVersion = "%d";\nnote = "' % version).encode().ljust(1023, b"a") + "\u00e9\";\n}"
                         .encode())
        projectID = str(uuid.uuid4()).upper()
        projects.append({"id": projectID, "familyName": name, "filePath": str(path), "type": "GlyphsFormat3"})
        styles.append({"active": True, "fontProjectStyle": {"id": "m", "type": "source", "active": True,
                                                            "project": str(path), "styleName": "Regular"}})
    for index, app in ((0, glyphs3), (1, glyphs4)):
        document = run(home, [{"rightClick": "fontName:%d" % index}, {"wait": 200},
                              {"dump": str(home / "menu.json")}, {"click": "rowMenuOpenProjects"}, {"wait": 200}],
                       styles=styles, projects=projects)
        menu = {name: text for name, text, _ in menuEntries(json.loads((home / "menu.json").read_text()))}
        assert menu["rowMenuOpenProjects"] == "Open This Project"
        assert menu["rowMenuSelectProject"] == "Select All From This Project"
        assert document["desktop"] == [{"openWith": str(app), "files": [projects[index]["filePath"]]}]


def test_copy_cut_and_paste_between_rows(home):
    fonts = home / "home" / "fonts"
    styles = [fileStyle(fonts / "DejaVuSans.ttf"), fileStyle(VARIABLE), fileStyle(VARIABLE),
              fileStyle(fonts / "DejaVuSerif.ttf")]
    # Cut takes the selected variable style by identifier: its unselected twin stays; pasting it
    # after the last row brings it back there, selected.
    document = run(home, [{"click": "fontName:1"}, {"key": "Ctrl+X"}, {"wait": 200},
                          {"dump": str(home / "cut.json")}, {"click": "fontName:2"}, {"key": "Ctrl+V"},
                          {"wait": 300}], styles=styles)
    cut = json.loads((home / "cut.json").read_text())
    assert styleFiles(cut) == ["DejaVuSans.ttf", "kn-variable.ttf", "DejaVuSerif.ttf"]
    assert styleFiles(document) == ["DejaVuSans.ttf", "kn-variable.ttf", "DejaVuSerif.ttf"], \
        "a pasted font equal to a row is not inserted again"
    assert widgets(document)["fontRows"]["value"] == [1]

    # Copy and paste of a font not in the list inserts it after the selection.
    document = run(home, [{"click": "fontName:3"}, {"key": "Ctrl+C"}, {"key": "Ctrl+X"}, {"wait": 200},
                          {"click": "fontName:0"}, {"key": "Ctrl+V"}, {"wait": 300}], styles=styles)
    assert styleFiles(document) == ["DejaVuSans.ttf", "DejaVuSerif.ttf", "kn-variable.ttf", "kn-variable.ttf"]
    assert widgets(document)["fontRows"]["value"] == [1]


def test_dragging_a_row_out_of_the_sorted_order_switches_to_manual_sorting(home):
    fonts = home / "home" / "fonts"
    shutil.copy(f"{DEJAVU}/DejaVuSans-ExtraLight.ttf", fonts / "DejaVuSans-ExtraLight.ttf")
    styles = [fileStyle(fonts / name) for name in ("DejaVuSans-ExtraLight.ttf", "DejaVuSans.ttf", "DejaVuSans-Bold.ttf")]
    weight = {"attribute": "weight", "order": "ascending", "missingValuesOrder": "before"}
    document = run(home, [{"wait": 600}, {"click": "fontName:0"}, {"drag": "fontName:0", "to": "fontName:2"},
                          {"wait": 300}], styles=styles, sortActively=True, sortCriteria=[weight])
    found = widgets(document)
    assert found["manualSortingNotice"]["visible"]
    assert document["proof"]["fonts"]["sortActively"] is False
    assert styleFiles(document) == ["DejaVuSans.ttf", "DejaVuSans-ExtraLight.ttf", "DejaVuSans-Bold.ttf"], \
        "the row stays where it was dropped"
    assert found["fontRows"]["value"] == [1], "the moved row stays selected"
