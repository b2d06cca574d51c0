"""Showing a file in the desktop's file manager.

The file manager's `ShowItems` call on the session bus selects the file in a window; without a
session bus, or when the call fails, the file's folder is opened with `gio open`. Paths go to the
child process as absolute paths in an argument list, never through a shell, and no call waits longer
than a few seconds. The outcome is not examined."""
import os
import subprocess

FILE_MANAGER = "org.freedesktop.FileManager1"
FILE_MANAGER_PATH = "/org/freedesktop/FileManager1"
TIMEOUT_SECONDS = 5

__all__ = ["revealFile"]


def _showItemsOnTheSessionBus(path):
    """Whether the file manager on the session bus took the file."""
    if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        return False
    try:
        from gi.repository import Gio, GLib

        bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        uri = Gio.File.new_for_path(path).get_uri()
        bus.call_sync(FILE_MANAGER, FILE_MANAGER_PATH, FILE_MANAGER, "ShowItems", GLib.Variant("(ass)", ([uri], "")),
                      None, Gio.DBusCallFlags.NONE, TIMEOUT_SECONDS * 1000, None)
    except Exception:
        return False
    return True


def _openFolder(folder):
    try:
        subprocess.run(["gio", "open", folder], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=TIMEOUT_SECONDS, check=False, shell=False)
    except (OSError, subprocess.SubprocessError):
        pass


def revealFile(path):
    """Shows the file (or folder) at the path in the file manager."""
    if not isinstance(path, str) or not path:
        return None
    path = os.path.abspath(os.path.expanduser(path))
    if not _showItemsOnTheSessionBus(path):
        _openFolder(os.path.dirname(path))
    return None
