"""The gallery's "Colours and boxes" section through knui: colours from hexadecimal text, the box
whose corners and look are chosen, padding, notices, form labels, spinners and the pop effect."""

import pytest

from conftest import knuiEnvironment, knuiRun, knuiWidget


@pytest.fixture
def gallery(tmp_path):
    """Plays steps on the gallery through knui in a home of its own; returns the output document."""
    env = knuiEnvironment(tmp_path)

    def run(*steps):
        return knuiRun(env, tmp_path, {"open": "gallery", "size": [1000, 1400], "steps": list(steps)})

    return run


widget = knuiWidget


def size(entry):
    return entry["geometry"][2:]


@pytest.mark.parametrize("text, rgb, black", [
    ("#F2F2F2", [242, 242, 242], True),
    ("F2F2F2", [242, 242, 242], True),
    ("#0A84FF", [10, 132, 255], False),
    ("#FFF", None, None),
    ("zz102030", [16, 32, 48], False),
    ("#10203040", [16, 32, 48], False),
])
def test_hexadecimal_colours(gallery, text, rgb, black):
    document = gallery({"type": text, "into": "hexField"})
    assert widget(document, "hexValue")["value"] == {"rgb": rgb, "prefersBlackText": black}


@pytest.mark.parametrize("steps, uniform, radii", [
    ([], "rounded", [5, 5, 5, 5]),
    ([("cornerTopTrailing", "tight")], "rounded", [5, 5, 2.5, 5]),
    ([(name, "tight") for name in ("cornerTopLeading", "cornerBottomLeading", "cornerTopTrailing",
                                   "cornerBottomTrailing")], "tight", [2.5, 2.5, 2.5, 2.5]),
    ([("cornerTopLeading", "capsule"), ("cornerBottomLeading", "capsule")], "capsule", [15, 15, 5, 5]),
    ([("cornerTopTrailing", "tight"), ("boxStylePicker", "standardSystem")], "rounded", [5, 5, 5, 5]),
    ([("cornerBottomTrailing", "capsule"), ("boxStylePicker", "glass")], "capsule", [5, 5, 5, 15]),
])
def test_corner_presets(gallery, steps, uniform, radii):
    document = gallery(*[{"select": name, "item": item} for name, item in steps])
    assert widget(document, "cornerValue")["value"] == {"uniform": uniform, "radii": radii}
    assert size(widget(document, "cornerBox")) == [80, 30]
    assert widget(document, "cornerTopLeading")["value"]["items"][0]["text"] == "unset"


def test_padding_notices_form_labels_and_spinners(gallery):
    document = gallery()
    assert size(widget(document, "boxDefault")) == [60, 40]
    assert size(widget(document, "boxZero")) == [40, 20]
    outer, inner = widget(document, "boxDefault")["geometry"], widget(document, "boxDefaultContent")["geometry"]
    assert [inner[0] - outer[0], inner[1] - outer[1]] == [10, 10]

    regular = widget(document, "noticeRegular")["value"]
    assert regular["padding"] == [6, 4] and regular["cornerRadius"] == 6 and regular["fontSize"] is None
    small = widget(document, "noticeSmall")["value"]
    assert small["controlSize"] == "small" and small["padding"] == [6, 3] and small["fontSize"] == 10
    custom = widget(document, "noticeCustom")
    assert custom["value"]["spacing"] == 8 and custom["value"]["trailingPadding"] == 3
    fix = widget(document, "noticeCustomFix")
    assert fix["text"] == "Fix" and fix["role"] == "button"
    assert custom["geometry"][0] + custom["geometry"][2] - (fix["geometry"][0] + fix["geometry"][2]) == 3
    assert widget(document, "noticeButtonFind")["text"] == "Find"
    label = widget(document, "noticeRegularLabel")
    assert label["text"] == "File not found"
    # Red without a background colour: the text in "redText".
    assert regular["textColor"] == "#c8241c"

    assert widget(document, "formLabelDefault")["text"] == "Size:"
    assert size(widget(document, "formLabelDefault"))[0] == 72
    assert size(widget(document, "formLabelWide"))[0] == 86
    assert size(widget(document, "formLabelLong"))[0] == 72
    assert size(widget(document, "formLabelVeryLong"))[0] == 72
    assert size(widget(document, "formLabelLong"))[1] > size(widget(document, "formLabelDefault"))[1]

    assert [size(widget(document, name)) for name in ("spinnerMini", "spinnerSmall", "spinnerRegular",
                                                       "spinnerLarge")] == [[12, 12], [14, 14], [16, 16], [18, 18]]


def test_mini_size_and_dark_scheme(gallery):
    document = gallery({"select": "controlSizePicker", "item": "Mini"}, {"check": "colorsDarkScheme", "on": True})
    regular = widget(document, "noticeRegular")["value"]
    assert regular["controlSize"] == "mini" and regular["padding"] == [4, 2] and regular["fontSize"] == 10
    assert widget(document, "noticeSmall")["value"]["controlSize"] == "small"
    assert regular["textColor"] == "#ff6b61"  # "redText" in the dark scheme
    accent = widget(document, "accentSample")["value"]
    assert accent["useBlackTextWhenOpaque"] is False
    assert size(widget(document, "formLabelDefault"))[0] == 72


def test_pop(gallery):
    document = gallery({"click": "popButton"}, {"click": "popButton"})
    assert widget(document, "popValue")["value"] == {"count": 2, "scale": 1}
    assert widget(document, "popTarget")["visible"] is True
