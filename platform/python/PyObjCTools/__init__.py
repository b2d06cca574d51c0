"""The PyObjC tools that Kerniva's Python packages use, on Linux."""
