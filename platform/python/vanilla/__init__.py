"""vanilla, the window toolkit of the font editors' plug-ins.

On Linux no plug-in window is drawn: the proof engine loads this package inside an editor only so
that its proof run has the names it imports. Controls are added here as the windows that use them
are built."""

__all__ = []
