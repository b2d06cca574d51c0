"""Cleaning of typed values: numbers, lists, names, bounds and list quantities."""
import math
import re

from .runtimecheck import stringOrUnicodeType

__all__ = [
    "cleanNumber",
    "cleanInteger",
    "cleanFloat",
    "cleanListOfStrings",
    "cleanListOfNumbers",
    "cleanListOfIntegers",
    "cleanListOfFloats",
    "cleanNameValue",
    "numberWithinMinMax",
    "listOfNumbersWithinMinMax",
    "maxListQuantity",
    "listQuantityIsAtLeast",
    "removeDuplicateItems",
]

_NOT_NUMBER_CHARACTER = re.compile(r"[^0-9.-]")
_NUMBER_TEXT = re.compile(r"-?(?:[0-9]+(?:\.[0-9]*)?|\.[0-9]+)")


def cleanNumber(val):
    """The number that `val` holds or spells, or None.

    In text the first comma is the decimal separator and later commas are dropped, then everything
    but ASCII digits, the point and the hyphen-minus is removed ("12,5" is 12.5, "12 pt" is 12)."""
    try:
        if type(val) is int:
            return val
        if type(val) is float:
            return val if math.isfinite(val) else None
        if isinstance(val, stringOrUnicodeType):
            text = val.replace(",", ".", 1).replace(",", "")
            text = _NOT_NUMBER_CHARACTER.sub("", text)
            if not _NUMBER_TEXT.fullmatch(text):
                return None
            if "." in text:
                return _finiteOrNone(float(text))
            return int(text)
        return _finiteOrNone(float(val))
    except Exception:
        return None


def _finiteOrNone(number):
    # Values that are not finite (nan, inf, or numbers beyond a double) are refused like bad text.
    return number if math.isfinite(number) else None


def cleanInteger(val):
    """`cleanNumber` of `val` rounded to an integer, halves to even; None on failure."""
    number = cleanNumber(val)
    if number is None:
        return None
    try:
        return int(round(number))
    except Exception:
        return None


def cleanFloat(val):
    number = cleanNumber(val)
    if number is None:
        return None
    try:
        return float(number)
    except Exception:
        return None


def cleanListOfStrings(val):
    """The words of a text (split at commas and white space), or the given list with every item
    made text; a list given is changed in place. A value that is no text and cannot be changed
    so is a TypeError."""
    if isinstance(val, stringOrUnicodeType):
        val = " ".join(val.replace(",", " ").split()).split(" ")
    for index, item in enumerate(val):
        if not isinstance(item, stringOrUnicodeType):
            try:
                text = str(item)
            except ValueError as error:  # an integer too long to write out, for one
                raise TypeError("item %d cannot be made text: %s" % (index, error)) from None
            val[index] = text
    return val


def cleanListOfNumbers(val, mustBeIntegers=False, mustBeFloats=False):
    """A new list of the numbers that the items of `val` read as; items that do not read are left
    out."""
    val = cleanListOfStrings(val)
    if mustBeIntegers == True:  # noqa: E712 - the flags count only when equal to true
        cleaner = cleanInteger
    elif mustBeFloats == True:  # noqa: E712
        cleaner = cleanFloat
    else:
        cleaner = cleanNumber
    numbers = []
    for item in val:
        number = cleaner(item)
        if number is not None:
            numbers.append(number)
    return numbers


def cleanListOfIntegers(val):
    return cleanListOfNumbers(val, mustBeIntegers=True, mustBeFloats=False)


def cleanListOfFloats(val):
    return cleanListOfNumbers(val, mustBeIntegers=False, mustBeFloats=True)


def cleanNameValue(rawString):
    """The text without white space at either end."""
    if not isinstance(rawString, stringOrUnicodeType):
        raise TypeError("a name must be text, not %s" % type(rawString).__name__)
    return rawString.strip()


def numberWithinMinMax(number, minValue=None, maxValue=None):
    """`number` raised to above `minValue` and then lowered to below `maxValue` (an equal number
    becomes the bound); None when it cannot be compared with a bound."""
    if minValue is None and maxValue is None:
        return number
    try:
        if minValue is not None and not number > minValue:
            number = minValue
        if maxValue is not None and not number < maxValue:
            number = maxValue
        return number
    except Exception:
        return None


def listOfNumbersWithinMinMax(numbersList, minValue=None, maxValue=None):
    if minValue is None and maxValue is None:
        return numbersList
    bounded = []
    for number in numbersList:
        result = numberWithinMinMax(number=number, minValue=minValue, maxValue=maxValue)
        if result is not None:
            bounded.append(result)
    return bounded


def maxListQuantity(originalList, maxQuantity):
    """The first `maxQuantity` items of `originalList`, or the list itself when it is not longer."""
    limit = numberWithinMinMax(cleanInteger(maxQuantity), minValue=0)
    if len(originalList) > limit:
        return originalList[:limit]
    return originalList


def listQuantityIsAtLeast(originalList, minQuantity):
    if minQuantity is None:
        return True
    least = numberWithinMinMax(cleanInteger(minQuantity), minValue=0)
    if least is None:
        return None
    return len(originalList) >= least


def removeDuplicateItems(source, returnSourceIfFailed=False):
    """A new list of the items of `source` without later repeats of an equal value."""
    try:
        unique = []
        for item in source:
            if item not in unique:
                unique.append(item)
        return unique
    except Exception:
        return source if returnSourceIfFailed else None
