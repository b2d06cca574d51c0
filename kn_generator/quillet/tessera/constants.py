"""Named colours of the glyph grid's marks: a tuple of components (red, green, blue, optional
alpha) or a single grey level."""

colorNames = {
    "black": 0,
    "white": 1,
    "gray": 0.5,
    "grey": 0.5,
    "lightGray": 0.8,
    "darkGray": 0.3,
    "red": (1, 0, 0),
    "green": (0, 0.6, 0),
    "blue": (0, 0, 1),
    "orange": (1, 0.5, 0),
    "magenta": (1, 0, 1),
    "cyan": (0, 1, 1),
}
