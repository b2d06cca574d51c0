"""Measurebox: one length in every unit of its unit type."""
import math

import pytest

from quillet.measurebox import Measurebox, createSingleOrListOfMeasureboxs, listOfNumbersFromListOfMeasureboxs


def values(box):
    return {unit: box.getValueForUnit(unit) for unit in box.allUnitsExplicitlySetStatus}


@pytest.mark.parametrize(
    "given, unitType, status, expected, text",
    [
        (
            {"mm": 12.5},
            "lengthLayout",
            {"mm": True, "pt": False, "in": False},
            {"mm": 12.5, "pt": 35.43, "in": 0.49},
            "<MUValue lengthLayout 12.5mm (35.43pt 0.49in)>",
        ),
        (
            {"pt": 10, "mm": 5},
            "lengthFontSize",
            {"pt": True, "mm": True, "in": False, "qHa": False},
            {"pt": 10, "mm": 5, "in": 0.14, "qHa": 20},
            "<MUValue lengthFontSize 10pt 5mm (0.14in 20Q)>",
        ),
        (
            # Points come from the inches, the first of their candidates that was given.
            {"mm": 297, "in": 11},
            "lengthLayout",
            {"mm": True, "in": True, "pt": False},
            {"mm": 297, "in": 11, "pt": 792},
            "<MUValue lengthLayout 297mm 11in (792pt)>",
        ),
        (
            {"in": 0.2, "mm": 5},
            "lengthLayout",
            {"in": True, "mm": True, "pt": False},
            {"in": 0.2, "mm": 5, "pt": 14.4},
            "<MUValue lengthLayout 0.2in 5mm (14.4pt)>",
        ),
        (
            {"pt": 1, "mm": 2, "in": 3},
            "lengthLayout",
            {"pt": True, "mm": True, "in": True},
            {"pt": 1, "mm": 2, "in": 3},
            "<MUValue lengthLayout 1pt 2mm 3in>",
        ),
        (
            {"pt": 72},
            "lengthTypography",
            {"pt": True, "mm": False, "in": False, "qHa": False},
            {"pt": 72, "mm": 25.4, "in": 1, "qHa": 101.6},
            "<MUValue lengthTypography 72pt (25.4mm 1in 101.6Q)>",
        ),
        (
            {"pt": 72.0},
            "lengthLayout",
            {"pt": True, "mm": False, "in": False},
            {"pt": 72.0, "mm": 25.4, "in": 1},
            "<MUValue lengthLayout 72.0pt (25.4mm 1in)>",
        ),
    ],
)
def testConstructionInfersTheOtherUnits(given, unitType, status, expected, text):
    box = Measurebox(values=given, unitType=unitType)
    assert box.unitType == unitType
    assert list(box.allUnitsExplicitlySetStatus.items()) == list(status.items())
    assert values(box) == expected
    assert all(type(box.getValueForUnit(u)) is type(v) for u, v in given.items())
    assert str(box) == text


@pytest.mark.parametrize(
    "given, unitType, message, text",
    [
        ({"qHa": 4}, "lengthTypographyX", "qHa is not a lengthTypographyX", "<MUValue lengthTypographyX >"),
        ({"px": 4}, "lengthLayout", "px is not a valid unit.", "<MUValue lengthLayout >"),
        ({"pt": "12"}, "lengthLayout", "12 is not a number.", "<MUValue lengthLayout >"),
        ({"pt": True}, "lengthLayout", "True is not a number.", "<MUValue lengthLayout >"),
        ({"pt": None}, "lengthFontSize", "None is not a number.", "<MUValue lengthFontSize >"),
        ({"pt": 1, "px": 2}, "lengthLayout", "px is not a valid unit.", "<MUValue lengthLayout >"),
        ({"pt": 1}, None, "pt is not a None", "<MUValue (invalid)>"),
        ({"pt": 1}, "", "pt is not a ", "<MUValue (invalid)>"),
    ],
)
def testConstructionRefusesBadEntries(capsys, given, unitType, message, text):
    box = Measurebox(values=given, unitType=unitType)
    assert capsys.readouterr().out == "Error when setting up a M.U. value: " + message + "\n"
    assert box.allUnitsExplicitlySetStatus == {}
    assert [box.getValueForUnit(u) for u in ("pt", "in", "mm", "qHa")] == [None] * 4
    assert str(box) == text


def testConstructionErrorsThatReachTheCaller():
    with pytest.raises(IndexError):
        Measurebox(values={}, unitType="lengthLayout")
    with pytest.raises(KeyError):
        Measurebox(values={}, unitType="lengthPaper")
    for bad in (None, [("pt", 1)]):
        with pytest.raises(AttributeError):
            Measurebox(values=bad, unitType="lengthLayout")


