"""Which generation of the interpreter runs the engine, and its text type."""

runtimecheck = 3 if type("") is str else 2
stringOrUnicodeType = type("")

__all__ = ["runtimecheck", "stringOrUnicodeType"]
