"""The inputs of the "Edit This Section" popover: the content group and the box of design attribute
rows of one section, built from the engine's lexicons. Edits reach the proof only through the
window's `contentUIChange` and `designAttrUIChange`."""
from AppKit import NSColor, NSFont, NSNoBorder
from vanilla import Box, CheckBox, EditText, Group, SegmentedButton, TextBox
import vanilla

from .icons import getNSImage
from .pipeline import Q
from .pluvoUI import TextInputAndCheckbox, WidthHeightInputs

WARNING_ICON = "\u26a0\ufe0f"
GLYPH_GRID_HINT = "Leave the content blank to show all glyphs"

# Content group
_ROW_HEIGHT = 22
_CONTENT_BOX_HEIGHTS = {"text-xs": 22, "text-s": 22, "text-m": 80, "text-l": 160}

# Design attribute rows
_LABEL_WIDTH = 80
_GAP = 8
_CONTROL_LEFT = _LABEL_WIDTH + _GAP
_EXTRA_SMALL_INPUT_WIDTH = 40
_SUFFIX_LETTER_WIDTH = 8.5
_SEGMENT_WIDTH = 38
_REMOVE_VERTICAL_PADDING = 8
_COMPOUND_KINDS = ("custom-gridColumnQuantity", "custom-yPosition", "custom-columnQuantity", "pluvoSizePair")
_COLUMN_QUANTITY_TOOLTIP = ("How many columns to create. \u201cAuto\u201d creates enough columns to show every value "
                            "from Font Sizes, Column Widths, Gutters, and Tracking.")


def plainText(value):
    """A value as a text field shows it: numbers in their short form ("24", "0.5")."""
    if type(value) is float and value.is_integer():
        return str(int(value))
    if type(value) is float:
        return repr(value)
    return str(value)


def _monospacedFont(size, fixedPitchSize):
    try:
        font = NSFont.monospacedSystemFontOfSize_weight_(size, 0.0)
    except Exception:
        font = None
    return font if font is not None else NSFont.userFixedPitchFontOfSize_(fixedPitchSize)


# ---------------------------------------------------------------------------------------------------
# Content

def _contentToShow(proofData, sectionIndex, stored):
    """(the text to show or None, whether it can be edited, the warning)."""
    if Q.thisContentSeemsCompatible(stored, checkContentData=True) is True:
        return stored, True, ""
    fallback = Q.getFallbackContentForSection(proofData=proofData, sectionIndex=sectionIndex)
    if not fallback:
        return None, False, "".join([WARNING_ICON, " This section's content is not compatible with this version of ",
                                     str(Q.zuzurazPluginName), "."])
    message = "".join([WARNING_ICON, " This section's content cannot be edited by this version of ", str(Q.zuzurazPluginName),
                       ", but the fallback content shown here can be used when generating the page(s)."])
    supplement = fallback[1]
    if isinstance(supplement, Q.stringOrUnicodeType) and supplement:
        message += supplement
    return fallback[0], False, message


def _addFittedMessage(group, attributeName, y, text, opacity=None):
    y += 8
    label = TextBox((0, y, 0, 60), text, sizeStyle="small")
    if opacity is not None:
        label._nsObject.setAlphaValue_(opacity)
    setattr(group, attributeName, label)
    return y + Q.resizeTextBoxToFitContent(textBoxElem=label)


