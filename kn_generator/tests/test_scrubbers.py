"""Value cleaning of typed values."""
import math

import pytest

from quillet.scrubbers import (
    cleanFloat,
    cleanInteger,
    cleanListOfFloats,
    cleanListOfIntegers,
    cleanListOfNumbers,
    cleanListOfStrings,
    cleanNameValue,
    listOfNumbersWithinMinMax,
    listQuantityIsAtLeast,
    maxListQuantity,
    numberWithinMinMax,
    removeDuplicateItems,
)
from quillet.scrubbers import cleanNumber


def same(result, expected):
    return result == expected and type(result) is type(expected)


@pytest.mark.parametrize(
    "typed, expected",
    [
        ("12,5", 12.5),
        ("1,2,5", 1.25),
        ("1,250", 1.25),
        ("1.250,5", None),
        ("12 pt", 12),
        ("-3.5 mm", -3.5),
        ("007", 7),
        (".5", 0.5),
        ("5.", 5.0),
        ("+5", 5),
        ("2e3", 23),
        ("1-2", None),
        ("1.2.3", None),
        ("-", None),
        (".", None),
        ("abc", None),
        ("", None),
        ("\u2212" + "4", 4),  # the typographic minus goes with the other non-digits
        ("\u0661\u0662", None),  # digits of other scripts are removed
        (12, 12),
        (12.75, 12.75),
        (True, 1.0),
        (False, 0.0),
        (None, None),
        ([1], None),
        ({"a": 1}, None),
    ],
)
def testCleanNumber(typed, expected):
    assert same(cleanNumber(typed), expected)


def testCleanNumberReturnsNumbersThemselvesAndReadsOtherNumberKinds():
    big = 10**30
    assert cleanNumber(big) is big
    assert same(cleanNumber(val=__import__("fractions").Fraction(1, 4)), 0.25)


@pytest.mark.parametrize(
    "typed, integer, decimal",
    [
        ("2.5", 2, 2.5),
        ("3.5", 4, 3.5),
        ("-2.5", -2, -2.5),
        ("12", 12, 12.0),
        ("12,7 mm", 13, 12.7),
        (True, 1, 1.0),
        ("x", None, None),
        (None, None, None),
        (math.inf, None, None),
        (math.nan, None, None),
        (-math.inf, None, None),
        (1e308 * 10, None, None),
    ],
)
def testCleanIntegerAndFloat(typed, integer, decimal):
    assert same(cleanInteger(typed), integer)
    result = cleanFloat(val=typed)
    assert same(result, decimal) or (decimal is None and result is not None and math.isnan(result))


@pytest.mark.parametrize(
    "typed, words",
    [
        ("", [""]),
        (" \t\n ", [""]),
        ("a, b  c", ["a", "b", "c"]),
        ("a,b\u2003c\u00a0d", ["a", "b", "c", "d"]),
        ([12, "x", 14.5, 12.0], ["12", "x", "14.5", "12.0"]),
        (("a", "b"), ("a", "b")),
    ],
)
def testCleanListOfStrings(typed, words):
    assert cleanListOfStrings(typed) == words


def testCleanListOfStringsChangesAGivenListInPlace():
    given = [12, "x"]
    assert cleanListOfStrings(val=given) is given
    assert given == ["12", "x"]
    for bad in (None, 12, ("a", 1)):
        with pytest.raises(TypeError):
            cleanListOfStrings(bad)


@pytest.mark.parametrize(
    "typed, numbers, integers, decimals",
    [
        ("12,5", [12, 5], [12, 5], [12.0, 5.0]),
        ("12, 14.5 16pt", [12, 14.5, 16], [12, 14, 16], [12.0, 14.5, 16.0]),
        ("", [], [], []),
        ("x 3 - 4.5.6", [3], [3], [3.0]),
        ([10, "2.5", None], [10, 2.5], [10, 2], [10.0, 2.5]),
    ],
)
def testCleanListsOfNumbers(typed, numbers, integers, decimals):
    copy = lambda: list(typed) if isinstance(typed, list) else typed  # noqa: E731
    for result, expected in (
        (cleanListOfNumbers(copy()), numbers),
        (cleanListOfIntegers(copy()), integers),
        (cleanListOfFloats(copy()), decimals),
    ):
        assert result == expected
        assert [type(r) for r in result] == [type(e) for e in expected]


