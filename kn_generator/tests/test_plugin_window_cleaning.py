"""The hint texts of empty inputs and the cleaning of edited values by their lexicon entry, for
design attributes and for proof settings."""
import pytest

from quillet import quillet as Q
from quillet.measurebox import Measurebox

D = Q.designAttributesLexicon
S = Q.settingsLexicon


def proof(layout="pt", typography="pt"):
    return {"settings": {"units": {"layout": layout, "typography": typography}}, "sections": [], "temp": {}}


def fontSizeLength(values):
    return Measurebox(values, "lengthFontSize")


SIXTEEN = fontSizeLength({"pt": 16, "in": 0.2, "mm": 5})


# Hint texts

@pytest.mark.parametrize("placeholder, lexicon, proofData, fallback, expected", [
    (None, {"default": 2}, proof(), "", ""),
    (12, {"default": 2}, proof(), "", ""),
    ("{default}", {"default": 2}, None, "none", "none"),
    ("1.2", {"default": 7}, proof(), "", "1.2"),
    ("liga, ss01", {}, proof(), "x", "liga, ss01"),
    ("{default}", D["columnQuantity"], proof(), "", "2"),
    ("{default}", {"default": 0}, proof(), "", "0"),
    ("{default}", {"default": 2.0}, proof(), "", "2.0"),
    ("{default}", {"default": "auto"}, proof(), "", "auto"),
    ("{default}", {"default": SIXTEEN}, proof(typography="pt"), "", "16"),
    ("{default}", {"default": SIXTEEN}, proof(typography="mm"), "", "5"),
    ("{default}", {"default": fontSizeLength({"pt": 0})}, proof(), "", ""),
    ("{default}", {"default": [fontSizeLength({"pt": 14}), fontSizeLength({"pt": 18})]}, proof(), "", "14, 18"),
    ("{default}", {"default": [12, 14.5]}, proof(), "", "12, 14.5"),
    # The example value wins over the default, and a token without its value gives the fallback.
    ("{placeholderValue}", {"placeholderValue": [10, 12], "default": []}, proof(), "", "10, 12"),
    ("{placeholderValue}", {"default": 4}, proof(), "fb", "fb"),
    ("{placeholderValue} or {default}", {"placeholderValue": 3, "default": 4}, proof(), "", "3 or {default}"),
    # Text around a token stays, every occurrence is replaced, other tokens stay untouched.
    ("about {default} {unitShorthand}", {"default": SIXTEEN}, proof(), "", "about 16 {unitShorthand}"),
    ("{default}/{default}", {"default": 3}, proof(), "", "3/3"),
    # An empty list has no text form as a hint.
    ("{default}", {"default": []}, proof(), "fb", "fb"),
])
def test_placeholder_text(placeholder, lexicon, proofData, fallback, expected):
    assert Q.determineDynamicPlaceholderText(placeholder, proofData=proofData, lexicon=lexicon, fallback=fallback) == expected


def test_placeholder_of_lexicon_entries_in_the_preferred_unit():
    # The column widths hint their example lengths in the layout unit the proof shows.
    assert Q.determineDynamicPlaceholderText(D["columnWidths"]["placeholder"], proofData=proof(layout="mm"),
                                             lexicon=D["columnWidths"]) == "64, 64"
    assert Q.determineDynamicPlaceholderText(D["yPosition"]["placeholder"], proofData=proof(layout="mm"),
                                             lexicon=D["yPosition"]) == "28"


def test_placeholder_lists_use_the_users_decimal_separator(useLocale):
    useLocale("de_DE.UTF-8")
    assert Q.determineDynamicPlaceholderText("{default}", proofData=proof(), lexicon={"default": [1.5, 2]}) == "1,5, 2"


# Cleaning of design attributes

def cleanDesign(name, raw, proofData=None, deliverAsList=False):
    return Q.cleanValueByLexiconEntry(raw, D[name], proofData or proof(), profile="design", deliverAsList=deliverAsList)


REFUSED = (False, None)