def makeUIForContent(self, layoutName, sectionIndex, dimsXYW, UIContainer):
    """Builds the popover's content group for the layout's one content parameter; answers its height,
    or None for a layout without content."""
    entry = Q.layoutFunctionsLexicon[layoutName]["supportedContent"]
    if type(entry) is not dict:
        return None
    stored = self.proofData["sections"][sectionIndex]["content"]
    shown, editable, message = _contentToShow(self.proofData, sectionIndex, stored)
    if isinstance(shown, Q.stringOrUnicodeType):
        shown = Q.ensureUnicode(shown)
    name, kind = entry["name"], entry["ui"]
    paramName = "content"
    y = 0
    if hasattr(UIContainer, "contentUI"):
        del UIContainer.contentUI
    left, top, width = dimsXYW
    group = Group((left, top, width, 0))
    UIContainer.contentUI = group
    labelTop = 3 if kind in ("text-xs", "text-s") else 0
    setattr(group, "%sLabel" % paramName, TextBox((0, y + labelTop, max(56, 9 * len(name)), _ROW_HEIGHT), name + ":"))
    y += _ROW_HEIGHT
    if shown is not None:
        y = _addContentControl(self, group, entry, kind, y, shown, editable, layoutName, sectionIndex)
    if layoutName == "glyphGrid":
        # Under a warning the hint keeps a name of its own: "messageLabel" names the warning.
        y = _addFittedMessage(group, "glyphGridHintLabel" if message else "messageLabel", y, GLYPH_GRID_HINT, opacity=0.6)
    if message:
        y = _addFittedMessage(group, "messageLabel", y, message)
    group.resize(width, y)
    return y


def _addContentControl(self, group, entry, kind, y, shown, editable, layoutName, sectionIndex):
    paramName = "content"
    isEditor = kind in ("text-m", "text-l")
    if not isEditor and kind not in ("text-xs", "text-s"):
        setattr(group, "%sContainerBox" % paramName, Box((0, y, 0, _ROW_HEIGHT), margins=(0, 0)))
        raise ValueError("no content control of the kind %r" % (kind,))
    options = {"readOnly": not editable}
    placeholder = entry.get("placeholder")
    if placeholder is not None and placeholder != "":
        options["placeholder"] = Q.determineDynamicPlaceholderText(placeholder=placeholder, lexicon=entry, proofData=self.proofData)
    suffixStyle, suffixHeight = ("regular", _ROW_HEIGHT) if kind == "text-xs" else ("small", 19)
    suffix = entry.get("suffixLabel")
    suffixWidth = 9 * len(suffix) if suffix and kind == "text-xs" else 0
    boxWidth, suffixLeft = (-suffixWidth - 2, -suffixWidth) if kind == "text-xs" else (0, 0)
    boxHeight = _CONTENT_BOX_HEIGHTS[kind]
    box = Box((0, y, boxWidth, boxHeight), margins=(0, 0))
    box.getNSBox().setContentViewMargins_((0, 0))
    setattr(group, "%sContainerBox" % paramName, box)
    controlClass = vanilla.TextEditor if isEditor else EditText
    control = controlClass((6, 6, -6, 0), callback=self.contentUIChange, **options)
    box.content = control
    control.set(shown)
    font = _monospacedFont(NSFont.systemFontSize(), NSFont.systemFontSize())
    if isEditor:
        textView = control.getNSTextView()
        textView.setDrawsBackground_(False)
        control.getNSScrollView().setDrawsBackground_(False)
        control.getNSScrollView().setBorderType_(NSNoBorder)
        textView.setFont_(font)
        textView.setRichText_(False)
        if not editable:
            textView.setTextColor_(NSColor.secondaryLabelColor())
    else:
        textField = control.getNSTextField()
        textField.setDrawsBackground_(False)
        textField.setFont_(font)
        if not editable:
            textField.setTextColor_(NSColor.secondaryLabelColor())
    y += boxHeight
    if suffix:
        suffixTop = y + 4 if kind != "text-xs" else y - boxHeight + 3
        setattr(group, "%sSuffixLabel" % paramName,
                TextBox((suffixLeft, suffixTop, 0, suffixHeight), suffix, sizeStyle=suffixStyle))
        if kind != "text-xs":
            y = suffixTop + suffixHeight
    control.layoutName = layoutName
    control.paramName = paramName
    control.sectionIndex = sectionIndex
    return y


# ---------------------------------------------------------------------------------------------------
# Design attributes

def _suffixWithUnit(proofData, suffix, unitType):
    token = "{unitShorthand}"
    if not suffix or token not in suffix or unitType is None:
        return suffix
    unit = Q.getPreferredUnitForType(proofData, unitType)
    if unit:
        return suffix.replace(token, Q.getUnitContextualShorthand(codeName=unit, contextUnitType=unitType))
    return suffix.replace(token, "").strip()


