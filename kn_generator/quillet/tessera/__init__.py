"""Glyph grid layout and drawing of glyph cells."""
