"""Which font editor the companion runs in: the flags `GL` (Glyphs) and `RF` (RoboFont)."""
import threading as _threading
import traceback
from . import utilities

# Two first reads of a font's temporary data from two threads must not make two dictionaries.
_tempDataLock = _threading.Lock()

try:
    from mojo import roboFont
    from mojo import events as mojoEvents

    try:
        def _get_temp_lib(self):
            tempData = getattr(self.naked(), "knTempData", None)
            if tempData is None:
                with _tempDataLock:
                    tempData = getattr(self.naked(), "knTempData", None)
                    if tempData is None:
                        tempData = {}
                        self.naked().knTempData = tempData
            return tempData

        roboFont.RFont.knTempData = property(_get_temp_lib)
    except Exception:
        utilities.log("Issue setting up temp data.")
        try:
            utilities.log(traceback.format_exc())
        except Exception:
            pass
    RF = True
except Exception:
    RF = False

try:
    import GlyphsApp
    GL = True
except Exception:
    GL = False
