"""File-system event streams over inotify.

A stream watches folders recursively. Its events name the folder in which something changed
(or, with `kFSEventStreamCreateFlagFileEvents`, the item itself), are coalesced over the stream's
latency and reach the callback on the run loop the stream is scheduled on, while that loop runs in
the scheduled mode. Events that happened before the stream was started are never delivered.
Paths reach the callback as UTF-8 byte strings.
"""
import collections
import itertools
import os
import sys
import traceback

from CoreFoundation import (  # noqa: F401  (the platform's FSEvents module re-exports the mode)
    CFRunLoopTimerInvalidate, kCFRunLoopDefaultMode)

from . import _inotify

__all__ = [
    "kFSEventStreamEventIdSinceNow",
    "kFSEventStreamCreateFlagNone",
    "kFSEventStreamCreateFlagFileEvents",
    "kFSEventStreamEventFlagNone",
    "kFSEventStreamEventFlagMustScanSubDirs",
    "kFSEventStreamEventFlagItemCreated",
    "kFSEventStreamEventFlagItemRemoved",
    "kFSEventStreamEventFlagItemInodeMetaMod",
    "kFSEventStreamEventFlagItemRenamed",
    "kFSEventStreamEventFlagItemModified",
    "kFSEventStreamEventFlagItemIsFile",
    "kFSEventStreamEventFlagItemIsDir",
    "FSEventStreamCreate",
    "FSEventStreamScheduleWithRunLoop",
    "FSEventStreamUnscheduleFromRunLoop",
    "FSEventStreamStart",
    "FSEventStreamStop",
    "FSEventStreamInvalidate",
    "kCFRunLoopDefaultMode",
]

kFSEventStreamEventIdSinceNow = 0xFFFFFFFFFFFFFFFF

kFSEventStreamCreateFlagNone = 0x00000000
kFSEventStreamCreateFlagFileEvents = 0x00000010

kFSEventStreamEventFlagNone = 0x00000000
kFSEventStreamEventFlagMustScanSubDirs = 0x00000001
kFSEventStreamEventFlagItemCreated = 0x00000100
kFSEventStreamEventFlagItemRemoved = 0x00000200
kFSEventStreamEventFlagItemInodeMetaMod = 0x00000400
kFSEventStreamEventFlagItemRenamed = 0x00000800
kFSEventStreamEventFlagItemModified = 0x00001000
kFSEventStreamEventFlagItemIsFile = 0x00010000
kFSEventStreamEventFlagItemIsDir = 0x00020000

_watchMask = (_inotify.IN_MODIFY | _inotify.IN_ATTRIB | _inotify.IN_CLOSE_WRITE
              | _inotify.IN_MOVED_FROM | _inotify.IN_MOVED_TO | _inotify.IN_CREATE
              | _inotify.IN_DELETE | _inotify.IN_DELETE_SELF | _inotify.IN_MOVE_SELF
              | _inotify.IN_ONLYDIR | _inotify.IN_DONT_FOLLOW)

_eventIds = itertools.count(1)


def _itemFlags(mask):
    flags = kFSEventStreamEventFlagNone
    if mask & _inotify.IN_CREATE:
        flags |= kFSEventStreamEventFlagItemCreated
    if mask & _inotify.IN_DELETE:
        flags |= kFSEventStreamEventFlagItemRemoved
    if mask & (_inotify.IN_MOVED_FROM | _inotify.IN_MOVED_TO):
        flags |= kFSEventStreamEventFlagItemRenamed
    if mask & (_inotify.IN_MODIFY | _inotify.IN_CLOSE_WRITE):
        flags |= kFSEventStreamEventFlagItemModified
    if mask & _inotify.IN_ATTRIB:
        flags |= kFSEventStreamEventFlagItemInodeMetaMod
    flags |= kFSEventStreamEventFlagItemIsDir if mask & _inotify.IN_ISDIR else kFSEventStreamEventFlagItemIsFile
    return flags


