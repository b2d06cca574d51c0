"""The gallery's text editors through knui: typing and the placeholder, Return and Tab, the
context menu with its alignment and orientation defaults, and refused file drops."""
from test_knui import knui, output, widget  # noqa: F401  (knui is a fixture)


def gallery(knui, *steps):
    """The gallery, tall enough that the editors' section is whole on screen."""
    return output(knui({"open": "gallery", "size": [1400, 1900], "steps": list(steps)}))


def menu_texts(document):
    """The item texts of each open menu window."""
    return [[entry["text"] for entry in each["widgets"]] for each in document["windows"]
            if each["widgets"] and all(entry["role"] == "menu" for entry in each["widgets"])]


def test_typing_writes_the_value_and_hides_the_placeholder(knui):
    before = gallery(knui)
    assert widget(before, "textEditorPlaceholder")["visible"] is True
    assert widget(before, "textEditorPlaceholder")["text"] == "Type something…"
    document = gallery(knui, {"type": "Hello", "into": "textEditorText"})
    assert widget(document, "textEditorValue")["value"] == "Hello"
    assert widget(document, "textEditorPlaceholder")["visible"] is False
    assert widget(document, "textEditorFooter")["text"] == "5 characters"
    assert widget(document, "textEditorText")["value"] == {"alignment": "left", "orientation": "horizontal"}


def test_return_and_tab_in_both_editors(knui):
    document = gallery(knui,
                       {"type": "ab", "into": "tabEditorText"}, {"key": "Return"},
                       {"key": "Tab"}, {"type": "x"},
                       {"type": "cd", "into": "textEditorText"}, {"key": "Return"}, {"key": "Tab"})
    assert widget(document, "tabEditorValue")["value"] == "ab"
    assert widget(document, "tabEditorEnterCount")["value"] == 1
    assert widget(document, "afterEditorField")["text"] == "x"
    assert widget(document, "textEditorValue")["value"] == "cd\n\t"
    assert widget(document, "lineBreakCount")["value"] == 2


def test_context_menu_ends_with_the_interface_items(knui):
    document = gallery(knui, {"rightClick": "textEditorText"})
    menus = menu_texts(document)
    assert menus and menus[-1][-4:] == ["-", "User Interface", "Text Alignment", "Layout Orientation"]
    assert "Text Editing" not in menus[-1]


def test_alignment_choice_is_stored_and_starts_later_editors(knui):
    document = gallery(knui, {"rightClick": "textEditorText"},
                       {"click": {"text": "Text Alignment", "role": "menu"}},
                       {"click": {"text": "Center", "role": "menu"}},
                       {"click": "newEditorButton"})
    assert document["settings"] == {"textViewAlignment": "center"}
    assert widget(document, "textEditorText")["value"]["alignment"] == "center"
    assert widget(document, "tabEditorText")["value"]["alignment"] == "left"
    assert widget(document, "extraEditor1Text")["value"] == {"alignment": "center", "orientation": "horizontal"}


def test_vertical_orientation_names_the_alignments_top_and_bottom(knui):
    document = gallery(knui, {"rightClick": "textEditorText"},
                       {"click": {"text": "Layout Orientation", "role": "menu"}},
                       {"click": {"text": "Vertical", "role": "menu"}},
                       {"rightClick": "textEditorText"},
                       {"click": {"text": "Text Alignment", "role": "menu"}})
    assert document["settings"] == {"textViewLayoutOrientation": "vertical"}
    submenu = menu_texts(document)[-1]
    assert submenu[:4] == ["Top", "Center", "Bottom", "-"]
    assert submenu[4].endswith("choose the Text Alignment attribute.")


def test_dropped_file_inserts_nothing(knui, tmp_path):
    proof = tmp_path / "Sample.knproof"
    proof.write_text("{}")
    document = gallery(knui, {"drop": [str(proof)], "on": "textEditorText"})
    assert widget(document, "textEditorValue")["value"] == ""
    assert widget(document, "textEditorPlaceholder")["visible"] is True