def testSetValueForUnit(capsys):
    box = Measurebox({"mm": 12.5}, "lengthLayout")
    box.setValueForUnit("mm", 10)
    assert values(box) == {"mm": 10, "pt": 35.43, "in": 0.49}
    box.setValueForUnit(unit="pt", value=30)
    assert box.allUnitsExplicitlySetStatus == {"mm": True, "pt": True, "in": False}
    box.inferOtherUnits()
    assert box.getValueForUnit("in") == 0.42  # now from points, the similar unit of inches
    assert str(box) == "<MUValue lengthLayout 10mm 30pt (0.42in)>"
    assert capsys.readouterr().out == ""

    box.setValueForUnit("px", 3)
    fontBox = Measurebox({"pt": 10}, "lengthFontSize")
    fontBox.setValueForUnit("cm", 3)
    assert capsys.readouterr().out == (
        "Error when setting a M.U. value: px is not a lengthLayout\n"
        "Error when setting a M.U. value: cm is not a lengthFontSize\n"
    )
    assert "px" not in box.allUnitsExplicitlySetStatus


def testGetValueForUnit():
    box = Measurebox({"pt": 10}, "lengthFontSize")
    assert box.getValueForUnit("cm") is None
    assert box.getValueForUnit("unitType") is None
    with pytest.raises(TypeError):
        box.getValueForUnit(None)


def testInferenceFromAUnitWithoutValue(capsys):
    box = Measurebox({"pt": 10}, "lengthLayout")
    box.setValueForUnit("pt", None)
    box.inferOtherUnits()
    out = capsys.readouterr().out
    message = "Error when inferring M.U. values. Tried to convert from pt but there is no attribute for that unit.\n"
    assert out == 2 * (message + " <MUValue lengthLayout Nonept (3.53mm 0.14in)>\n")
    assert box.getValueForUnit("in") == 0.14


# Q/Ha measures type, not pages: a layout length neither takes it nor answers in it.
def testLayoutLengthsRefuseQHa(capsys):
    box = Measurebox(values={"qHa": 50}, unitType="lengthLayout")
    assert capsys.readouterr().out == "Error when setting up a M.U. value: qHa is not a lengthLayout\n"
    assert box.allUnitsExplicitlySetStatus == {}
    margin = Measurebox(values={"mm": 12.5}, unitType="lengthLayout")
    assert margin.getValueForUnit("qHa") is None
    margin.setValueForUnit("qHa", 50)
    assert capsys.readouterr().out == "Error when setting a M.U. value: qHa is not a lengthLayout\n"
    assert margin.getValueForUnit("qHa") is None
    assert Measurebox(values={"mm": 12.5}, unitType="lengthFontSize").getValueForUnit("qHa") == 50


def testCreateSingleOrListOfMeasureboxs(capsys):
    single = createSingleOrListOfMeasureboxs(valuesList=12, unit="pt", unitType="lengthFontSize")
    assert isinstance(single, Measurebox) and single.getValueForUnit("mm") == 4.23
    pair = createSingleOrListOfMeasureboxs([12, 14.5], "pt", "lengthFontSize")
    assert [type(b) for b in pair] == [Measurebox, Measurebox]
    assert listOfNumbersFromListOfMeasureboxs(pair, "pt") == [12, 14.5]
    fromTuple = createSingleOrListOfMeasureboxs((12,), "mm", "lengthLayout")
    assert type(fromTuple) is list and fromTuple[0].getValueForUnit("mm") == 12

    measurebox = Measurebox({"pt": 1}, "lengthLayout")
    for passing in ([], (), None, "12", True, measurebox, [measurebox, 3], ["12", 14], {"pt": 1}):
        assert createSingleOrListOfMeasureboxs(passing, "pt", "lengthLayout") is passing

    # Only the first element's kind is tested: a later text gives an incomplete Measurebox.
    mixed = createSingleOrListOfMeasureboxs([12, "14"], "pt", "lengthLayout")
    assert capsys.readouterr().out == "Error when setting up a M.U. value: 14 is not a number.\n"
    assert listOfNumbersFromListOfMeasureboxs(mixed, "pt") == [12, None]


def testListOfNumbersFromListOfMeasureboxs():
    assert listOfNumbersFromListOfMeasureboxs([], "pt") == []
    boxes = (Measurebox({"pt": 10}, "lengthFontSize"), Measurebox({"px": 1}, "lengthFontSize"))
    assert listOfNumbersFromListOfMeasureboxs(boxes, "qHa") == [14.11, None]
    with pytest.raises(AttributeError):
        listOfNumbersFromListOfMeasureboxs([1], "pt")
    with pytest.raises(TypeError):
        listOfNumbersFromListOfMeasureboxs(None, "pt")


def testLengthsThatAreNotFiniteAreRefusedAsNoNumber(capsys):
    for value in (10 ** 400, math.inf, math.nan, -math.inf):
        box = Measurebox({"pt": value}, "lengthLayout")
        assert box.getValueForUnit("pt") is None
        assert capsys.readouterr().out == "Error when setting up a M.U. value: %s is not a number.\n" % value
