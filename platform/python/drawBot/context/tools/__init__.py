"""Tools of the drawing contexts."""