def _optionPosition(options, codeName):
    try:
        return Q.listOfDictsFindFirstDictWithMatchingKeyValue(options, "codeName", codeName)
    except Exception:
        return None


def _rowValue(proofData, key, entry, layoutName, sectionIndex, kind):
    """(the value the row's control shows, whether it is delivered as a list)."""
    value = Q.getStandbyData(proofData=proofData, paramName=key, layoutName=layoutName, sectionIndex=sectionIndex)
    if value is None:
        value = proofData["sections"][sectionIndex]["design"][key]
    inPreferredUnit = Q.preferredUnitValuesFromSingleOrListOfMeasureboxs(proofData=proofData, sourceValue=value)
    if inPreferredUnit is not None:
        value = inPreferredUnit
    if entry.get("cleanDataCheck") == "convertOptionIndexToName":
        options = entry.get("options")
        if options:
            position = _optionPosition(options, value)
            if position is None:
                # A code name that is no option shows the default's segment, or none.
                default = entry.get("default")
                position = _optionPosition(options, default) if default is not None else None
            value = position
        else:
            print("Add an options key for the %s layout parameter." % key)
            value = 0
    deliverAsList = False
    if type(value) in (list, tuple) and kind != "pluvoSizePair":
        value = ", ".join(plainText(item) for item in value)
        deliverAsList = True
    if "checkbox" in kind:
        value = bool(value)
    return value, deliverAsList


def makeUIForDesignAttrs(self, layoutName, sectionIndex, dimsXYW, UIContainer):
    """Builds one row per design attribute of the layout in a box on the container; answers the box's
    height, or None when the layout lists no attributes."""
    names = Q.layoutFunctionsLexicon[layoutName]["supportedDesignAttrs"]
    if type(names) is not list:
        return None
    left, top, width = dimsXYW
    if hasattr(UIContainer, "designUI"):
        del UIContainer.designUI
    box = Box((left, top, width, 0))
    UIContainer.designUI = box
    y = 2
    for key in names:
        y = _addDesignAttrRow(self, box, key, layoutName, sectionIndex, y)
    height = y + _GAP
    box.resize(width, height)
    return height


