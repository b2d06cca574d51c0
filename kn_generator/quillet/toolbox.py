"""Small general helpers: safe printing, number reading and formatting, ordering and fallbacks."""
from AppKit import NSLocale

__all__ = [
    "printSafely",
    "parseInt",
    "compacted",
    "formatNumber",
    "wholeNumberIfPossible",
    "convertEmUnitsToPoints",
    "sortBasedOnAnotherList",
    "fallbackIfNone",
    "getElementSafely",
]


def printSafely(*args, **kwargs):
    """Prints like `print`; a failure to print is dropped."""
    try:
        print(*args, **kwargs)
    except Exception:
        pass


def parseInt(value):
    """The integer of `value`, or None when it does not read as one."""
    try:
        return int(value)
    except (ValueError, TypeError):
        return None


def compacted(listWithNoneElements):
    """A new list of the items that are not None, in their order."""
    return [item for item in listWithNoneElements if item is not None]


def formatNumber(number):
    """The text of `number` with the user's current decimal separator."""
    separator = NSLocale.currentLocale().decimalSeparator()
    return str(number).replace(".", separator)


def wholeNumberIfPossible(val, precision=3):
    """`val` rounded to `precision` decimals, as an integer when the rounded value is whole; `val`
    itself when it cannot be rounded."""
    try:
        rounded = round(val, precision)
        if int(val) == rounded or int(rounded) == rounded:
            return int(rounded)
        return rounded
    except Exception:
        return val


def convertEmUnitsToPoints(emUnitVal, ptSize, upm):
    return emUnitVal / upm * ptSize


def sortBasedOnAnotherList(sourceCollection, referenceOrder, remainderInAlphabeticalOrder=True):
    """A new list of the items of `sourceCollection`: first those found in `referenceOrder`, in its
    order, then the others (sorted when `remainderInAlphabeticalOrder`)."""
    if type(sourceCollection) not in (list, tuple, set) or type(referenceOrder) not in (list, tuple):
        print("Could not sort the collections (Types:", type(sourceCollection), type(referenceOrder), ")")
        return sourceCollection
    try:
        placed = []
        remainder = []
        for item in sourceCollection:
            if item in referenceOrder:
                placed.append((referenceOrder.index(item), item))
            else:
                remainder.append(item)
        placed.sort()
        if remainderInAlphabeticalOrder:
            remainder.sort()
        return [item for _, item in placed] + remainder
    except Exception:
        print("Could not sort the collections.")
        return sourceCollection


def fallbackIfNone(value, fallback):
    if value == None:  # noqa: E711 - an equality test, as values that compare equal to None fall back
        return fallback
    return value


def getElementSafely(someList, index, fallback=None):
    """The element of the list at a non-negative `index`, or `fallback` when there is none or it is
    None."""
    if not isinstance(someList, list) or not isinstance(index, int):
        return fallback
    if not 0 <= index < len(someList):
        return fallback
    element = someList[index]
    if element == None:  # noqa: E711
        return fallback
    return element
