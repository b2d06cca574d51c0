"""Test set-up of the fontc stand-in's tests."""
import os
import pathlib

# The project's own fonts only (DejaVu): fonts installed on the machine change nothing.
os.environ["FONTCONFIG_FILE"] = str(pathlib.Path(__file__).resolve().parents[3] / "tests" / "fontconfig" / "fonts.conf")