def _addDesignAttrRow(self, box, key, layoutName, sectionIndex, y):
    proofData = self.proofData
    entry = Q.designAttributesLexicon[key]
    niceName = entry["name"]
    kind = entry.get("ui")
    unitType = entry.get("unitType")
    suffix = _suffixWithUnit(proofData, entry.get("suffixLabel"), unitType)
    if not kind:
        return y
    presetSize, height = "small", 19
    value, deliverAsList = _rowValue(proofData, key, entry, layoutName, sectionIndex, kind)
    if kind != "checkbox-b":
        label = TextBox((0, y + 3, _LABEL_WIDTH, 19), niceName + ":", alignment="right", sizeStyle=presetSize)
        label.getNSTextField().setAllowsDefaultTighteningForTruncation_(True)
        setattr(box, "%sLabel" % key, label)
    className = "EditText" if "text-" in kind else "CheckBox" if "checkbox" in kind else kind
    uiParams = {}
    if "placeholder" in entry:
        uiParams["placeholder"] = Q.determineDynamicPlaceholderText(placeholder=entry["placeholder"], lexicon=entry, proofData=proofData)
    if kind in ("text-xs", "text-s", "checkbox-a", "checkbox-b", "dropdown"):
        uiParams["sizeStyle"] = presetSize
    if "checkbox" in kind:
        uiParams["title"] = None
    if kind == "checkbox-b":
        suffix = niceName
    space = len(suffix) * _SUFFIX_LETTER_WIDTH if suffix else 0
    suffixPosX = -_GAP - space
    if "checkbox" in kind:
        height = 18
        y += 2
    callback = self.designAttrUIChange
    if kind in ("text-xs", "text-s", "text-m", "text-l"):
        frameWidth = {"text-xs": _EXTRA_SMALL_INPUT_WIDTH, "text-s": -_GAP - space}.get(kind, -_GAP)
        suffixPosX = {"text-xs": _CONTROL_LEFT + _EXTRA_SMALL_INPUT_WIDTH, "text-m": _CONTROL_LEFT, "text-l": _GAP}.get(kind, suffixPosX)
        control = EditText((_CONTROL_LEFT, y, frameWidth, 19), callback=callback, **uiParams)
        control.set(plainText(value) if type(value) in (int, float) else value)
    elif "checkbox" in kind:
        suffixPosX = _CONTROL_LEFT + 18 - 4
        control = CheckBox((_CONTROL_LEFT, y, 18, 18), callback=callback, **uiParams)
        control.set(value)
    elif kind == "custom-textAlign":
        segments = [{"imageObject": getNSImage(of=option["icon"]), "width": _SEGMENT_WIDTH} for option in entry["options"]]
        control = SegmentedButton((_CONTROL_LEFT, y - 1, -_GAP + 4, 20), segments, callback=callback, selectionStyle="one",
                                  sizeStyle="small", **{k: v for k, v in uiParams.items() if k != "sizeStyle"})
        if value is not None:
            control.set(value)
        height = 20
    elif kind in _COMPOUND_KINDS:
        # Inset from the box's edge like the other rows: flush with it, a check box title or unit is cut.
        # Raised by half its padding, but never above the box's top: a negative top counts from the
        # box's bottom edge, which would put a first-row control outside the box.
        common = dict(callback=callback, valueName=key, x=_CONTROL_LEFT, y=max(0, y - _REMOVE_VERTICAL_PADDING / 2), width=-_GAP,
                      autoPosSize=False, sizeStyle="small")
        if kind == "pluvoSizePair":
            if unitType is None:
                print("Must provide a unitType in the lexicon for the %s design attribute, in order to use the "
                      "width-height inputs UI." % key)
                return y
            shorthand = Q.getUnitContextualShorthand(codeName=Q.getPreferredUnitForType(proofData, unitType), contextUnitType=unitType)
            control = WidthHeightInputs(unitShorthand=shorthand, tooltip="", **common)
            control.set([plainText(item) for item in value] if type(value) in (list, tuple) else value)
            deliverAsList = True
        else:
            isGrid = kind == "custom-gridColumnQuantity"
            control = TextInputAndCheckbox(
                showWhenCheckboxIs=False, valueWhenTextInputHidden=0 if isGrid else "auto", checkboxLabel="Auto",
                inputOverallWidth=None, inputPrefix=None, inputSuffix=None if isGrid else suffix,
                value=plainText(value) if type(value) in (int, float) else value,
                placeholder=entry.get("placeholder") if isGrid else uiParams["placeholder"],
                tooltip=_COLUMN_QUANTITY_TOOLTIP if kind == "custom-columnQuantity" else "", **common)
        height = control.getHeight() - _REMOVE_VERTICAL_PADDING
    else:
        control = getattr(vanilla, className)((_CONTROL_LEFT, y, -_GAP, 19), callback=callback, **uiParams)
        control.set(value)
    setattr(box, key, control)
    if className in ("EditText", "TextEditor"):
        font = (_monospacedFont(10.2, 10) if entry.get("useMonospacedFont") is True
                else NSFont.monospacedDigitSystemFontOfSize_weight_(NSFont.smallSystemFontSize(), 0.0))
        if className == "TextEditor":
            control.getNSTextView().setFont_(font)
            control.getNSTextView().setRichText_(False)
        else:
            control.getNSTextField().setFont_(font)
    if "custom" not in kind and "pluvo" not in kind and suffix:
        if kind in ("text-xs", "text-s"):
            suffixPosY = y + 3
        elif kind == "checkbox-a":
            suffixPosY = y + 1
        elif kind == "checkbox-b":
            suffixPosY = y + 2
        else:
            presetSize, height = "mini", 12
            y += 12 + _GAP
            suffixPosY = y
        setattr(box, "%sSuffixLabel" % key, TextBox((suffixPosX + 1, suffixPosY, 0, height), suffix, sizeStyle=presetSize))
    control.layoutName = layoutName
    control.designAttrName = key
    control.sectionIndex = sectionIndex
    control.deliverAsList = deliverAsList
    return y + height + _GAP
