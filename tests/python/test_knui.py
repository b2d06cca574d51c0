"""The window driver knui on the control gallery: every step, the target forms, the output keys
and the errors of the driver's contract."""
import json
import os
import subprocess

import pytest

from conftest import KNUI, ROOT, knuiEnvironment


@pytest.fixture
def knui(tmp_path):
    """Runs a script (a dict) through build/bin/knui in a home of its own; returns the process."""
    env = knuiEnvironment(tmp_path)

    def run(script, extra_env=None, raw=None):
        path = tmp_path / "script.json"
        path.write_text(raw if raw is not None else json.dumps(script))
        return subprocess.run([str(KNUI), "run", str(path)], capture_output=True, text=True,
                              env=dict(env, **(extra_env or {})), timeout=60)

    return run


def output(result):
    assert result.returncode == 0, result.stderr
    return json.loads(result.stdout)


def gallery(knui, *steps):
    return output(knui({"open": "gallery", "steps": list(steps)}))


def window(document, name):
    return next((w for w in document["windows"] if w["name"] == name), None)


def widget(document, name):
    for each in document["windows"]:
        for entry in each["widgets"]:
            if entry["name"] == name:
                return entry
    raise AssertionError(f"no widget {name}")


def test_output_has_the_contract_keys_in_order(knui):
    document = gallery(knui)
    assert list(document)[:6] == ["windows", "alerts", "proof", "settings", "menus", "desktop"]
    assert list(document)[-2:] == ["console", "errors"]
    assert document["proof"] is None and document["desktop"] == [] and document["menus"] == []
    assert document["errors"] == [] and document["alerts"] == [] and document["settings"] == {}
    main = document["windows"][0]
    assert main["name"] == "gallery" and main["title"] == "Control Gallery"
    picker = widget(document, "controlSizePicker")
    assert set(picker) >= {"name", "role", "text", "enabled", "visible", "geometry", "items", "value"}
    assert picker["role"] == "popup" and picker["value"]["current"] == "Regular"
    assert [item["text"] for item in picker["items"]] == ["Mini", "Small", "Regular", "Large", "Extra Large"]
    # Unnamed widgets and Qt's own are left out.
    assert all(w["name"] and not w["name"].startswith("qt_") for w in main["widgets"])


@pytest.mark.parametrize("item, height, font, up, down", [
    ("Mini", 13, 9, "small", "mini"),
    ("Small", 16, 11, "regular", "mini"),
    ("Regular", 20, 13, "large", "small"),
    ("Large", 28, 15, "large", "regular"),
    ("Extra Large", 28, 15, "extraLarge", "large"),
])
def test_control_size_picker_sets_the_metrics(knui, item, height, font, up, down):
    document = gallery(knui, {"select": "controlSizePicker", "item": item})
    metrics = widget(document, "metricsValue")["value"]
    assert metrics["displayName"] == item
    assert (metrics["controlHeight"], metrics["systemFontSize"]) == (height, font)
    assert (metrics["adjustedUp"], metrics["adjustedDown"]) == (up, down)
    fonts = widget(document, "fontsValue")["value"]
    assert fonts["system"] == {"family": "DejaVu Sans", "pixelSize": font, "weight": 400}
    assert fonts["monospaced"]["family"] == "DejaVu Sans Mono"


def test_select_by_index_and_unknown_item(knui):
    document = gallery(knui, {"select": "controlSizePicker", "item": 0})
    assert widget(document, "metricsValue")["value"]["controlHeight"] == 13
    result = knui({"open": "gallery", "steps": [{"wait": 0}, {"select": "controlSizePicker", "item": "Huge"}]})
    assert result.returncode == 1
    assert result.stderr.startswith('knui: step 2 (select): no item "Huge"')


def test_popover_opens_takes_text_and_closes_with_escape(knui, tmp_path):
    dump = tmp_path / "open.json"
    document = gallery(knui, {"click": "popoverButton"}, {"type": "Grotesk", "into": "popoverField"},
                       {"dump": str(dump)}, {"key": "Escape"})
    assert window(document, "galleryPopover") is None
    opened = json.loads(dump.read_text())
    popover = window(opened, "galleryPopover")
    assert popover is not None and [w["name"] for w in opened["windows"]] == ["gallery", "galleryPopover"]
    field = next(w for w in popover["widgets"] if w["name"] == "popoverField")
    assert field["text"] == "Grotesk" and field["role"] == "field"


