"""NSLog: one entry with the time, the process name and its process and thread ids, written to
standard error and appended to the log file.

The log file is `$KN_NSLOG_FILE` when that is set, else `Kerniva/nslog.txt` in the XDG state folder
(`$XDG_STATE_HOME`, by default ~/.local/state). Both are looked up at every call.
"""
import os
import re
import _thread
import sys
import time

# The thread primitives themselves: the threading module is more than a log entry needs.
_fileLock = _thread.allocate_lock()

# One conversion of a printf-style format: flags, width, precision, length and the conversion.
_conversion = re.compile(r"%([-+ #0']*)(\d+|\*)?(?:\.(\d+|\*))?(hh|h|ll|l|q|L|z|t|j)?([@diouxXeEfFgGcsSp%])")


def logFilePath():
    explicit = os.environ.get("KN_NSLOG_FILE")
    if explicit:
        return explicit
    stateHome = os.environ.get("XDG_STATE_HOME")
    if not stateHome or not os.path.isabs(stateHome):
        stateHome = os.path.join(os.path.expanduser("~"), ".local", "state")
    return os.path.join(stateHome, "Kerniva", "nslog.txt")


def _describe(value):
    return "(null)" if value is None else str(value)


def _format(fmt, args):
    fmt = _describe(fmt)
    remaining = list(args)

    def take():
        return remaining.pop(0) if remaining else None

    def replace(match):
        flags, width, precision, _length, kind = match.groups()
        if kind == "%":
            return "%"
        if width == "*":
            width = str(take())
        if precision == "*":
            precision = str(take())
        value = take()
        spec = "%" + flags.replace("'", "") + (width or "") + ("." + precision if precision else "")
        if kind in "@sS":
            return (spec + "s") % _describe(value)
        if kind == "p":
            return "0x%x" % (value if isinstance(value, int) else id(value))
        try:
            return (spec + ("d" if kind == "u" else kind)) % value
        except (TypeError, ValueError):
            return _describe(value)

    return _conversion.sub(replace, fmt)


def _processName():
    name = os.path.basename(sys.argv[0]) if sys.argv and sys.argv[0] else ""
    return name or "python3"


def NSLog(fmt, *args):
    """Logs `fmt` filled with `args` ("%@" takes any object's text form)."""
    message = _format(fmt, args)
    now = time.time()
    stamp = time.strftime("%Y-%m-%d %H:%M:%S", time.localtime(now)) + ".%03d" % int((now % 1.0) * 1000)
    entry = "%s %s[%d:%d] %s\n" % (stamp, _processName(), os.getpid(), _thread.get_native_id(), message)
    sys.stderr.write(entry)
    path = logFilePath()
    with _fileLock:
        try:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "a", encoding="utf-8", errors="backslashreplace") as logFile:
                logFile.write(entry)
        except OSError:
            pass
