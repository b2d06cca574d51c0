"""The FSEvents calls that Kerniva's Python packages use, on Linux, over inotify."""
from ._stream import *  # noqa: F401,F403
from ._stream import __all__  # noqa: F401
