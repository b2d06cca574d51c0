"""vanillaqt: draws the toolkit's object model (`vanilla`) with PyQt6 for people, a Qt widget per
control at its frame (1 point = 1 pixel, DejaVu), kept in step with the model. Every input a Qt
widget receives goes through `vanilla.simulate`, as scripted input does. The application never
loads this: it serves the stand-in editors and the plug-in window driver."""
from .renderer import Renderer  # noqa: F401

__all__ = ["Renderer"]
