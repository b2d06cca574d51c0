"""vanilla, the window toolkit of the font editors' plug-ins, as an object model: windows,
popovers and controls keep the values and positions they are given, work out their frames on
demand and record what is sent to the native objects behind them. `vanilla.simulate` plays a
person's input on them; a renderer (PyQt6, beside the editor stand-ins) draws them for people."""
from . import vanillaBase  # noqa: F401
from .vanillaBase import VanillaBaseControl, VanillaBaseObject, VanillaCallbackWrapper, application  # noqa: F401
from .vanillaControls import (  # noqa: F401
    Box, Button, CheckBox, ComboBox, EditText, Group, HorizontalLine, ImageButton, PathControl, PopUpButton,
    RadioGroup, SegmentedButton, TextBox, TextEditor, VerticalLine)
from .vanillaImageView import ImageView  # noqa: F401
from .vanillaList import CheckBoxListCell, List, SliderListCell  # noqa: F401
from .vanillaPopover import Popover  # noqa: F401
from .vanillaWindows import FloatingWindow, HUDFloatingWindow, Panel, Sheet, Window  # noqa: F401
from . import simulate  # noqa: F401

__all__ = [
    "Window", "FloatingWindow", "HUDFloatingWindow", "Panel", "Sheet", "Popover",
    "Group", "Box", "HorizontalLine", "VerticalLine", "TextBox", "EditText", "TextEditor", "ComboBox",
    "Button", "ImageButton", "CheckBox", "PopUpButton", "SegmentedButton", "RadioGroup", "PathControl",
    "ImageView", "List", "CheckBoxListCell", "SliderListCell",
    "VanillaBaseObject", "VanillaBaseControl",
]
