"""Length units: the tables, unit names and the conversions."""
import pytest

from quillet import units
from quillet.units import (
    convertLength,
    convertLengthSingleOrList,
    defaultUnitsAndMeasurements,
    getPreferredLocalUnits,
    getUnitCodeNameFromNiceName,
    getUnitContextualShorthand,
    getUnitNiceNameFromCodeName,
    lengthUnitsLexicon,
    typographyLengthUnits,
    unitNiceNamesFromCodeNames,
    validateUnitIsType,
    validateUnitName,
)


def testTables():
    assert list(lengthUnitsLexicon) == ["pt", "in", "mm", "qHa"]
    assert [type(lengthUnitsLexicon[u]["inPoints"]) for u in ("pt", "in")] == [int, int]
    assert lengthUnitsLexicon["qHa"]["inPoints"] * 4 == lengthUnitsLexicon["mm"]["inPoints"]
    assert units.unitNamesByUnitType["lengthLayout"] is units.layoutLengthUnits
    assert units.unitNamesByUnitType["lengthFontSize"] is units.unitNamesByUnitType["lengthTypography"] is typographyLengthUnits
    assert units.settingNamesByUnitType == {
        "lengthLayout": "unitsLayout",
        "lengthFontSize": "unitsTypography",
        "lengthTypography": "unitsTypography",
    }
    assert list(defaultUnitsAndMeasurements.items()) == [("layout", "mm"), ("typography", "pt")]
    # No spelling names two units.
    spellings = [s for code, unit in lengthUnitsLexicon.items() for s in set(units._unitSpellings(code, unit))]
    assert len(spellings) == len(set(spellings))


@pytest.mark.parametrize(
    "typed, code",
    [
        ("  POINTS  ", "pt"),
        ("pt", "pt"),
        ("INCH", "in"),
        ("Inches", "in"),
        ("milimetre", "mm"),
        ("Millimeters", "mm"),
        ("\tmm\n", "mm"),
        ("Q", "qHa"),
        ("h", "qHa"),
        ("QUARTERS", "qHa"),
        ("qha", "qHa"),
        ("QHA", "qHa"),
        ("q ha", "qHa"),
        ("Q / Ha (0.25mm)", "qHa"),
        ("millimetres", None),
        ("q  ha", None),
        ("", None),
        ("pts", None),
        (12, None),
        (None, None),
        (b"pt", None),
    ],
)
def testValidateUnitName(typed, code):
    assert validateUnitName(typed) == code


def testNiceNames(capsys):
    assert unitNiceNamesFromCodeNames(typographyLengthUnits) == ["Points", "Millimeters", "Inches", "Q / Ha (0.25mm)"]
    assert unitNiceNamesFromCodeNames(()) == []
    assert getUnitCodeNameFromNiceName("Millimeters") == "mm"
    assert capsys.readouterr().out == ""
    assert getUnitCodeNameFromNiceName("millimeters") is None
    assert capsys.readouterr().out == "Could not find a unit by the name millimeters\n"
    for call in (lambda: getUnitNiceNameFromCodeName("qha"), lambda: unitNiceNamesFromCodeNames(["pt", "px"])):
        with pytest.raises(KeyError):
            call()


@pytest.mark.parametrize(
    "code, unitType, label",
    [
        ("qHa", "lengthFontSize", "Q"),
        ("qHa", "lengthLayout", "Q"),
        ("qHa", "lengthTypography", "Q"),
        ("mm", "lengthFontSize", "mm"),
        ("pt", "lengthLayout", "pt"),
        ("in", "noSuchType", "in"),
    ],
)
def testContextualShorthand(code, unitType, label):
    assert getUnitContextualShorthand(code, unitType) == label


def testContextualShorthandOfUnknownCode():
    with pytest.raises(KeyError):
        getUnitContextualShorthand(codeName="Q", contextUnitType="lengthFontSize")


@pytest.mark.parametrize(
    "code, unitType, answer",
    [
        ("qHa", "lengthLayout", False),
        ("qHa", "lengthFontSize", True),
        ("qHa", "lengthTypography", True),
        ("qha", "lengthFontSize", False),
        ("mm", "lengthLayout", True),
        ("pt", "lengthPaper", None),
        ("pt", None, None),
        ("pt", ["lengthLayout"], None),
    ],
)
def testValidateUnitIsType(code, unitType, answer):
    assert validateUnitIsType(unitCodeName=code, unitType=unitType) is answer


