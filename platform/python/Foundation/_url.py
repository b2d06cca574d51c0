"""NSURL for file URLs, with bookmarks that follow a file.

A bookmark made in this process holds a path-only descriptor (O_PATH) of the file, so that
resolving it finds the file wherever it was renamed or moved on the same file system, and knows when
it was deleted. A bookmark whose file is gone resolves to its recorded path when a file stands there
now (a file replaced by a new one under its name, as atomic saves do), and otherwise to nothing.
Bookmark data taken out of the process (its bytes) still resolves by path, and by the file's inode
inside its recorded folder.
"""
import json
import os

NSURLBookmarkResolutionWithoutUI = 1 << 8

NSCocoaErrorDomain = "NSCocoaErrorDomain"
NSFileNoSuchFileError = 4
NSFileReadUnknownError = 256

_bookmarkMagic = b"knbookmark1:"


def _urlParse():
    """urllib.parse, imported when a URL is first taken apart or written."""
    import urllib.parse

    return urllib.parse


class NSError(object):
    def __init__(self, domain, code, description):
        self._domain = domain
        self._code = code
        self._description = description

    def domain(self):
        return self._domain

    def code(self):
        return self._code

    def localizedDescription(self):
        return self._description

    def userInfo(self):
        return {"NSLocalizedDescription": self._description}

    def __repr__(self):
        return "NSError(%r, %d, %r)" % (self._domain, self._code, self._description)

    __str__ = localizedDescription


class NSData(bytes):
    """Immutable bytes, as NSData."""

    def length(self):
        return len(self)

    def bytes(self):
        return bytes(self)


class _BookmarkData(NSData):
    """Bookmark bytes that also carry, while they live in this process, a descriptor of the file."""

    def __del__(self):
        fd = getattr(self, "_fd", None)
        if fd is not None:
            self._fd = None
            try:
                os.close(fd)
            except OSError:
                pass


def _pathFromProc(fd, record):
    """The current path of the file behind `fd`, or None when it has no name any more."""
    try:
        info = os.fstat(fd)
    except OSError:
        return None
    if info.st_nlink == 0:
        return None
    try:
        path = os.readlink("/proc/self/fd/%d" % fd)
    except OSError:
        return None
    try:
        current = os.stat(path)
    except OSError:
        return None
    if (current.st_dev, current.st_ino) != (record["dev"], record["ino"]):
        return None
    return path


def _deletedForSure(fd):
    try:
        return os.fstat(fd).st_nlink == 0
    except OSError:
        return False


def _findInFolder(record):
    folder = os.path.dirname(record["path"])
    try:
        names = os.listdir(folder)
    except OSError:
        return None
    for name in names:
        candidate = os.path.join(folder, name)
        try:
            info = os.stat(candidate)
        except OSError:
            continue
        if (info.st_dev, info.st_ino) == (record["dev"], record["ino"]):
            return candidate
    return None


class NSURL(object):
    def __init__(self, path=None, string=None, isDirectory=None):
        self._path = path
        self._string = string
        self._isDirectory = isDirectory

    # Making URLs.

    @classmethod
    def fileURLWithPath_(cls, path):
        path = os.fspath(path)
        absolute = os.path.abspath(path) if path else os.getcwd()
        return cls(path=absolute, isDirectory=os.path.isdir(absolute))

    @classmethod
    def URLWithString_(cls, string):
        if string is None:
            return None
        parts = _urlParse().urlsplit(str(string))
        if parts.scheme == "file":
            path = _urlParse().unquote(parts.path) or "/"
            return cls(path=path.rstrip("/") or "/", isDirectory=path.endswith("/"))
        if not parts.scheme:
            return None
        return cls(string=str(string))

    # Reading URLs.

    def path(self):
        return self._path if self._path is not None else _urlParse().unquote(_urlParse().urlsplit(self._string).path)

    def absoluteString(self):
        if self._path is None:
            return self._string
        path = self._path
        if self._isDirectory and not path.endswith("/"):
            path += "/"
        return "file://" + _urlParse().quote(path, safe="/!$&'()*+,;=:@-._~")

    def lastPathComponent(self):
        return os.path.basename(self.path().rstrip("/")) or "/"

    def isEqual_(self, other):
        return isinstance(other, NSURL) and self.absoluteString() == other.absoluteString()

    def __eq__(self, other):
        return self.isEqual_(other)

    def __hash__(self):
        return hash(self.absoluteString())

    def __repr__(self):
        return self.absoluteString()

    def description(self):
        return self.absoluteString()

    # Bookmarks.

    def bookmarkDataWithOptions_includingResourceValuesForKeys_relativeToURL_error_(
            self, options, keys, relativeURL, error):
        """(bookmark data, None), or (None, an NSError) when the file cannot be found."""
        if self._path is None:
            return None, NSError(NSCocoaErrorDomain, NSFileReadUnknownError, "Not a file URL.")
        try:
            fd = os.open(self._path, os.O_PATH | os.O_CLOEXEC)
        except OSError as exc:
            return None, NSError(NSCocoaErrorDomain, NSFileNoSuchFileError,
                                 "The file \u201c%s\u201d couldn\u2019t be opened: %s."
                                 % (os.path.basename(self._path), exc.strerror))
        try:
            info = os.fstat(fd)
        except OSError as exc:
            os.close(fd)
            return None, NSError(NSCocoaErrorDomain, NSFileReadUnknownError, exc.strerror)
        record = {"path": self._path, "dev": info.st_dev, "ino": info.st_ino}
        data = _BookmarkData(_bookmarkMagic + json.dumps(record).encode("utf-8"))
        data._fd = fd
        data._record = record
        return data, None

    @classmethod
    def URLByResolvingBookmarkData_options_relativeToURL_bookmarkDataIsStale_error_(
            cls, bookmarkData, options, relativeURL, isStale, error):
        """(URL, stale flag, None), or (None, False, an NSError) when the file is gone."""
        record = getattr(bookmarkData, "_record", None)
        if record is None:
            try:
                raw = bytes(bookmarkData)
                if not raw.startswith(_bookmarkMagic):
                    raise ValueError("not a bookmark")
                record = json.loads(raw[len(_bookmarkMagic):].decode("utf-8"))
                record = {"path": str(record["path"]), "dev": int(record["dev"]), "ino": int(record["ino"])}
            except (TypeError, ValueError, KeyError, UnicodeDecodeError):
                return None, False, NSError(NSCocoaErrorDomain, NSFileReadUnknownError,
                                            "The bookmark data is not valid.")
        fd = getattr(bookmarkData, "_fd", None)

        found = None
        if fd is not None:
            found = _pathFromProc(fd, record)
        if found is None and os.path.exists(record["path"]):
            found = record["path"]
        if found is None and (fd is None or not _deletedForSure(fd)):
            found = _findInFolder(record)
        if found is None:
            return None, False, NSError(NSCocoaErrorDomain, NSFileNoSuchFileError,
                                        "The file \u201c%s\u201d doesn\u2019t exist."
                                        % os.path.basename(record["path"]))
        try:
            current = os.stat(found)
            stale = found != record["path"] or (current.st_dev, current.st_ino) != (record["dev"], record["ino"])
        except OSError:
            stale = True
        return cls(path=found, isDirectory=os.path.isdir(found)), stale, None
