"""The engine's version."""

zuzurazVersionString = "0.1.0"

__all__ = ["zuzurazVersionString"]
