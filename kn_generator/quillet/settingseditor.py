"""The content of the "Proof Settings" popover: the PDF's file name, what the header and labels show,
the units and the page size. Every editing control carries the `settingsLexicon` key it edits in
its attribute `setting` and reports its changes to the window's `settingsUIChange`; the popover
reads the proof and converts nothing (lengths are held in the proof's preferred units)."""
from AppKit import NSFont, NSLineBreakByTruncatingTail, NSTextAlignmentRight
from vanilla import CheckBox, EditText, Group, ImageView, PopUpButton, RadioGroup, TextBox

from .icons import getNSImage
from .pipeline import Q
from .pluvoUI import Divider, TextInput
from .sectioneditor import plainText

WIDTH = 270
FIRST_HEIGHT = 360
TITLE = "Proof Settings"
LABELS_FONT_SUBTITLE = "Provide the PostScript name for an installed font (the command fc-list lists them)."

_LABELS_FONT_LABEL_WIDTH = 36
_LABELS_FONT_FIELD_LEFT = 10 + _LABELS_FONT_LABEL_WIDTH + 6
_LABELS_FONT_FIELD_OFFSET = 4
_UNIT_LABEL_WIDTH = 80
# Check box titles in the system font of Linux desktops run wider than 10 points inside the popover's
# edge allow: the file name boxes reach the edge and the header boxes end 4 points inside it.
_FILE_NAME_BOX_RIGHT = 0
_HEADER_BOX_RIGHT = -4
_ICON_COLOR = "controlTextColor"

# The editing controls' settings in the order their values are filled in.
FILL_ORDER = (
    "exportedFilesFileName", "exportedFilesAddStyleName", "exportedFilesAddTimestamp",
    "labelsFont", "labelsFontSize", "labelsCurrentFont",
    "headerShowFileName", "headerShowDesigner", "headerShowVersion", "headerShowSectionName",
    "unitsLayout", "unitsTypography", "pageSizeWidth", "pageSizeHeight",
)


def _editing(control, setting, controls):
    control.setting = setting
    controls[setting] = control
    return control


def _labelsFontSizeHints(proofData):
    """(placeholder, suffix) of the label font size: the default size and the shorthand in the
    proof's font size unit."""
    unit = Q.getPreferredUnitForType(proofData, "lengthFontSize")
    suffix = Q.getUnitContextualShorthand(codeName=unit, contextUnitType="lengthFontSize") or ""
    default = Q.settingsLexicon["labelsFontSize"]["default"].getValueForUnit(unit)
    return ("" if default is None else plainText(default)), suffix


