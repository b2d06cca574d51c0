"""Watches single files (or packages) for changes, renames, moves and deletion.

One event stream covers every folder that holds a watched item. Each event is routed to the record
of the watched folder it concerns, which works out which items changed and calls their callbacks.
"""
import os
import traceback as _traceback

from . import utilities
from CoreFoundation import CFRunLoopGetCurrent
from Foundation import NSURL
from FSEvents import (
    FSEventStreamCreate,
    FSEventStreamInvalidate,
    FSEventStreamScheduleWithRunLoop,
    FSEventStreamStart,
    FSEventStreamStop,
    FSEventStreamUnscheduleFromRunLoop,
    kCFRunLoopDefaultMode,
    kFSEventStreamCreateFlagNone,
    kFSEventStreamEventIdSinceNow,
)


class FileMonitor:
    """Watches items through one event stream, scheduled on the run loop of the thread that adds and
    removes them; their callbacks are called on that thread."""

    def __init__(self, latency=0.25):
        self.latency = latency
        self.directories = {}
        self.observedFolders = set()
        self.eventStreamRef = None

    def addMonitor(self, path, callback):
        path = os.path.normpath(path)
        assert os.path.exists(path)
        parent, name = os.path.split(path)
        directory = self._getDirectory(parent)
        directory.addChildMonitor(name, callback)
        self._update()

    def removeMonitor(self, path, callback):
        path = os.path.normpath(path)
        parent, name = os.path.split(path)
        directory = self._getDirectory(parent)
        directory.removeChildMonitor(name, callback)
        if not directory.children:
            del self.directories[parent]
        self._update()

    def _getDirectory(self, path):
        assert os.path.isdir(path)
        directory = self.directories.get(path)
        if directory is None:
            directory = Directory(path)
            self.directories[path] = directory
        return directory

    def _retireStream(self):
        runLoop = CFRunLoopGetCurrent()
        FSEventStreamStop(self.eventStreamRef)
        FSEventStreamUnscheduleFromRunLoop(self.eventStreamRef, runLoop, kCFRunLoopDefaultMode)
        FSEventStreamInvalidate(self.eventStreamRef)

    def _update(self):
        newObservedFolders = set(self.directories.keys())
        if self.eventStreamRef is not None:
            if newObservedFolders == self.observedFolders:
                return
            self._retireStream()
        self.observedFolders = newObservedFolders
        utilities.debugLog("now watching %d location(s):" % len(newObservedFolders),
                           ", ".join(sorted(utilities.nameForLogging(folder) for folder in newObservedFolders)))
        if not newObservedFolders:
            self.eventStreamRef = None
            return

        streamRef = FSEventStreamCreate(None, self._fsEventCallback, None, list(newObservedFolders),
                                        kFSEventStreamEventIdSinceNow, self.latency,
                                        kFSEventStreamCreateFlagNone)
        if streamRef is None:
            # Not started: the next rebuild tries again.
            self.eventStreamRef = None
            utilities.log("Issue starting to watch files for changes: no event stream.")
            return
        self.eventStreamRef = streamRef
        FSEventStreamScheduleWithRunLoop(streamRef, CFRunLoopGetCurrent(), kCFRunLoopDefaultMode)
        if not FSEventStreamStart(streamRef):
            FSEventStreamUnscheduleFromRunLoop(streamRef, CFRunLoopGetCurrent(), kCFRunLoopDefaultMode)
            FSEventStreamInvalidate(streamRef)
            self.eventStreamRef = None
            utilities.log("Issue starting to watch files for changes: the event stream didn't start.")

    def _fsEventCallback(self, streamRef, clientCallBackInfo, numEvents, eventPaths, eventFlags, eventIds):
        # The platform calls this from the editor's run loop: nothing may escape into it.
        try:
            self._handleEventPaths(eventPaths)
        except Exception:
            utilities.log("Issue handling a file system event:")
            try:
                utilities.log(_traceback.format_exc())
            except Exception:
                utilities.log("\u2014")

    def _handleEventPaths(self, eventPaths):
        for rawPath in eventPaths:
            eventPath = os.path.normpath(rawPath.decode("utf-8"))
            utilities.debugLog("file system event in", utilities.nameForLogging(eventPath))

            parent = eventPath
            name = None
            while parent not in self.directories and parent != "/":
                parent, name = os.path.split(parent)
            directory = self.directories.get(parent)
            if directory is None:
                utilities.debugLog("...not in a watched location, ignoring", utilities.nameForLogging(eventPath))
                continue

            movedOrDeleted = directory.directoryChangedEvent(name)
            if not movedOrDeleted:
                continue

            utilities.debugLog("moved or deleted in %s: %s" % (
                utilities.nameForLogging(parent), [entry.name for _, entry, _ in movedOrDeleted]))
            if not directory.children:
                utilities.debugLog("no longer watching", utilities.nameForLogging(parent))
                del self.directories[parent]
            for inode, entry, newPath in movedOrDeleted:
                if newPath and os.path.exists(newPath):
                    self._getDirectory(os.path.dirname(newPath)).children[inode] = entry
                elif inode in directory.children:
                    del directory.children[inode]
            self._update()


