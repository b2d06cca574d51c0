"""What the font editor stand-ins share: the editor host's presence, delivery of editor events on
the editor's main thread, the host's settings folder and the answers of its dialogs.

Outside the editor host (a plain interpreter, a test) events are delivered at once on the calling
thread and dialogs answer from queues that the caller fills.
"""
import json
import os
import sys
import threading
import traceback

# Set by the editor host when it plays an editor in this process.
hostIsRunning = False


def deliver(function, *args):
    """Calls `function(*args)` on the editor's main thread: at once when called there (or outside
    the host), else on the main thread's run loop."""
    if hostIsRunning and threading.current_thread() is not threading.main_thread():
        from CoreFoundation import CFRunLoopGetMain, kCFRunLoopCommonModes
        CFRunLoopGetMain().performBlock(kCFRunLoopCommonModes, lambda: callReporting(function, *args))
    else:
        callReporting(function, *args)


def callReporting(function, *args):
    """Calls an observer as an editor does: its failure is printed and does not reach the caller."""
    try:
        function(*args)
    except Exception:
        sys.stderr.write("Exception in an editor observer:\n" + traceback.format_exc())


def settingsFolder(editorName):
    configHome = os.environ.get("XDG_CONFIG_HOME")
    if not configHome or not os.path.isabs(configHome):
        configHome = os.path.join(os.path.expanduser("~"), ".config")
    return os.path.join(configHome, "kneditorhost", editorName)


class PersistentDefaults(object):
    """A mapping kept in one JSON file; a missing key reads as None."""

    def __init__(self, path):
        self._path = path
        self._lock = threading.Lock()

    def _load(self):
        try:
            with open(self._path, "r", encoding="utf-8") as handle:
                values = json.load(handle)
            return values if isinstance(values, dict) else {}
        except (OSError, ValueError):
            return {}

    def get(self, key, fallback=None):
        with self._lock:
            return self._load().get(key, fallback)

    def set(self, key, value):
        with self._lock:
            values = self._load()
            if value is None:
                values.pop(key, None)
            else:
                values[key] = value
            os.makedirs(os.path.dirname(self._path), exist_ok=True)
            temporary = "%s.%d.tmp" % (self._path, os.getpid())
            with open(temporary, "w", encoding="utf-8") as handle:
                json.dump(values, handle, indent=1, sort_keys=True)
            os.replace(temporary, self._path)

    def __getitem__(self, key):
        return self.get(key)

    def __setitem__(self, key, value):
        self.set(key, value)

    def __delitem__(self, key):
        self.set(key, None)

    def __contains__(self, key):
        return key in self._load()


def showMessage(*parts):
    """A message dialog: one line on standard output (in the host, standard error)."""
    print(" \u2014 ".join(str(part) for part in parts if part))


def nextAnswer(answers):
    """The next answer that a test queued for a dialog, or None."""
    return answers.pop(0) if answers else None


def componentLoop(componentsOf):
    """The first loop of components in a glyph set, as the glyph names along it (the first name
    again at the end), or None. `componentsOf` maps each glyph name to the base glyph names of its
    components; a base glyph that is not in the set ends its path."""
    done = set()
    for start in componentsOf:
        if start in done:
            continue
        path, onPath = [start], {start}
        pending = [iter(componentsOf.get(start) or ())]
        while pending:
            base = next(pending[-1], None)
            if base is None:
                pending.pop()
                finished = path.pop()
                onPath.discard(finished)
                done.add(finished)
                continue
            if base in onPath:
                return path[path.index(base):] + [base]
            if base in done or base not in componentsOf:
                continue
            path.append(base)
            onPath.add(base)
            pending.append(iter(componentsOf.get(base) or ()))
    return None


def componentLoopText(loop):
    """What is wrong with a font whose glyphs use each other as components, for a designer."""
    if len(loop) == 2:
        return "the glyph \u201c%s\u201d uses itself as a component" % loop[0]
    through = ", ".join("\u201c%s\u201d" % name for name in loop[1:-1])
    return "the glyph \u201c%s\u201d uses itself as a component, through %s" % (loop[0], through)