def makeSettingsUI(self, group):
    """Builds the settings controls into `group` (the popover's `groupAllUI`) and shows the proof's
    values in them; answers the height the popover needs. `self` is the plug-in window."""
    callback = self.settingsUIChange
    controls = {}
    y = 16
    group.title = TextBox((10, y, -10, 18), TITLE, alignment="center")
    group.title.getNSTextField().setFont_(NSFont.boldSystemFontOfSize_(13))

    y += 34
    group.textFileNameLabel = TextBox((10, y + 2, 75, 20), "File Name:", sizeStyle="regular")
    group.inputFileName = _editing(EditText((90, y, -42, 22), placeholder="Font Proof", sizeStyle="regular",
                                            callback=callback), "exportedFilesFileName", controls)
    group.inputFileName.getNSTextField().setLineBreakMode_(NSLineBreakByTruncatingTail)
    group.textFileNameSuffix = TextBox((-40, y + 2, 34, 20), ".pdf", sizeStyle="regular")
    y += 30
    group.checkboxFileNameStyleName = _editing(
        CheckBox((10, y, _FILE_NAME_BOX_RIGHT, 20), "Add the style name to the file name", value=False, callback=callback),
        "exportedFilesAddStyleName", controls)
    y += 24
    group.checkboxFileNameTimestamp = _editing(
        CheckBox((10, y, _FILE_NAME_BOX_RIGHT, 20), "Add a time stamp to the file name", value=False, callback=callback),
        "exportedFilesAddTimestamp", controls)
    y += 20
    group.textFileNameTimestampSubtitle = TextBox((27, y, -10, 18), "Prevents overwriting an existing PDF", sizeStyle="mini")
    y += 10

    group.headerHeading = Divider("Header & Labels", x=10, y=y)
    y += group.headerHeading.getHeight()
    group.radioFamilyOrFileName = _editing(RadioGroup((10, y, 125, 40), ["Family Name", "File Name"], callback=callback),
                                           "headerShowFileName", controls)
    group.radioFamilyOrFileName.set(0)
    for attribute, title, value, setting in (
            ("checkboxDesignerName", "Designer Name", True, "headerShowDesigner"),
            ("checkboxVersionNumber", "Version Number", False, "headerShowVersion"),
            ("checkboxSectionName", "Section Name", False, "headerShowSectionName")):
        box = CheckBox((135, y, _HEADER_BOX_RIGHT, 20), title, value=value, callback=callback)
        setattr(group, attribute, _editing(box, setting, controls))
        y += 20
    y += 16

    group.textLabelsFontNameLabel = TextBox((10, y + 2, _LABELS_FONT_LABEL_WIDTH, 20), "Font:", sizeStyle="regular",
                                            alignment="right")
    group.groupLabelsFont = Group((_LABELS_FONT_FIELD_LEFT, y - _LABELS_FONT_FIELD_OFFSET - 1, -11, 26))
    fontRow = group.groupLabelsFont
    fontRow.inputLabelsFontName = _editing(EditText("auto", placeholder="AvenirNext-Regular", sizeStyle="regular",
                                                    callback=callback), "labelsFont", controls)
    fontRow.inputLabelsFontName.getNSTextField().setLineBreakMode_(NSLineBreakByTruncatingTail)
    placeholder, suffix = _labelsFontSizeHints(self.proofData)
    fontRow.inputLabelsFontSize = _editing(TextInput(autoPosSize=True, placeholder=placeholder, textAlign="right",
                                                     inputWidth=46, suffix=suffix, callback=callback),
                                           "labelsFontSize", controls)
    fontRow.addAutoPosSizeRules([
        "H:|[inputLabelsFontName(>=70)]-[inputLabelsFontSize]|",
        "V:|-%s-[inputLabelsFontName]|" % _LABELS_FONT_FIELD_OFFSET,
        "V:|[inputLabelsFontSize]|",
    ])
    y += 28
    group.textLabelsFontNameSubtitle = TextBox((_LABELS_FONT_FIELD_LEFT, y, -10, 24), LABELS_FONT_SUBTITLE, sizeStyle="mini")
    y += 28
    group.checkboxLabelsFontCurrentFont = _editing(
        CheckBox((_LABELS_FONT_FIELD_LEFT + 2, y, -10, 20), "Use current font", value=False, callback=callback),
        "labelsCurrentFont", controls)
    y += 20

    group.unitsHeading = Divider("Units of Measurement", x=10, y=y)
    y += group.unitsHeading.getHeight()
    for name, label, units, setting, step in (("UnitsLayout", "Layout:", Q.layoutLengthUnits, "unitsLayout", 28),
                                              ("UnitsTypography", "Typography:", Q.typographyLengthUnits, "unitsTypography", 20)):
        row = Group((10, y, -10, 24))
        setattr(group, "group" + name, row)
        setattr(row, "text" + name, TextBox((0, 0, _UNIT_LABEL_WIDTH, 20), label, sizeStyle="regular", alignment="right"))
        dropdown = _editing(PopUpButton((_UNIT_LABEL_WIDTH + 6, 0, 0, 20), Q.unitNiceNamesFromCodeNames(units), callback=callback),
                            setting, controls)
        setattr(row, "dropdown" + name, dropdown)
        dropdown.setItem(Q.getUnitNiceNameFromCodeName(Q.settingsLexicon[setting]["default"]))
        y += step

    group.pageHeading = Divider("Page Size", x=10, y=y)
    y += group.pageHeading.getHeight()
    group.groupPgDims = Group((12, y, -10, 24))
    page = group.groupPgDims
    layoutUnit = Q.getPreferredUnitForType(self.proofData, "lengthLayout")
    layoutShorthand = Q.getUnitContextualShorthand(codeName=layoutUnit, contextUnitType="lengthLayout")
    for side, icon, placeholder, setting in (("W", "arrows-horizontal", "Width", "pageSizeWidth"),
                                             ("H", "arrows-vertical", "Height", "pageSizeHeight")):
        prefix = ImageView("auto")
        prefix.setImage(imageObject=getNSImage(of=icon, color=_ICON_COLOR))
        setattr(page, "prefixPgDims" + side, prefix)
        field = _editing(EditText("auto", placeholder=placeholder, sizeStyle="regular", callback=callback), setting, controls)
        field._nsObject.setAlignment_(NSTextAlignmentRight)
        setattr(page, "inputPgDims" + side, field)
        setattr(page, "suffixPgDims" + side, TextBox("auto", layoutShorthand, sizeStyle="regular"))
    page.addAutoPosSizeRules([
        "|[prefixPgDimsW]-3-[inputPgDimsW(>=1)]-3-[suffixPgDimsW]-14-[prefixPgDimsH]-3-[inputPgDimsH(==inputPgDimsW)]-3-"
        "[suffixPgDimsH]|",
        "V:|-1-[prefixPgDimsW]|",
        "V:|[inputPgDimsW]|",
        "V:|-3-[suffixPgDimsW]|",
        "V:|-1-[prefixPgDimsH]|",
        "V:|[inputPgDimsH]|",
        "V:|-3-[suffixPgDimsH]|",
    ])
    y += 30

    for setting in FILL_ORDER:
        _showSetting(self.proofData, controls[setting], setting)
    return y + 12


def _showSetting(proofData, control, setting):
    value = Q.getProofSetting(proofData, setting)
    if setting in Q.unitSettingNames:
        value = Q.getUnitNiceNameFromCodeName(Q.validateUnitName(value))
    if type(control) is PopUpButton:
        control.setItem(value)
    elif type(control) is RadioGroup:
        control.set(1 if value else 0)
    elif type(value) in (int, float) and not isinstance(control, CheckBox):
        control.set(plainText(value))
    else:
        control.set(value)
