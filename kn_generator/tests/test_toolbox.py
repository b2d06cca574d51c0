"""General helpers."""
import io
import math

import pytest

from quillet.toolbox import (
    compacted,
    convertEmUnitsToPoints,
    fallbackIfNone,
    formatNumber,
    getElementSafely,
    parseInt,
    printSafely,
    sortBasedOnAnotherList,
    wholeNumberIfPossible,
)


def testPrintSafelyPassesEverythingToPrintAndSwallowsFailures(capsys):
    assert printSafely("a", 1, None) is None
    printSafely("x", "y", sep="-", end="!\n")
    assert capsys.readouterr().out == "a 1 None\nx-y!\n"
    stream = io.StringIO()
    printSafely("to", "stream", file=stream, flush=True)
    assert stream.getvalue() == "to stream\n"

    class Broken:
        def __str__(self):
            raise RuntimeError("no text")

    closed = io.StringIO()
    closed.close()
    assert printSafely(Broken()) is None
    assert printSafely("x", file=closed) is None
    assert printSafely("x", nonsense=1) is None


@pytest.mark.parametrize(
    "value, expected",
    [
        ("12", 12),
        (" 7 ", 7),
        ("-3", -3),
        ("+4", 4),
        ("1_000", 1000),
        ("\u0661\u0662", 12),
        (12.9, 12),
        (-12.7, -12),
        (True, 1),
        ("12.5", None),
        ("12a", None),
        ("", None),
        (None, None),
        ([1], None),
    ],
)
def testParseInt(value, expected):
    assert parseInt(value) == expected


def testParseIntOfInfinityRaises():
    with pytest.raises(OverflowError):
        parseInt(value=math.inf)


def testCompacted():
    given = [1, None, 2, None, 0, False]
    assert compacted(given) == [1, 2, 0, False]
    empty = []
    assert compacted(listWithNoneElements=empty) == [] and compacted(empty) is not empty
    with pytest.raises(TypeError):
        compacted(None)


@pytest.mark.parametrize(
    "number, dot, comma",
    [
        (2.5, "2.5", "2,5"),
        (12, "12", "12"),
        (12.0, "12.0", "12,0"),
        (-0.75, "-0.75", "-0,75"),
        (1e-05, "1e-05", "1e-05"),
        (1.5e16, "1.5e+16", "1,5e+16"),
        (1234567.25, "1234567.25", "1234567,25"),
        (math.inf, "inf", "inf"),
        ("1.5 mm", "1.5 mm", "1,5 mm"),
    ],
)
def testFormatNumberUsesTheCurrentDecimalSeparator(useLocale, number, dot, comma):
    assert formatNumber(number) == dot
    useLocale("de_DE.UTF-8")
    assert formatNumber(number=number) == comma


def testFormatNumberAsksTheLocaleOnEveryCall(useLocale):
    useLocale("de_DE")
    assert formatNumber(wholeNumberIfPossible(2.50001)) == "2,5"
    useLocale("en_US")
    assert formatNumber(2.5) == "2.5"


@pytest.mark.parametrize(
    "value, precision, expected",
    [
        (12.0004, 3, 12),
        (11.9996, 3, 12),
        (-11.9996, 3, -12),
        (2.34567, 3, 2.346),
        (2.5, 3, 2.5),
        (7, 3, 7),
        (12.0, 3, 12),
        (2.675, 2, 2.67),  # rounded from its binary value
        (0.125, 2, 0.12),  # an exact half goes to the even digit
        (35.43307, 2, 35.43),
        (1.996, 2, 2),
    ],
)
def testWholeNumberIfPossible(value, precision, expected):
    result = wholeNumberIfPossible(value, precision=precision)
    assert result == expected and type(result) is type(expected)


@pytest.mark.parametrize("value", ["12.5", None, math.inf, [1.0]])
def testWholeNumberIfPossibleGivesBackWhatItCannotRound(value):
    assert wholeNumberIfPossible(val=value) is value
    assert math.isnan(wholeNumberIfPossible(math.nan))


def testConvertEmUnitsToPoints():
    assert convertEmUnitsToPoints(500, 12, 1000) == 6.0
    assert type(convertEmUnitsToPoints(emUnitVal=2048, ptSize=10, upm=2048)) is float
    with pytest.raises(ZeroDivisionError):
        convertEmUnitsToPoints(1, 12, 0)


@pytest.mark.parametrize(
    "source, reference, alphabetical, expected",
    [
        (["c", "a", "x", "b"], ["a", "b", "c"], True, ["a", "b", "c", "x"]),
        (["z", "a", "y"], ["a"], True, ["a", "y", "z"]),
        (["z", "a", "y"], ["a"], False, ["a", "z", "y"]),
        (("b", "B", "a"), ("a",), True, ["a", "B", "b"]),
        ({"q"}, ["q"], True, ["q"]),
        (["b", "a", "b"], ["b", "a"], True, ["b", "b", "a"]),
        ([3, 1, "x"], [1, 3, "x"], True, [1, 3, "x"]),
        ([], ["a"], True, []),
    ],
)
def testSortBasedOnAnotherList(source, reference, alphabetical, expected):
    assert sortBasedOnAnotherList(source, reference, remainderInAlphabeticalOrder=alphabetical) == expected


def testSortBasedOnAnotherListFailures(capsys):
    source = {"a": 1}
    assert sortBasedOnAnotherList(source, ["a"]) is source
    assert capsys.readouterr().out == "Could not sort the collections (Types: <class 'dict'> <class 'list'> )\n"
    strings = ["a", "b"]
    assert sortBasedOnAnotherList(strings, "ab") is strings
    assert capsys.readouterr().out == "Could not sort the collections (Types: <class 'list'> <class 'str'> )\n"
    mixed = ["x", 1]
    assert sortBasedOnAnotherList(sourceCollection=mixed, referenceOrder=[]) is mixed
    assert capsys.readouterr().out == "Could not sort the collections.\n"
    assert sortBasedOnAnotherList(mixed, [], False) == ["x", 1]


@pytest.mark.parametrize(
    "value, fallback, expected",
    [(0, 5, 0), (False, 5, False), ("", 5, ""), (None, 5, 5), ([], None, [])],
)
def testFallbackIfNone(value, fallback, expected):
    assert fallbackIfNone(value, fallback) == expected


@pytest.mark.parametrize(
    "items, index, expected",
    [
        (["a", "b", "c"], 1, "b"),
        (["a", "b", "c"], 3, "fb"),
        (["a", "b", "c"], -1, "fb"),
        (["a", None, "c"], 1, "fb"),
        (["a", "b"], True, "b"),
        (["a", "b"], 1.0, "fb"),
        (("a", "b"), 0, "fb"),
        ("ab", 0, "fb"),
        ([0, False], 0, 0),
    ],
)
def testGetElementSafely(items, index, expected):
    assert getElementSafely(items, index, fallback="fb") == expected


def testGetElementSafelyDefaultFallback():
    assert getElementSafely(someList=[], index=0) is None
