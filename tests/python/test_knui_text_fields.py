"""The gallery's text fields driven through knui: arrow-key steps, number lists, Return and the
values the fields write to their bindings."""
import pytest

from test_knui import gallery, knui, widget  # noqa: F401  (knui is a fixture)

FIGURE_SPACE = "\u2007"


def values(document, *names):
    return {name: widget(document, name)["value"] for name in names}


def test_fields_show_their_initial_values(knui):
    document = gallery(knui)
    assert values(document, "intFieldValue", "doubleFieldValue", "optionalIntFieldValue", "validatedIntFieldValue",
                  "bigIntFieldValue", "textFieldValue", "listFieldValue", "accessoryFieldValue") == {
        "intFieldValue": 5, "doubleFieldValue": 1.25, "optionalIntFieldValue": None, "validatedIntFieldValue": 4,
        "bigIntFieldValue": 0, "textFieldValue": "", "listFieldValue": FIGURE_SPACE.join(["10", "20", "30"]),
        "accessoryFieldValue": 120}
    assert widget(document, "intField")["text"] == "5"
    assert widget(document, "enterCount")["value"] == 0
    assert widget(document, "accessoryFieldLeadingAccessory")["text"] == "W"
    assert widget(document, "accessoryFieldTrailingAccessory")["text"] == "pt"


@pytest.mark.parametrize("steps, name, expected", [
    ([{"click": "intField"}, {"key": "Up"}, {"key": "Shift+Up"}], "intFieldValue", 16),
    ([{"click": "listField"}, {"key": "End"}, {"key": "Up"}], "listFieldValue", FIGURE_SPACE.join(["10", "20", "31"])),
    ([{"click": "intField"}, {"key": "Ctrl+Up"}], "intFieldValue", 100),
    ([{"click": "intField"}, {"key": "Meta+Up"}], "intFieldValue", 5),
    ([{"click": "doubleField"}, {"key": "Alt+Up"}], "doubleFieldValue", 1.35),
    ([{"click": "optionalIntField"}, {"key": "Down"}], "optionalIntFieldValue", None),
    ([{"type": "1", "into": "optionalIntField"}, {"key": "Tab"}], "optionalIntFieldValue", 3),
    ([{"click": "bigIntField"}, {"key": "Ctrl+A"}, {"type": "1e400"}, {"key": "Tab"}], "bigIntFieldValue",
     9223372036854775807),
    ([{"click": "validatedIntField"}, {"key": "Ctrl+A"}, {"type": "7"}, {"key": "Tab"}], "validatedIntFieldValue", 4),
    ([{"click": "listField"}, {"key": "Ctrl+A"}, {"type": "1  2"}, {"key": "Tab"}], "listFieldValue", FIGURE_SPACE.join(["1", "2"])),
])
def test_keys_step_and_type_into_the_bound_values(knui, steps, name, expected):
    document = gallery(knui, *steps)
    assert widget(document, name)["value"] == (pytest.approx(expected) if isinstance(expected, float) else expected)


def test_return_writes_the_text_and_runs_the_enter_action(knui):
    document = gallery(knui, {"type": "abc", "into": "textField"}, {"key": "Return"}, {"wait": 50})
    assert widget(document, "textFieldValue")["value"] == "abc"
    assert widget(document, "enterCount")["value"] == 1


def test_a_field_is_found_by_its_title(knui):
    document = gallery(knui, {"type": "Kerniva", "into": {"text": "Name", "role": "field"}})
    assert widget(document, "textFieldValue")["value"] == "Kerniva"
