"""The gallery's "Buttons and menus" section through knui: menu buttons and their menus, the
circle menu buttons, menu overlays, the remove button of an item, the button styles and double
clicks."""
import pytest

from test_knui import gallery, knui, output, widget  # noqa: F401  (knui is a fixture)

MENU_BUTTONS = ["menuButtonDefault", "menuButtonDefaultHidden", "menuButtonSubtle", "menuButtonBorderless"]


def test_section_shows_every_control_at_its_natural_size(knui):
    document = gallery(knui)
    for name in MENU_BUTTONS:
        button = widget(document, name)
        assert button["role"] == "button" and button["text"] == "Order" and button["visible"]
        assert button["geometry"][3] == 20
    default = widget(document, "menuButtonDefault")["geometry"]
    hidden = widget(document, "menuButtonDefaultHidden")["geometry"]
    assert default[2] - hidden[2] == 15  # the indicator's room
    circle = widget(document, "circleMenuButton")
    rect = widget(document, "rectMenuButton")
    assert circle["text"] == "Add a Design Attribute"
    assert circle["toolTip"] == "Add another design attribute…"
    # The hit area: the shape and 5 on every side.
    assert circle["geometry"][2:] == [31, 31] and rect["geometry"][2:] == [34, 30]
    assert widget(document, "menuOverlayStandard")["geometry"][2:] == [8 + 40 + 24, 30]
    assert widget(document, "menuOverlayHidden")["geometry"][2:] == [40 + 13, 30]
    assert widget(document, "menuOverlayGroupBox")["geometry"][2:] == [8 + 40 + 13 + 6, 30]
    assert widget(document, "subtleHoverButton")["geometry"][2:] == [30 + 12, 12 + 10]
    assert widget(document, "subtleHoverButtonLabel")["geometry"][2:] == [30, 12]
    assert widget(document, "removableRow")["toolTip"] == "Tracking"
    assert widget(document, "plainRow")["toolTip"] == "Plain"
    assert not any(w["name"].endswith("RemoveButton") and w["visible"]
                   for w in document["windows"][0]["widgets"])
    assert widget(document, "menuChoice")["text"] == ""


@pytest.mark.parametrize("button", MENU_BUTTONS)
@pytest.mark.parametrize("item", ["Ascending", "Descending"])
def test_menu_buttons_show_their_choice(knui, button, item):
    document = gallery(knui, {"click": button}, {"click": {"text": item, "role": "menu"}})
    assert widget(document, "menuChoice")["text"] == item


def test_menu_lists_its_items_while_open_with_the_choice_checked(knui):
    document = gallery(knui, {"click": "menuButtonSubtle"}, {"click": {"text": "Descending", "role": "menu"}},
                       {"click": "menuButtonDefault"})
    menu = document["windows"][-1]
    assert [(w["text"], w.get("checked")) for w in menu["widgets"]] == [("Ascending", False), ("Descending", True)]


@pytest.mark.parametrize("button", ["circleMenuButton", "rectMenuButton"])
def test_circle_menu_buttons(knui, button):
    document = gallery(knui, {"click": button}, {"click": {"text": "Tracking", "role": "menu"}})
    assert widget(document, "menuChoice")["text"] == "Tracking"


@pytest.mark.parametrize("overlay", ["menuOverlayStandard", "menuOverlayHidden", "menuOverlayGroupBox"])
def test_menu_overlays_open_from_the_whole_label(knui, overlay):
    document = gallery(knui, {"click": overlay + "Label"}, {"click": {"text": "Second", "role": "menu"}})
    assert widget(document, "menuChoice")["text"] == "Second"


def test_remove_button_shows_on_hover_and_runs_its_action_once_per_click(knui):
    document = gallery(knui, {"click": "removableRow"}, {"click": "removableRowRemoveButton"})
    assert widget(document, "removeCount")["text"] == "1"
    button = widget(document, "removableRowRemoveButton")
    assert button["visible"] and button["toolTip"] == "Remove Tracking" and button["text"] == "Remove"
    row = widget(document, "removableRow")["geometry"]
    assert button["geometry"][0] == row[0] - 5 and button["geometry"][2:] == [23, 23]
    document = gallery(knui, {"click": "removableRow"}, {"click": "removableRowRemoveButton"},
                       {"click": "removableRowRemoveButton"})
    assert widget(document, "removeCount")["text"] == "2"


def test_plain_row_has_no_remove_button(knui):
    document = gallery(knui, {"click": "plainRow"})
    names = [w["name"] for w in document["windows"][0]["widgets"]]
    assert "plainRowRemoveButton" not in names
    result = knui({"open": "gallery", "steps": [{"click": "plainRow"}, {"click": "plainRowRemoveButton"}]})
    assert result.returncode == 1 and "no target" in result.stderr


def test_double_click_area_counts_double_clicks_only(knui):
    document = gallery(knui, {"doubleClick": "doubleClickArea"})
    assert widget(document, "doubleClickCount")["text"] == "1"
    document = gallery(knui, {"click": "doubleClickArea"}, {"click": "doubleClickArea"},
                       {"doubleClick": "doubleClickArea"}, {"doubleClick": "doubleClickArea"})
    assert widget(document, "doubleClickCount")["text"] == "2"


def test_toolbar_toggle_and_hover_button(knui):
    document = gallery(knui, {"click": "toolbarToggle"})
    toggle = widget(document, "toolbarToggle")
    assert toggle["checked"] is True and toggle["text"] == "Pin Window"
    assert toggle["geometry"][2:] == [16, 16]
    document = gallery(knui, {"click": "toolbarToggle"}, {"click": "toolbarToggle"}, {"click": "subtleHoverButton"})
    assert widget(document, "toolbarToggle")["checked"] is False