def test_popover_header_done_closes_it(knui):
    document = gallery(knui, {"click": "popoverButton"}, {"click": {"text": "Done", "role": "button"}})
    assert window(document, "galleryPopover") is None


@pytest.mark.parametrize("button", ["Delete", "Cancel"])
def test_alert_is_recorded_and_answered(knui, button):
    document = gallery(knui, {"click": "alertButton"}, {"answer": button})
    assert document["alerts"] == [{"title": "Delete the Sample?",
                                   "text": "The sample text of the gallery is removed. You can type it again.",
                                   "buttons": ["Cancel", "Delete"]}]
    assert widget(document, "alertValue")["text"] == button
    assert widget(document, "alertValue")["value"] == button


def test_answer_errors(knui):
    result = knui({"open": "gallery", "steps": [{"click": "alertButton"}, {"answer": "Keep"}]})
    assert result.returncode == 1
    assert result.stderr.startswith('knui: step 2 (answer): the alert has no button "Keep"')
    result = knui({"open": "gallery", "steps": [{"answer": "OK"}]})
    assert result.returncode == 1
    assert result.stderr.strip() == "knui: step 1 (answer): no alert is shown"


def test_one_user_default_in_two_check_boxes(knui):
    document = gallery(knui, {"check": "showSectionCheckboxBefore", "on": True},
                       {"check": "showSectionCheckboxBefore", "on": True})
    assert widget(document, "showSectionCheckboxBeforeMirror")["checked"] is True
    assert widget(document, "showSectionCheckboxBeforeValue")["value"] is True
    assert document["settings"] == {"showSectionCheckboxBefore": True}
    # The next run starts from the stored value; a click on the mirror turns both off.
    document = gallery(knui, {"click": "showSectionCheckboxBeforeMirror"})
    assert widget(document, "showSectionCheckboxBefore")["checked"] is False
    assert document["settings"] == {"showSectionCheckboxBefore": False}


def test_settings_come_from_the_configured_home(knui, tmp_path):
    gallery(knui, {"check": "showSectionCheckboxBefore", "on": True})
    assert (tmp_path / "config" / "Kerniva" / "settings.json").exists()
    # The next run reads it: the mirror starts checked, and nothing is written.
    document = gallery(knui)
    assert widget(document, "showSectionCheckboxBeforeMirror")["checked"] is True
    assert document["settings"] == {}


@pytest.mark.parametrize("steps, leading, trailing", [
    ([], 1, 0.4),
    ([{"check": "sampleEnabled", "on": False}], 0.7, 0.2),
    ([{"check": "darkScheme", "on": True}, {"check": "increasedContrast", "on": True}], 1, 0.4),
])
def test_adaptive_opacity_values(knui, steps, leading, trailing):
    document = gallery(knui, *steps)
    assert widget(document, "leadingAccessoryOpacity")["value"] == pytest.approx(leading)
    assert widget(document, "trailingAccessoryOpacity")["value"] == pytest.approx(trailing)


def test_icons_and_icon_font(knui):
    document = gallery(knui)
    icons = [w for w in document["windows"][0]["widgets"] if w["name"].startswith("icon") and w["role"] == "label"
             and w["name"] not in ("iconsValue", "iconFontValue")]
    assert len(icons) == 33
    assert (icons[0]["name"], icons[0]["toolTip"]) == ("iconMenuCheckmark", "custom.menu.checkmark")
    assert (icons[-1]["name"], icons[-1]["toolTip"]) == ("iconLinePair2", "custom.line.pair.2")
    assert widget(document, "iconsValue")["value"] == {"count": 33, "missing": []}
    assert widget(document, "iconFontValue")["value"] == {"glyphs": [True, True], "loaded": True}


@pytest.mark.parametrize("target", [
    {"text": "Show Popover", "role": "button"},
    {"text": "Show Popover"},
    {"text": "&Show Popover"[1:]},
])
def test_text_targets(knui, target):
    document = gallery(knui, {"click": target})
    assert window(document, "galleryPopover") is not None