def testCleanListOfNumbersFlagsCountOnlyWhenEqualToTrue():
    assert cleanListOfNumbers("2.5", mustBeIntegers=1) == [2]
    assert cleanListOfNumbers("2.5", mustBeIntegers=2, mustBeFloats="yes") == [2.5]
    assert cleanListOfNumbers("2", mustBeFloats=True) == [2.0]


def testCleanNameValue():
    assert cleanNameValue("  My  Proof \n") == "My  Proof"
    assert cleanNameValue(rawString="") == ""
    for bad in (None, 12, b" x "):
        with pytest.raises(TypeError):
            cleanNameValue(bad)


@pytest.mark.parametrize(
    "number, minValue, maxValue, expected",
    [
        (5, None, None, 5),
        ("x", None, None, "x"),
        (5, 1, 10, 5),
        (0, 1, 10, 1),
        (11, 1, 10, 10),
        (5, 5.0, None, 5.0),
        (10, None, 10, 10),
        (7, 10, 8, 8),
        ("7", 1, None, None),
        (None, 0, None, None),
    ],
)
def testNumberWithinMinMax(number, minValue, maxValue, expected):
    assert same(numberWithinMinMax(number=number, minValue=minValue, maxValue=maxValue), expected)


def testListOfNumbersWithinMinMax():
    given = [1, "x", 20]
    assert listOfNumbersWithinMinMax(given) is given
    assert listOfNumbersWithinMinMax(given, minValue=2, maxValue=10) == [2, 10]
    assert listOfNumbersWithinMinMax(numbersList=[], maxValue=3) == []
    with pytest.raises(TypeError):
        listOfNumbersWithinMinMax(None, minValue=1)


def testMaxListQuantity():
    three = [1, 2, 3]
    assert maxListQuantity(three, 2) == [1, 2]
    assert maxListQuantity(three, 3) is three
    assert maxListQuantity(three, "3") is three
    assert maxListQuantity(three, "2,4") == [1, 2]
    assert maxListQuantity(three, -1) == []
    assert maxListQuantity("abcdef", maxQuantity=3) == "abc"
    assert maxListQuantity((1, 2, 3), 1) == (1,)
    with pytest.raises(TypeError):
        maxListQuantity(three, "many")


@pytest.mark.parametrize(
    "items, quantity, expected",
    [
        ([1, 2], None, True),
        ([1, 2], "abc", None),
        ("abc", 3, True),
        ("ab", 3, False),
        ([], -2, True),
        ([1], "2", False),
    ],
)
def testListQuantityIsAtLeast(items, quantity, expected):
    assert listQuantityIsAtLeast(originalList=items, minQuantity=quantity) is expected


def testRemoveDuplicateItems():
    assert removeDuplicateItems([3, 1, 3, 2, 1]) == [3, 1, 2]
    assert same(removeDuplicateItems([2, 2.0])[0], 2)
    assert removeDuplicateItems([1, True, "1"]) == [1, "1"]
    assert removeDuplicateItems([[1], [1], {"a": 1}, {"a": 1}]) == [[1], {"a": 1}]
    given = (1, 1)
    assert removeDuplicateItems(given) == [1]
    assert removeDuplicateItems(7) is None
    assert removeDuplicateItems(7, returnSourceIfFailed=True) == 7
    assert removeDuplicateItems(source=None, returnSourceIfFailed="yes") is None


def testValuesThatAreNotFiniteAreRefusedLikeBadValues(capsys):
    for value in (math.nan, math.inf, -math.inf, float("1e400")):
        assert (cleanNumber(value), cleanInteger(value), cleanFloat(value)) == (None, None, None)
    assert cleanListOfNumbers([1, math.nan, "2", math.inf, 3.5]) == [1, 2, 3.5]
    # Text keeps its cleaning rules: everything but digits, the point and the minus is dropped.
    assert cleanNumber("1e400") == 1400
    assert cleanFloat(10 ** 400) is None
    with pytest.raises(TypeError):
        cleanListOfStrings([10 ** 5000])
