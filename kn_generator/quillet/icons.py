"""The plug-in window's icons. The engine loads this module inside a font editor; on Linux no window
is drawn, so it holds no images yet."""
