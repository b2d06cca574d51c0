"""A text input with a check box: a value that is either typed or replaced by one fixed value (such
as "auto"). The input shows only while the check box is in the chosen state; otherwise it fades out
and the check box slides into its place."""
import vanilla

from . import stylebook
from .pluvoFieldEntry import TextInput, fieldHeight, reportChange, settledWidth


class TextInputAndCheckbox(vanilla.Group):

    def __init__(self, showWhenCheckboxIs=False, valueWhenTextInputHidden=None, checkboxLabel=None, inputWidth=None,
                 inputOverallWidth=None, inputPrefix=None, inputSuffix=None, value=None, placeholder=None,
                 callback=None, valueName=None, x=0, y=0, width=None, autoPosSize=False, sizeStyle="regular",
                 tooltip="", debug=False):
        self.valueName = valueName
        self.callback = callback
        self.valueWhenTextInputHidden = valueWhenTextInputHidden
        self.showWhenCheckboxIs = showWhenCheckboxIs
        self.allowAnimations = False

        paddingOnTextInput = stylebook.padding["controlPaddingVertical"]
        self.containerHeight = fieldHeight(sizeStyle) + 2 * paddingOnTextInput
        width = settledWidth(x, width)
        super().__init__("auto" if autoPosSize else (x, y, width, self.containerHeight))
        if tooltip:
            self._nsObject.setToolTip_(tooltip)
        if debug:
            self._nsObject.setBackgroundColor_(stylebook.debugBGColor)

        self.checkboxExtraPaddingLeft = stylebook.vanillaCheckboxPaddingLeftAtSizeStyle(sizeStyle)
        spaceBetweenControls = 8 + self.checkboxExtraPaddingLeft

        self.checkbox = vanilla.CheckBox((0, 0, 0, self.containerHeight), checkboxLabel, sizeStyle=sizeStyle,
                                         callback=self.checkboxCallback)
        checkboxView = self.checkbox._nsObject
        checkboxView.sizeToFit()
        self.checkboxRequiredWidth = checkboxView.frame().size.width
        self.checkbox.setPosSize((-self.checkboxRequiredWidth, 0, 0, self.containerHeight), animate=False)

        self.textInput = TextInput(autoPosSize=False, x=0, y=0, inputWidth=inputWidth,
                                   width=-self.checkboxRequiredWidth - spaceBetweenControls,
                                   placeholder=placeholder, value="", sizeStyle=sizeStyle, debug=debug,
                                   textAlign="right", prefix=inputPrefix, suffix=inputSuffix,
                                   callback=self.intermediateCallback)
        self.set(value)
        self.allowAnimations = True

    def _inputShown(self):
        return self.checkbox.get() == self.showWhenCheckboxIs

    def refreshElementVisibility(self):
        textInputShouldBeVisible = self._inputShown()
        if textInputShouldBeVisible:
            self.textInput.enable(True)
            targetOpacity = 1
            self.textInput.selectAll()
        else:
            self.textInput.enable(False)
            targetOpacity = 0
        view = self.textInput._nsObject
        if self.allowAnimations:
            view.animator().setAlphaValue_(targetOpacity)
        else:
            view.setAlphaValue_(targetOpacity)
        checkboxXPos = -self.checkboxRequiredWidth if textInputShouldBeVisible else self.checkboxExtraPaddingLeft
        _, top, width, height = self.checkbox.getPosSize()
        self.checkbox.setPosSize((checkboxXPos, top, width, height), animate=self.allowAnimations)

    def get(self):
        if self._inputShown():
            text = self.textInput.get()
            if len(text) >= 1:
                return text
        return self.valueWhenTextInputHidden

    def set(self, value):
        if value == self.valueWhenTextInputHidden:
            self.checkbox.set(not self.showWhenCheckboxIs)
        elif value is None:
            self.checkbox.set(self.showWhenCheckboxIs)
        else:
            self.textInput.set(value)
            self.checkbox.set(self.showWhenCheckboxIs)
        self.refreshElementVisibility()

    def checkboxCallback(self, sender=None):
        self.refreshElementVisibility()
        self.intermediateCallback(sender=sender)

    def intermediateCallback(self, sender=None, newValue=None, valueName=None):
        reportChange(self)

    def enable(self, enabledStatus):
        self.checkbox.enable(enabledStatus)
        self.textInput.enable(enabledStatus)

    def getHeight(self):
        return self.containerHeight
