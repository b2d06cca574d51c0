"""Extension defaults: values kept for extensions in one JSON file of the editor's settings."""
import os

import kneditorkit


def _defaults():
    return kneditorkit.PersistentDefaults(
        os.path.join(kneditorkit.settingsFolder("RoboFont"), "extensionDefaults.json"))


def getExtensionDefault(key, fallback=None):
    return _defaults().get(key, fallback)


def setExtensionDefault(key, value):
    _defaults().set(key, value)
