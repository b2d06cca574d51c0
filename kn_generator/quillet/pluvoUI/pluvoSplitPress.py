"""A button with a drop-down button: a momentary main segment that runs the main action, and a menu
segment that runs the menu callback and then pops its menu up under itself."""
import traceback

from AppKit import NSMenu
from vanilla import SegmentedButton

from .pluvoPopupMaker import MenuBuilder

_noMenuItems = []
dropdownButtonIndex = 1


def _callGuarded(callback, button):
    try:
        callback(sender=button)
    except Exception:
        print(traceback.format_exc())


class ButtonWithDropdownButton(SegmentedButton):

    def __init__(self, title, menuItems=_noMenuItems, x=0, y=0, width=None, autoPosSize=False, sizeStyle="regular",
                 mainButtonCallback=None, menuButtonCallback=None):
        self.mainButtonCallback = mainButtonCallback
        self.menuButtonCallback = menuButtonCallback
        if sizeStyle == "mini":
            height = 16
        elif sizeStyle == "small":
            height = 19
        else:
            height = 22
        if width is None and x >= 0:
            width = x * -1
        elif width is None:
            width = 0
        posSize = "auto" if autoPosSize else (x, y, width, height)
        super().__init__(posSize=posSize, sizeStyle=sizeStyle, callback=self.intermediateCallback,
                         segmentDescriptions=[{"title": title}, {"width": 18}], selectionStyle="momentary")
        native = self._nsObject
        native.setShowsMenuIndicator_forSegment_(True, dropdownButtonIndex)
        menu = NSMenu.alloc().init()
        MenuBuilder(sender=self, items=menuItems, menu=menu)
        native.setMenu_forSegment_(menu, dropdownButtonIndex)

    def intermediateCallback(self, sender=None):
        clickedSegmentIndex = sender.get()
        if clickedSegmentIndex == 0 and self.mainButtonCallback:
            _callGuarded(self.mainButtonCallback, self)
            return
        if clickedSegmentIndex == dropdownButtonIndex:
            if self.menuButtonCallback:
                _callGuarded(self.menuButtonCallback, self)
            native = sender._nsObject
            controlWidth, controlHeight = native.bounds().size
            segmentWidth = native.widthForSegment_(dropdownButtonIndex)
            menu = native.menuForSegment_(dropdownButtonIndex)
            menu.popUpMenuPositioningItem_atLocation_inView_(
                None, (controlWidth - segmentWidth - 4, controlHeight + 1), native)

    def getMenu(self):
        return self._nsObject.menuForSegment_(dropdownButtonIndex)

    def setTitle(self, newTitle):
        self._nsObject.setLabel_forSegment_(newTitle, 0)

    def setImage(self, newImage, imageScaling=None):
        self._nsObject.setImage_forSegment_(newImage, 0)
        if imageScaling is not None:
            self._nsObject.setImageScaling_forSegment_(imageScaling, 0)