@pytest.mark.parametrize("name, raw, expected", [
    # "number": a unit typed by the user is dropped, not converted.
    ("yPosition", "12", (True, 12)),
    ("yPosition", "12 pt", (True, 12)),
    ("yPosition", "10 mm", (True, 10)),
    ("yPosition", "1,5", (True, 1.5)),
    ("yPosition", "1 234,5", (True, 1234.5)),
    ("yPosition", "-3", (True, -3)),
    ("yPosition", "", REFUSED),
    ("yPosition", "abc", REFUSED),
    ("yPosition", "-", REFUSED),
    ("yPosition", "3-4", REFUSED),
    ("yPosition", "1,234.5", REFUSED),
    # The exception value passes as it comes; only exactly as written.
    ("yPosition", "auto", (True, "auto")),
    ("yPosition", "Auto", REFUSED),
    # "integer" with bounds 1 and 20: halves to even, out of range clamped, never refused.
    ("columnQuantity", "2.5", (True, 2)),
    ("columnQuantity", "3.5", (True, 4)),
    ("columnQuantity", "7.2", (True, 7)),
    ("columnQuantity", "0", (True, 1)),
    ("columnQuantity", "25", (True, 20)),
    ("columnQuantity", "auto", (True, "auto")),
    ("lineHeight", "0", (True, 0.1)),
    ("gridColumnQuantity", 0, (True, 0)),
    # Lists of numbers.
    ("fontSizes", "10, 12 14,,16", (True, [10, 12, 14, 16])),
    ("fontSizes", "10, x, 12", (True, [10, 12])),
    ("fontSizes", "12, 14 18pt", (True, [12, 14, 18])),
    ("fontSizes", "0, 12", (True, [0.1, 12])),
    ("fontSizes", "", REFUSED),
    ("fontSizes", ", ".join(str(n) for n in range(1, 26)), (True, list(range(1, 21)))),
    ("columnGutters", "", (True, [])),
    ("trackingMultiple", "4, 4.6", (True, [4, 5])),
    ("trackingMultiple", "x", REFUSED),
    ("tracking", "4.6", (True, 5)),
    ("gridGutters", ("10", "4"), (True, [10, 4])),
    ("gridGutters", ("10", ""), (True, [10])),
    # Check boxes and option indexes.
    ("kerning", False, (True, False)),
    ("showGlyphName", 1, (True, True)),
    ("textAlign", 0, (True, "left")),
    ("textAlign", 2, (True, "right")),
    ("textAlign", 3, (True, "justified")),
    ("textAlign", 4, REFUSED),
    ("textAlign", -1, REFUSED),
    ("textAlign", "left", REFUSED),
    # No kind: stored as typed.
    ("imageFilePath", "  /tmp/a b.pdf ", (True, "  /tmp/a b.pdf ")),
    # A value no cleaner can read at all.
    ("fontSizes", 12, REFUSED),
    ("yPosition", [1, 2], REFUSED),
])
def test_design_cleaning(name, raw, expected):
    assert cleanDesign(name, raw) == expected


@pytest.mark.parametrize("raw, deliverAsList, expected", [
    ("liga, ss01 liga", True, (True, ["liga", "ss01"])),
    ("", True, (True, [""])),
    (["liga", "liga"], True, (True, ["liga"])),
])
def test_design_list_delivery(raw, deliverAsList, expected):
    assert cleanDesign("openType", raw, deliverAsList=deliverAsList) == expected


@pytest.mark.parametrize("typography, least", [("pt", 0.1), ("in", 0.01), ("mm", 0.1)])
def test_length_bounds_follow_the_shown_unit(typography, least):
    assert cleanDesign("fontSizes", "0, 12", proofData=proof(typography=typography)) == (True, [least, 12])
    assert cleanDesign("fontSize", "-4", proofData=proof(typography=typography)) == (True, least)


def test_duplicates_removed_and_the_controls_list_left_alone():
    entry = {"cleanDataCheck": "listOfNumbers", "removeDuplicates": True}
    raw = ["12", "10", "12"]
    assert Q.cleanValueByLexiconEntry(raw, entry, proof(), profile="design") == (True, [12, 10])
    assert raw == ["12", "10", "12"]


# Cleaning of proof settings

def cleanSetting(name, raw):
    return Q.cleanValueByLexiconEntry(raw, S[name], proof(), profile="settings")


@pytest.mark.parametrize("name, raw, expected", [
    ("exportedFilesFileName", "  Proof  ", (True, "Proof")),
    ("exportedFilesFileName", "   ", REFUSED),
    ("exportedFilesFileName", 12, REFUSED),
    ("labelsFontSize", "9,5", (True, 9.5)),
    ("labelsFontSize", "nine", REFUSED),
    ("headerShowDesigner", 0, (True, False)),
    ("unitsLayout", "mm", (True, "mm")),
    ("unitsLayout", "MM", REFUSED),
    ("unitsLayout", None, REFUSED),
    ("missingCharacterSubstitute", "?", (True, "?")),
])
def test_settings_cleaning(name, raw, expected):
    assert cleanSetting(name, raw) == expected


@pytest.mark.parametrize("entry, raw, expected", [
    ({"cleanDataCheck": "listOfStrings"}, "a, b  c", (True, ["a", "b", "c"])),
    ({"cleanDataCheck": "listOfStrings"}, ["a", 3], (True, ["a", "3"])),
    ({"cleanDataCheck": "listOfStrings", "minQuantity": 2}, "a", REFUSED),
    ({"cleanDataCheck": "listOfIntegers", "maxQuantity": 2.4}, "1 2 3", (True, [1, 2])),
    ({"cleanDataCheck": "stringThatMatchesAnOption"}, "mm", REFUSED),
    # The settings profile knows no exception value and no option index.
    ({"cleanDataCheck": "number", "cleanDataCheckException": "auto"}, "auto", REFUSED),
    ({"cleanDataCheck": "convertOptionIndexToName", "options": [{"codeName": "left"}]}, 0, (True, 0)),
])
def test_settings_kinds(entry, raw, expected):
    assert Q.cleanValueByLexiconEntry(raw, entry, proof(), profile="settings") == expected


def test_unknown_profile_is_an_error():
    with pytest.raises(ValueError):
        Q.cleanValueByLexiconEntry("1", D["fontSize"], proof(), profile="other")
