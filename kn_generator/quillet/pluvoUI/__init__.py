"""The plug-in window's control kit: a text input, a text input with a check box, width and height
inputs, a button with a drop-down menu segment, and dividers."""
from .pluvoFieldEntry import TextInput  # noqa: F401
from .pluvoFieldToggle import TextInputAndCheckbox  # noqa: F401
from .pluvoSizePair import WidthHeightInputs  # noqa: F401
from .pluvoSplitPress import ButtonWithDropdownButton  # noqa: F401
from .pluvoRules import Divider  # noqa: F401

__all__ = ["TextInput", "TextInputAndCheckbox", "WidthHeightInputs", "ButtonWithDropdownButton", "Divider"]
