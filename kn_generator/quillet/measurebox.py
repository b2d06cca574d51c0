"""`Measurebox`: one length held in every unit of its unit type."""
import copy
import math

from .units import (
    convertLength,
    getUnitContextualShorthand,
    lengthUnitsLexicon,
    unitNamesByUnitType,
    validateUnitIsType,
)

__all__ = [
    "Measurebox",
    "createSingleOrListOfMeasureboxs",
    "listOfNumbersFromListOfMeasureboxs",
]


def _admits(unit, unitType):
    return validateUnitIsType(unitCodeName=unit, unitType=unitType) == True  # noqa: E712


def _isFinite(value):
    """Whether a number is finite as a length: integers beyond a double are not."""
    try:
        return math.isfinite(float(value))
    except OverflowError:
        return False


def _sourceUnitFor(unit, explicitUnits):
    """The given unit that a value in `unit` is converted from: its similar unit, else points, else
    the first given unit."""
    candidates = copy.copy(lengthUnitsLexicon[unit].get("similarUnits") or [])
    candidates.append("pt")
    for candidate in candidates:
        if candidate in explicitUnits:
            return candidate
    return explicitUnits[0]


class Measurebox:
    """A length of one unit type, given in one or more units and converted into the others."""

    def __init__(self, values, unitType):
        self.unitType = unitType
        self.allUnitsExplicitlySetStatus = {}
        for unit, value in values.items():
            if unit not in lengthUnitsLexicon:
                print("Error when setting up a M.U. value:", unit, "is not a valid unit.")
                return
            if not _admits(unit, unitType):
                print("Error when setting up a M.U. value:", unit, "is not a", unitType)
                return
            if type(value) not in (int, float) or not _isFinite(value):
                print("Error when setting up a M.U. value:", value, "is not a number.")
                return
        for unit, value in values.items():
            setattr(self, unit, value)
            self.allUnitsExplicitlySetStatus[unit] = True
        self.inferOtherUnits()

    def setValueForUnit(self, unit, value):
        if not _admits(unit, self.unitType):
            print("Error when setting a M.U. value:", unit, "is not a", self.unitType)
            return
        setattr(self, unit, value)
        self.allUnitsExplicitlySetStatus[unit] = True

    def getValueForUnit(self, unit):
        """The length in `unit`, or None when this length has none in it."""
        if not isinstance(unit, str):
            raise TypeError("a unit is named by its code, not by %s" % type(unit).__name__)
        if unit in self.allUnitsExplicitlySetStatus:
            return getattr(self, unit, None)
        return None

    def _explicitUnits(self):
        return [unit for unit, explicit in self.allUnitsExplicitlySetStatus.items() if explicit]

    def inferOtherUnits(self):
        """Fills every unit of the unit type that was not set explicitly, from a given unit of the
        same family, else from points, else from the first given unit."""
        explicitUnits = self._explicitUnits()
        for unit in unitNamesByUnitType[self.unitType]:
            if self.allUnitsExplicitlySetStatus.get(unit) == True:  # noqa: E712
                continue
            sourceUnit = _sourceUnitFor(unit, explicitUnits)
            sourceValue = self.getValueForUnit(sourceUnit)
            if sourceValue is None:
                print(
                    "Error when inferring M.U. values. Tried to convert from %s but there is no attribute for that unit.\n"
                    % sourceUnit,
                    self,
                )
                continue
            self.setValueForUnit(unit=unit, value=convertLength(sourceValue=sourceValue, sourceUnit=sourceUnit, targetUnit=unit))
            self.allUnitsExplicitlySetStatus[unit] = False

    def _unitTexts(self, explicit):
        return [
            "%s%s" % (self.getValueForUnit(unit), getUnitContextualShorthand(codeName=unit, contextUnitType=self.unitType))
            for unit, status in self.allUnitsExplicitlySetStatus.items()
            if status == explicit
        ]

    def __str__(self):
        if not self.unitType:
            return "<MUValue (invalid)>"
        text = "<MUValue %s " % (self.unitType,)
        text += " ".join(self._unitTexts(True))
        inferred = self._unitTexts(False)
        if inferred:
            text += " (" + " ".join(inferred) + ")"
        return text + ">"

    __repr__ = __str__


def createSingleOrListOfMeasureboxs(valuesList, unit, unitType):
    """A Measurebox for a number, a list of them for a list or tuple of numbers; any other value
    comes back unchanged."""
    isSequence = type(valuesList) in (list, tuple)
    kindSource = valuesList[0] if isSequence and len(valuesList) > 0 else valuesList
    if type(kindSource) not in (int, float):
        return valuesList
    values = valuesList if isSequence else [valuesList]
    measureboxs = [Measurebox(values={unit: value}, unitType=unitType) for value in values]
    if not isSequence:
        return measureboxs[0]
    return measureboxs


def listOfNumbersFromListOfMeasureboxs(measureboxsList, unit):
    return [measurebox.getValueForUnit(unit) for measurebox in measureboxsList]
