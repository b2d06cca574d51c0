"""The registry of running applications, shared by every process that plays one.

Folder `$XDG_STATE_HOME/Kerniva/running-apps/`. A running application has one entry,
`<pid>.json`: {"bundleIdentifier", "bundlePath", "pid", "startTime"}, where the start time is field
22 of `/proc/<pid>/stat`. An entry is live while that file shows the same start time: a process
that died, or a pid that the system gave to another process since, leaves an entry that readers
skip and delete.
"""
import json
import os


def _stateHome():
    stateHome = os.environ.get("XDG_STATE_HOME")
    if not stateHome or not os.path.isabs(stateHome):
        stateHome = os.path.join(os.path.expanduser("~"), ".local", "state")
    return stateHome


def runningAppsFolder():
    return os.path.join(_stateHome(), "Kerniva", "running-apps")


def processStartTime(pid):
    """Field 22 of /proc/<pid>/stat (the start time in clock ticks after boot), or None."""
    try:
        with open("/proc/%d/stat" % int(pid), "rb") as statFile:
            stat = statFile.read().decode("ascii", "replace")
    except (OSError, ValueError):
        return None
    # The command name (field 2) is in parentheses and may hold blanks and parentheses itself.
    fields = stat[stat.rfind(")") + 2:].split()
    return fields[19] if len(fields) > 19 else None


def writeJSONAtomically(path, value):
    import uuid  # only writing needs it

    folder = os.path.dirname(path)
    temporary = os.path.join(folder, ".%s.tmp" % uuid.uuid4().hex)
    with open(temporary, "w", encoding="utf-8") as handle:
        json.dump(value, handle)
    os.replace(temporary, path)


def entryPath(pid):
    return os.path.join(runningAppsFolder(), "%d.json" % pid)


def inboxPath(pid):
    return os.path.join(runningAppsFolder(), "%d.inbox" % pid)


def register(bundleIdentifier, bundlePath, pid=None):
    """Records the process `pid` (this one by default) as a running application."""
    pid = os.getpid() if pid is None else int(pid)
    os.makedirs(runningAppsFolder(), exist_ok=True)
    entry = {"bundleIdentifier": bundleIdentifier, "bundlePath": os.path.abspath(bundlePath),
             "pid": pid, "startTime": processStartTime(pid)}
    writeJSONAtomically(entryPath(pid), entry)
    return entry


def unregister(pid=None):
    pid = os.getpid() if pid is None else int(pid)
    try:
        os.remove(entryPath(pid))
    except FileNotFoundError:
        pass


def _readEntry(path):
    try:
        with open(path, "r", encoding="utf-8") as handle:
            entry = json.load(handle)
    except (OSError, ValueError):
        return None
    if not isinstance(entry, dict):
        return None
    if not isinstance(entry.get("pid"), int) or not isinstance(entry.get("startTime"), str):
        return None
    if not isinstance(entry.get("bundleIdentifier"), str) or not isinstance(entry.get("bundlePath"), str):
        return None
    return entry


def _removeStale(path, pid):
    for stale in (path, inboxPath(pid) if pid is not None else None):
        if stale is None:
            continue
        try:
            if os.path.isdir(stale) and not os.path.islink(stale):
                for name in os.listdir(stale):
                    os.remove(os.path.join(stale, name))
                os.rmdir(stale)
            else:
                os.remove(stale)
        except OSError:
            pass


def liveEntries():
    """The entries of live processes, by pid; stale entries are deleted on the way."""
    folder = runningAppsFolder()
    try:
        names = sorted(os.listdir(folder))
    except OSError:
        return []
    entries = []
    for name in names:
        if not name.endswith(".json") or not name[:-5].isdigit():
            continue
        path = os.path.join(folder, name)
        entry = _readEntry(path)
        pid = int(name[:-5])
        if entry is None or entry["pid"] != pid or processStartTime(pid) != entry["startTime"]:
            _removeStale(path, pid)
            continue
        entries.append(entry)
    entries.sort(key=lambda entry: entry["pid"])
    return entries