@pytest.mark.parametrize(
    "value, source, target, asInteger, expected",
    [
        (1, "in", "pt", False, 72),
        (72, "pt", "in", False, 1),
        (10, "mm", "pt", False, 28.35),
        (1, "in", "mm", False, 25.4),
        (12.5, "mm", "pt", False, 35.43),
        (20, "qHa", "pt", False, 14.17),
        (4, "qHa", "mm", False, 1),
        (1, "mm", "qHa", False, 4),
        (14.17, "pt", "qHa", False, 20),
        (10, "pt", "mm", False, 3.53),
        (3.53, "mm", "pt", False, 10.01),
        (7, "pt", "pt", False, 7),
        (7.456, "pt", "pt", False, 7.46),
        (8.5, "in", "pt", False, 612),
        (10, "mm", "pt", True, 28),
        (100, "mm", "in", True, 4),
        (297, "mm", "pt", True, 842),
        (210, "mm", "pt", True, 595),
        (2.5, "pt", "pt", True, 2),
        (3.5, "pt", "pt", True, 4),
        (1188, "qHa", "pt", True, 842),
        (842, "pt", "qHa", True, 1188),
        (10, "mm", "pt", 1, 28),
    ],
)
def testConvertLength(value, source, target, asInteger, expected):
    result = convertLength(sourceValue=value, sourceUnit=source, targetUnit=target, asInteger=asInteger)
    assert result == expected
    assert type(result) is type(expected)


def testConvertLengthKeepsPositionalCallsAndRefusesUnknownUnits():
    assert convertLength(2, "in", "pt") == 144
    for source, target in (("PT", "pt"), ("pt", "Mm"), ("px", "pt"), ("pt", "cm")):
        with pytest.raises(KeyError):
            convertLength(1, source, target)


@pytest.mark.parametrize(
    "value, source, expected",
    [
        ([210, 297], "mm", [595, 842]),
        ([8.5, 11], "in", [612, 792]),
        ([840, 1188], "qHa", [595, 842]),
        (297, "mm", 842),
        ([], "mm", []),
    ],
)
def testConvertLengthSingleOrListConverts(value, source, expected):
    result = convertLengthSingleOrList(sourceValue=value, sourceUnit=source, targetUnit="pt", asInteger=True)
    assert result == expected
    if isinstance(value, list):
        assert result is not value


@pytest.mark.parametrize("value", [(210, 297), True, None, "auto", {"a": 1}])
def testConvertLengthSingleOrListPassesOtherValues(value):
    assert convertLengthSingleOrList(sourceValue=value, sourceUnit="mm", targetUnit="pt") is value


def testConvertLengthSingleOrListLeavesTheGivenListAlone():
    widths = [5, 10]
    assert convertLengthSingleOrList(widths, "mm", "pt") == [14.17, 28.35]
    assert widths == [5, 10]
    with pytest.raises(KeyError):
        convertLengthSingleOrList([1], "mm", "px")


@pytest.mark.parametrize(
    "locale, expected",
    [
        ("C.UTF-8", {"layout": "mm", "typography": "pt", "pageSizePreset": "A4"}),
        ("de_DE.UTF-8", {"layout": "mm", "typography": "pt", "pageSizePreset": "A4"}),
        ("en_US.UTF-8", {"layout": "in", "typography": "pt", "pageSizePreset": "Letter"}),
        ("ja_JP.UTF-8", {"layout": "mm", "typography": "qHa", "pageSizePreset": "A4"}),
    ],
)
def testPreferredLocalUnits(useLocale, locale, expected):
    useLocale(locale)
    preferred = getPreferredLocalUnits()
    assert list(preferred.items()) == list(expected.items())
    assert defaultUnitsAndMeasurements == {"layout": "mm", "typography": "pt"}


def testPreferredLocalUnitsWhenTheLocaleCannotBeRead(monkeypatch, capsys):
    class Unreadable:
        @classmethod
        def currentLocale(cls):
            raise RuntimeError("no locale here")

    monkeypatch.setattr(units, "NSLocale", Unreadable)
    first = getPreferredLocalUnits()
    assert capsys.readouterr().out == (
        "Could not guess the preferred units and measurements for this region. Falling back to defaults.\n"
        " no locale here\n"
    )
    second = getPreferredLocalUnits()
    assert first == second == {"layout": "mm", "typography": "pt"}
    assert first is not second and first is not defaultUnitsAndMeasurements