class FSEventStream(object):
    def __init__(self, callback, info, paths, latency, flags):
        self._callback = callback
        self._info = info
        self._roots = paths
        self._latency = latency
        self._flags = flags
        self._inotify = _inotify.Inotify()
        self._schedules = []  # (run loop, mode, source token)
        self._watches = {}  # watch descriptor -> folder path
        self._pending = collections.OrderedDict()  # delivered path -> event flags
        self._deliveryTimer = None
        self._started = False
        self._invalid = False

    def __repr__(self):
        return "<FSEventStream %r>" % (self._roots,)

    # Watches.

    def _addTree(self, top, reportContents):
        """Watches `top` and every folder below it; with `reportContents`, also notes the folders
        that already hold something, since their entries appeared before they were watched."""
        for folder, subfolders, files in os.walk(top, followlinks=False):
            try:
                wd = self._inotify.addWatch(folder, _watchMask)
            except OSError:
                subfolders[:] = []
                continue
            self._watches[wd] = folder
            if reportContents and (subfolders or files):
                for name in subfolders + files:
                    self._note(folder, name, _inotify.IN_CREATE)

    def _removeTree(self, top):
        prefix = top.rstrip("/") + "/"
        for wd, folder in list(self._watches.items()):
            if folder == top or folder.startswith(prefix):
                del self._watches[wd]
                try:
                    self._inotify.removeWatch(wd)
                except OSError:
                    pass

    def _removeAllWatches(self):
        for wd in list(self._watches):
            try:
                self._inotify.removeWatch(wd)
            except OSError:
                pass
        self._watches.clear()

    # Events.

    def _note(self, folder, name, mask, extraFlags=0):
        if self._flags & kFSEventStreamCreateFlagFileEvents:
            path = os.path.join(folder, name) if name else folder
            flags = _itemFlags(mask) | extraFlags
        else:
            path = folder.rstrip("/") + "/"
            flags = extraFlags
        self._pending[path] = self._pending.get(path, 0) | flags

    def _readable(self):
        if self._inotify.fd is None:
            return
        events = self._inotify.readEvents()
        if not self._started:
            return
        for wd, mask, _cookie, name in events:
            if mask & _inotify.IN_Q_OVERFLOW:
                for root in self._roots:
                    self._note(root, "", 0, kFSEventStreamEventFlagMustScanSubDirs)
                continue
            folder = self._watches.get(wd)
            if folder is None:
                continue
            if mask & _inotify.IN_IGNORED:
                del self._watches[wd]
                continue
            if mask & (_inotify.IN_DELETE_SELF | _inotify.IN_MOVE_SELF):
                continue
            if mask & _inotify.IN_ISDIR:
                child = os.path.join(folder, name)
                if mask & _inotify.IN_MOVED_FROM:
                    self._removeTree(child)
                if mask & (_inotify.IN_CREATE | _inotify.IN_MOVED_TO):
                    self._addTree(child, True)
            self._note(folder, name, mask)
        if self._pending:
            self._scheduleDelivery()

    def _scheduleDelivery(self):
        if self._deliveryTimer is not None or not self._schedules:
            return
        loop, mode, _ = self._schedules[0]
        self._deliveryTimer = loop.callAfterDelay(self._latency, self._deliver, mode)

    def _cancelDelivery(self):
        if self._deliveryTimer is not None:
            CFRunLoopTimerInvalidate(self._deliveryTimer)
            self._deliveryTimer = None

    def _deliver(self):
        self._deliveryTimer = None
        if not self._started or not self._pending:
            return
        batch = list(self._pending.items())
        self._pending.clear()
        paths = [os.fsencode(path) for path, _ in batch]
        flags = [flag for _, flag in batch]
        ids = [next(_eventIds) for _ in batch]
        try:
            self._callback(self, self._info, len(batch), paths, flags, ids)
        except Exception:
            try:
                sys.stderr.write("Exception in an FSEvents callback:\n" + traceback.format_exc())
            except Exception:
                pass

    # The stream's life.

    def schedule(self, loop, mode):
        if self._invalid or any(l is loop and m == mode for l, m, _ in self._schedules):
            return
        token = loop.addFileDescriptorSource(self._inotify.fd, self._readable, mode)
        self._schedules.append((loop, mode, token))

    def unschedule(self, loop, mode):
        for entry in list(self._schedules):
            if entry[0] is loop and entry[1] == mode:
                self._schedules.remove(entry)
                loop.removeFileDescriptorSource(entry[2])
        if not self._schedules:
            self._cancelDelivery()

    def start(self):
        if self._invalid or not self._schedules:
            return False
        if self._started:
            return True
        self._inotify.readEvents()  # nothing from before the start
        for root in self._roots:
            try:
                wd = self._inotify.addWatch(root, _watchMask)
            except FileNotFoundError:
                continue
            except NotADirectoryError:
                continue
            except OSError:
                self._removeAllWatches()
                return False
            self._watches[wd] = root
            self._addTree(root, False)
        self._started = True
        return True

    def stop(self):
        self._started = False
        self._cancelDelivery()
        self._pending.clear()
        self._removeAllWatches()

    def invalidate(self):
        if self._invalid:
            return
        self.stop()
        for loop, mode, _ in list(self._schedules):
            self.unschedule(loop, mode)
        self._inotify.close()
        self._invalid = True


def FSEventStreamCreate(allocator, callback, clientCallBackInfo, pathsToWatch, sinceWhen, latency, flags):
    """A new stream, or None when the arguments are unusable or the system refuses a watch."""
    if not callable(callback):
        return None
    try:
        paths = [os.path.normpath(os.path.abspath(os.fsdecode(p))) for p in pathsToWatch]
        latency = float(latency)
        flags = int(flags or 0)
    except (TypeError, ValueError):
        return None
    if not paths or latency < 0:
        return None
    try:
        return FSEventStream(callback, clientCallBackInfo, paths, latency, flags)
    except OSError:
        return None


def FSEventStreamScheduleWithRunLoop(streamRef, runLoop, runLoopMode):
    streamRef.schedule(runLoop, runLoopMode)


def FSEventStreamUnscheduleFromRunLoop(streamRef, runLoop, runLoopMode):
    streamRef.unschedule(runLoop, runLoopMode)


def FSEventStreamStart(streamRef):
    return streamRef.start()


def FSEventStreamStop(streamRef):
    streamRef.stop()


def FSEventStreamInvalidate(streamRef):
    streamRef.invalidate()

