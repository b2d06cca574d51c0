"""Controls of the plug-in window."""
