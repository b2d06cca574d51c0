"""Starts Kerniva's companion in the font editor: one controller for the editor's whole run."""
from kncompanion.companion import KernivaCompanion

companion = KernivaCompanion()
companion.start()


def stop():
    """Called by the editor when it quits or unloads the plug-in."""
    companion.stop()
