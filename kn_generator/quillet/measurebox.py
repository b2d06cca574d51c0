"""`Measurebox`: one length held in every unit of its unit type."""
import copy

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


def _companionOf(unit, unitType):
    """The unit of `unitType` that stands in for a unit the type does not list but whose measuring
    family it shares: Q/Ha in layout lengths goes with millimetres. None for any other unit.

    Layout lengths do not list Q/Ha, yet a proof whose layout unit is Q/Ha (the Japanese default)
    hands its layout lengths over in Q/Ha and reads them back in it."""
    try:
        units = unitNamesByUnitType[unitType]
        entry = lengthUnitsLexicon[unit]
    except (KeyError, TypeError):
        return None
    if unit in units:
        return None
    for similar in entry.get("similarUnits") or []:
        if similar in units:
            return similar
    return None


class Measurebox:
    """A length of one unit type, given in one or more units and converted into the others."""

    def __init__(self, values, unitType):
        self.unitType = unitType
        self.allUnitsExplicitlySetStatus = {}
        for unit, value in values.items():
            if unit not in lengthUnitsLexicon:
                print("Error when setting up a M.U. value:", unit, "is not a valid unit.")
                return
            if validateUnitIsType(unitCodeName=unit, unitType=unitType) != True and _companionOf(unit, unitType) is None:  # noqa: E712
                print("Error when setting up a M.U. value:", unit, "is not a", unitType)
                return
            if type(value) not in (int, float):
                print("Error when setting up a M.U. value:", value, "is not a number.")
                return
        for unit, value in values.items():
            setattr(self, unit, value)
            self.allUnitsExplicitlySetStatus[unit] = True
        self.inferOtherUnits()

    def setValueForUnit(self, unit, value):
        if validateUnitIsType(unitCodeName=unit, unitType=self.unitType) != True and _companionOf(unit, self.unitType) is None:  # noqa: E712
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
        companion = _companionOf(unit, self.unitType)
        if companion is not None and companion in self.allUnitsExplicitlySetStatus:
            value = getattr(self, companion, None)
            if value is not None:
                return convertLength(sourceValue=value, sourceUnit=companion, targetUnit=unit)
        return None

    def inferOtherUnits(self):
        """Fills every unit of the unit type that was not set explicitly, from a given unit of the
        same family, else from points, else from the first given unit."""
        explicitUnits = [unit for unit, explicit in self.allUnitsExplicitlySetStatus.items() if explicit]
        for unit in unitNamesByUnitType[self.unitType]:
            if self.allUnitsExplicitlySetStatus.get(unit) == True:  # noqa: E712
                continue
            candidates = copy.copy(lengthUnitsLexicon[unit].get("similarUnits") or [])
            candidates.append("pt")
            sourceUnit = next((candidate for candidate in candidates if candidate in explicitUnits), explicitUnits[0])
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
