"""The kernel's inotify interface through ctypes (no package needed beyond the C library)."""
import ctypes
import ctypes.util
import errno
import os
import struct

IN_ACCESS = 0x00000001
IN_MODIFY = 0x00000002
IN_ATTRIB = 0x00000004
IN_CLOSE_WRITE = 0x00000008
IN_MOVED_FROM = 0x00000040
IN_MOVED_TO = 0x00000080
IN_CREATE = 0x00000100
IN_DELETE = 0x00000200
IN_DELETE_SELF = 0x00000400
IN_MOVE_SELF = 0x00000800
IN_UNMOUNT = 0x00002000
IN_Q_OVERFLOW = 0x00004000
IN_IGNORED = 0x00008000
IN_ONLYDIR = 0x01000000
IN_DONT_FOLLOW = 0x02000000
IN_ISDIR = 0x40000000

IN_CLOEXEC = 0o2000000
IN_NONBLOCK = 0o4000

_eventHeader = struct.Struct("iIII")

_libc = None


def _library():
    global _libc
    if _libc is None:
        _libc = ctypes.CDLL(ctypes.util.find_library("c") or "libc.so.6", use_errno=True)
        _libc.inotify_init1.argtypes = [ctypes.c_int]
        _libc.inotify_init1.restype = ctypes.c_int
        _libc.inotify_add_watch.argtypes = [ctypes.c_int, ctypes.c_char_p, ctypes.c_uint32]
        _libc.inotify_add_watch.restype = ctypes.c_int
        _libc.inotify_rm_watch.argtypes = [ctypes.c_int, ctypes.c_int]
        _libc.inotify_rm_watch.restype = ctypes.c_int
    return _libc


def _raiseErrno():
    code = ctypes.get_errno()
    raise OSError(code, os.strerror(code))


class Inotify(object):
    """One inotify instance: a non-blocking descriptor and its watches."""

    def __init__(self):
        fd = _library().inotify_init1(IN_NONBLOCK | IN_CLOEXEC)
        if fd < 0:
            _raiseErrno()
        self.fd = fd

    def addWatch(self, path, mask):
        wd = _library().inotify_add_watch(self.fd, os.fsencode(path), mask)
        if wd < 0:
            _raiseErrno()
        return wd

    def removeWatch(self, wd):
        if _library().inotify_rm_watch(self.fd, wd) < 0:
            code = ctypes.get_errno()
            if code != errno.EINVAL:  # already gone with its folder
                raise OSError(code, os.strerror(code))

    def readEvents(self):
        """Every queued event as (wd, mask, cookie, name); an empty list when none is queued."""
        events = []
        while True:
            try:
                data = os.read(self.fd, 65536)
            except BlockingIOError:
                break
            if not data:
                break
            offset = 0
            while offset + _eventHeader.size <= len(data):
                wd, mask, cookie, length = _eventHeader.unpack_from(data, offset)
                offset += _eventHeader.size
                name = data[offset:offset + length].split(b"\0", 1)[0]
                offset += length
                events.append((wd, mask, cookie, os.fsdecode(name)))
        return events

    def __del__(self):
        if getattr(self, "fd", None) is not None:
            self.close()

    def close(self):
        if self.fd is not None:
            try:
                os.close(self.fd)
            finally:
                self.fd = None