class DirectoryEntry:
    """One watched item of a folder, with its callbacks."""

    def __init__(self, name, modTime, bookmarkData):
        self.name = name
        self.modTime = modTime
        self.bookmarkData = bookmarkData
        self.callbacks = []

    def callCallbacks(self, oldPath, newPath, wasModified):
        for callback in self.callbacks:
            callback(oldPath, newPath, wasModified)


def _bookmarkFor(url):
    bookmarkData, error = url.bookmarkDataWithOptions_includingResourceValuesForKeys_relativeToURL_error_(
        0, None, None, None)
    if error is not None:
        raise AssertionError(error)
    return bookmarkData


class Directory:
    """The record of one folder that holds watched items, keyed by their inode numbers."""

    def __init__(self, path):
        self.path = path
        self.children = {}

    def addChildMonitor(self, name, callback):
        childPath = os.path.join(self.path, name)
        assert os.path.exists(childPath)
        bookmarkData = _bookmarkFor(NSURL.fileURLWithPath_(childPath))
        info = os.stat(childPath)
        inode, modTime = info.st_ino, info.st_mtime
        entry = self.children.get(inode)
        if entry is not None:
            assert entry.name == name
            assert entry.modTime == modTime
            entry.bookmarkData = bookmarkData
        else:
            entry = DirectoryEntry(name, modTime, bookmarkData)
            self.children[inode] = entry
        entry.callbacks.append(callback)

    def removeChildMonitor(self, name, callback):
        for inode, entry in list(self.children.items()):
            if entry.name == name:
                entry.callbacks.remove(callback)
                if not entry.callbacks:
                    del self.children[inode]

    def directoryChangedEvent(self, childName):
        # A change below one entry (inside a package): report it as a modification of that entry.
        if childName:
            for entry in self.children.values():
                if entry.name == childName:
                    childPath = os.path.join(self.path, entry.name)
                    entry.callCallbacks(childPath, childPath, True)
                    return None
            utilities.debugLog("nothing watched named '%s' in %s \u2014 dropping the event"
                               % (childName, utilities.nameForLogging(self.path)))
            return None

        userTrashFolder = os.path.join(os.path.expanduser("~"), ".Trash")
        if self.path == userTrashFolder:
            return []

        inodes = {}
        for name in os.listdir(self.path):
            info = os.stat(os.path.join(self.path, name))
            if info.st_ino in self.children:
                inodes[info.st_ino] = (name, info.st_mtime)
        for inode in set(self.children) - set(inodes):
            inodes[inode] = (self.children[inode].name, None)

        movedOrDeleted = []
        for inode, (listedName, listedTime) in inodes.items():
            child = self.children[inode]
            oldPath = os.path.join(self.path, child.name)
            if listedTime is not None:
                wasModified = child.modTime != listedTime
                if wasModified:
                    child.modTime = listedTime
                wasRenamed = child.name != listedName
                if wasRenamed:
                    child.name = listedName
                    newPath = os.path.join(self.path, listedName)
                else:
                    newPath = oldPath
            else:
                url, isStale, error = NSURL.URLByResolvingBookmarkData_options_relativeToURL_bookmarkDataIsStale_error_(
                    child.bookmarkData, 0, None, None, None)
                if url is None:
                    newPath = None
                    child.name = None
                    wasModified = False
                else:
                    newPath = url.path()
                    child.name = os.path.basename(newPath)
                    child.bookmarkData = _bookmarkFor(url)
                    wasModified = child.modTime != os.stat(newPath).st_mtime
                wasRenamed = True
                movedOrDeleted.append((inode, child, newPath))
            if wasRenamed or wasModified:
                child.callCallbacks(oldPath, newPath, wasModified)

        for inode, _, _ in movedOrDeleted:
            del self.children[inode]
        return movedOrDeleted


_fileMonitor = None


def getMonitor():
    global _fileMonitor
    if _fileMonitor is None:
        _fileMonitor = FileMonitor()
    return _fileMonitor
