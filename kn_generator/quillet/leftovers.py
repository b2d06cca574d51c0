"""Temporary files of exports that never finished. An export through the engine works with files in
the temporary folder: the glyph grid PDFs the application draws beforehand ("<proof id> <index>
<section id>.pdf", and the parts it joins into one, the same name followed by ".part<n>"), their
writes in progress (the same name after a dot, with a random suffix) and the
drawing library's folder ("kn-drawbot-<process id>-XXXXXX"). A finished export removes them; one
that was killed leaves them behind. When the engine starts, it removes those of its user that are
older than an hour, leaving alone a drawing folder whose process still runs."""
import functools
import os
import re
import stat
import time

__all__ = ["STALE_AGE", "sweepStaleTemporaryFiles"]

# Temporary files older than this (seconds) belong to an export that never finished.
STALE_AGE = 3600

_UUID = r"[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}"
_DRAWING_FOLDER_START = "kn-drawbot-"


@functools.lru_cache(maxsize=None)
def _patterns():
    """The patterns of leftover names, made when the temporary folder first holds a likely one."""
    return (
        re.compile(r"%s [0-9]+ %s\.pdf(?:\.part[0-9]+)?" % (_UUID, _UUID)),
        re.compile(r"\.%s [0-9]+ %s\.pdf(?:\.part[0-9]+)?\.[0-9a-f]{16}" % (_UUID, _UUID)),
        re.compile(r"kn-drawbot-(?:([0-9]+)-)?[A-Za-z0-9]{6}"),
    )


def _processRuns(pid):
    if pid == os.getpid():
        return True
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except (OSError, OverflowError, ValueError):
        return True  # another user's process, or no answer: taken as running
    return True


def _kind(name):
    """"file" or "folder" for the names of leftovers, else None; the process id a folder names."""
    # A grid PDF's name (and its write's) holds two spaces, between its ids and its index: other PDFs
    # in the folder are told apart without the patterns, which cost more to make than the sweep.
    isFolderName = name.startswith(_DRAWING_FOLDER_START)
    if not isFolderName and (".pdf" not in name or name.count(" ") != 2):
        return None, None
    gridPDF, gridPDFBeingWritten, drawingFolder = _patterns()
    if gridPDF.fullmatch(name) or gridPDFBeingWritten.fullmatch(name):
        return "file", None
    match = drawingFolder.fullmatch(name)
    if match:
        return "folder", int(match.group(1)) if match.group(1) else None
    return None, None


def temporaryFolder():
    """The temporary folder the application and the drawing library write into: the first of
    TMPDIR, TMP, TEMP and TEMPDIR that is set, else /tmp."""
    for variable in ("TMPDIR", "TMP", "TEMP", "TEMPDIR"):
        value = os.environ.get(variable)
        if value:
            return os.path.abspath(value)
    return "/tmp"


def sweepStaleTemporaryFiles(folder=None, now=None):
    """Removes the leftovers of unfinished exports from the temporary folder (`folder`, else the
    system's). Only regular files and real folders of the current user are touched, never what a
    link leads to. Returns the names removed."""
    folder = temporaryFolder() if folder is None else folder
    now = time.time() if now is None else now
    removed = []
    try:
        names = os.listdir(folder)
    except OSError:
        return removed
    # Only the few names that can be leftovers are sorted: a shared temporary folder holds thousands.
    for name in sorted(name for name in names if ".pdf" in name or name.startswith(_DRAWING_FOLDER_START)):
        kind, pid = _kind(name)
        if kind is None:
            continue
        path = os.path.join(folder, name)
        try:
            status = os.lstat(path)
            if status.st_uid != os.getuid() or now - status.st_mtime <= STALE_AGE:
                continue
            if kind == "file" and stat.S_ISREG(status.st_mode):
                os.remove(path)
            elif kind == "folder" and stat.S_ISDIR(status.st_mode) and not (pid is not None and _processRuns(pid)):
                import shutil

                shutil.rmtree(path)
            else:
                continue
            removed.append(name)
        except OSError:
            pass
    return removed
