"""The drawing library as the glyph grid modules reach it: one module attribute, so that a
recording stand-in can take its place."""
try:
    import drawBot
except Exception:  # the engine reports a missing drawing library itself
    drawBot = None