def test_text_target_forms_placeholder_tooltip_and_index(knui):
    # Placeholder, then tool tip (a label does nothing when clicked), then the second check box
    # whose accessible name starts the same.
    document = gallery(knui, {"type": "abc", "into": {"text": "Sample", "role": "field"}},
                       {"click": {"text": "custom.menu.checkmark", "role": "label"}},
                       {"check": {"text": "Check box before the section name", "role": "checkbox"}, "on": True})
    assert widget(document, "sampleField")["text"] == "abc"
    assert widget(document, "showSectionCheckboxBeforeMirror")["checked"] is True
    result = knui({"open": "gallery", "steps": [{"click": {"text": "Show Popover", "index": 1}}]})
    assert result.returncode == 1 and "no target" in result.stderr


def test_type_into_the_focus_and_keys(knui):
    document = gallery(knui, {"click": "sampleField"}, {"type": "Grüße\u00a0ok"}, {"key": "Backspace"},
                       {"key": "Home"}, {"type": "<"})
    assert widget(document, "sampleField")["text"] == "<Grüße\u00a0o"
    document = gallery(knui, {"click": "sampleField"}, {"type": "abc"}, {"key": "Ctrl+A"}, {"type": "x"})
    assert widget(document, "sampleField")["text"] == "x"


def test_right_click_opens_a_menu_that_steps_can_use(knui, tmp_path):
    dump = tmp_path / "menu.json"
    document = gallery(knui, {"type": "abc", "into": "sampleField"}, {"rightClick": "sampleField"},
                       {"dump": str(dump)}, {"click": {"text": "Select All", "role": "menu"}}, {"type": "z"})
    opened = json.loads(dump.read_text())
    menu = opened["windows"][-1]
    assert all(w["role"] == "menu" for w in menu["widgets"])
    assert "Select All" in [w["text"] for w in menu["widgets"]] and "-" in [w["text"] for w in menu["widgets"]]
    assert len(document["windows"]) == 1
    assert widget(document, "sampleField")["text"] == "z"


def test_double_click_selects_a_word(knui):
    document = gallery(knui, {"type": "word", "into": "opacityField"}, {"doubleClick": "opacityField"},
                       {"type": "x"})
    assert widget(document, "opacityField")["text"] == "x"


def test_drop_files_and_drag(knui, tmp_path):
    dropped = tmp_path / "Sample Font.otf"
    dropped.write_bytes(b"")
    document = gallery(knui, {"drop": [str(dropped)], "on": "sampleField"},
                       {"drop": [str(dropped)], "on": "popoverButton"})
    assert str(dropped) in widget(document, "sampleField")["text"]
    document = gallery(knui, {"drag": "sampleEnabled", "to": "darkScheme"}, {"wait": 20})
    assert document["errors"] == []


def test_choose_files_waits_for_the_next_chooser(knui):
    document = gallery(knui, {"chooseFiles": []}, {"chooseFiles": ["/tmp/a.knproof"]})
    assert document["errors"] == []


def test_screenshot_and_dump(knui, tmp_path):
    png = tmp_path / "shots" / "gallery.png"
    dump = tmp_path / "dump.json"
    document = gallery(knui, {"screenshot": str(png)}, {"dump": str(dump)}, {"wait": 10})
    assert png.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"
    assert json.loads(dump.read_text())["windows"] == document["windows"]


def test_script_size_sets_the_window_size(knui):
    document = output(knui({"open": "gallery", "size": [700, 500]}))
    assert document["windows"][0]["geometry"][2:] == [700, 500]


def test_qt_warnings_are_errors_not_standard_error(knui):
    result = knui({"open": "gallery", "steps": [{"click": "popoverButton"}, {"click": "popoverButton"}]})
    document = output(result)
    assert "knui" not in result.stderr


