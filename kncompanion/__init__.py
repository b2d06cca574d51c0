"""Kerniva's companion plug-in for the font editors Glyphs and RoboFont."""