@pytest.mark.parametrize("script, message", [
    ('{"open": "gallery", "steps": [', "knui: script: not JSON"),
    ('[]', "knui: script: a script is a JSON object"),
    ('{"steps": []}', 'knui: script: "open" is missing'),
    ('{"open": "gallery", "extra": 1}', 'knui: script: unknown key "extra"'),
    ('{"open": "gallery", "size": [0, 10]}', 'knui: script: "size" must be'),
    ('{"open": "nowhere"}', 'knui: open: unknown window "nowhere"'),
    ('{"open": "gallery", "steps": [{"wait": 1}, {"hover": "x"}]}', "knui: step 2 (hover): unknown step"),
    ('{"open": "gallery", "steps": [{"click": "a", "key": "A"}]}', "knui: step 1 (click): a step has exactly one step key"),
    ('{"open": "gallery", "steps": [{"click": "a", "into": "b"}]}', 'knui: step 1 (click): unknown key "into"'),
    ('{"open": "gallery", "steps": [{"select": "a"}]}', 'knui: step 1 (select): "item" is missing'),
    ('{"open": "gallery", "steps": [{"check": "a", "on": 1}]}', 'knui: step 1 (check): "on" must be true or false'),
    ('{"open": "gallery", "steps": [{"key": "Ctrl+Nonsense"}]}', "knui: step 1 (key): "),
    ('{"open": "gallery", "steps": [{"click": {"name": "a"}}]}', 'knui: step 1 (click): "click" needs a "text"'),
    ('{"open": "gallery", "steps": [{"click": {"text": "a", "index": -1}}]}', "knui: step 1 (click): \"index\""),
    ('{"open": "gallery", "steps": [{"drop": [], "on": "a"}]}', "knui: step 1 (drop): "),
    ('{"open": "gallery", "steps": [{"wait": -5}]}', "knui: step 1 (wait): "),
    ('{"open": "gallery", "steps": [42]}', "knui: step 1 (?): a step is an object"),
])
def test_bad_scripts(knui, script, message):
    result = knui(None, raw=script)
    assert result.returncode == 1
    assert result.stdout == ""
    assert result.stderr.startswith(message), result.stderr


@pytest.mark.parametrize("step, message", [
    ({"click": "noSuchButton"}, "knui: step 2 (click): no target noSuchButton"),
    ({"type": "x", "into": {"text": "Nothing", "role": "field"}},
     'knui: step 2 (type): no target {"text":"Nothing","role":"field"}'),
    ({"check": "popoverButton", "on": True}, "knui: step 2 (check): the target is not a switch or check box"),
    ({"select": "alertValue", "item": 0}, "knui: step 2 (select): cannot select in a label"),
    ({"menu": "File/Export"}, 'knui: step 2 (menu): no menu entry "File/Export"'),
    ({"save": "/tmp/x.knproof"}, 'knui: step 2 (save): "gallery" has no proof to save'),
    ({"screenshot": "/proc/knui/x.png"}, "knui: step 2 (screenshot): cannot write"),
])
def test_failing_steps(knui, step, message):
    result = knui({"open": "gallery", "steps": [{"wait": 0}, step]})
    assert result.returncode == 1
    assert result.stderr.startswith(message), result.stderr


def test_gallery_screenshot_under_xvfb(knui, tmp_path):
    """The look check: the gallery as a person sees it (kept for a look by eye; the PNG is not
    stored). Runs where xvfb-run is installed."""
    import shutil

    if not shutil.which("xvfb-run"):
        pytest.skip("xvfb-run is not installed")
    png = tmp_path / "gallery.png"
    script = tmp_path / "shot.json"
    script.write_text(json.dumps({"open": "gallery", "steps": [{"wait": 50}, {"screenshot": str(png)}]}))
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", XDG_CONFIG_HOME=str(tmp_path / "config"),
               LSAN_OPTIONS="suppressions=" + str(ROOT / "tests" / "lsan.supp"))
    result = subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", str(KNUI), "run", str(script)],
                            capture_output=True, text=True, env=env, timeout=120)
    document = output(result)
    assert document["errors"] == []
    assert png.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"
    if os.environ.get("KN_KEEP_SCREENSHOT"):
        shutil.copy(png, os.environ["KN_KEEP_SCREENSHOT"])


def test_without_configured_folders_nothing_reaches_the_home(tmp_path):
    """With no XDG folders in the environment knui writes its settings into a temporary folder,
    never under the home folder."""
    if not KNUI.exists():
        pytest.skip("knui is not built")
    script = tmp_path / "script.json"
    script.write_text(json.dumps({"open": "gallery", "steps": [{"check": "showSectionCheckboxBefore", "on": True}]}))
    env = {key: value for key, value in os.environ.items() if not key.startswith("XDG_")}
    env.update(HOME=str(tmp_path / "home"), QT_QPA_PLATFORM="offscreen",
               LSAN_OPTIONS="suppressions=" + str(ROOT / "tests" / "lsan.supp"))
    result = subprocess.run([str(KNUI), "run", str(script)], capture_output=True, text=True, env=env, timeout=60)
    assert output(result)["settings"] == {"showSectionCheckboxBefore": True}
    assert not (tmp_path / "home").exists()
