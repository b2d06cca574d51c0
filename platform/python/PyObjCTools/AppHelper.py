"""Scheduling on the main thread's run loop, as PyObjC's AppHelper does it."""
from CoreFoundation import (
    CFRunLoopGetCurrent,
    CFRunLoopGetMain,
    CFRunLoopRunInMode,
    CFRunLoopStop,
    kCFRunLoopDefaultMode,
    kCFRunLoopRunFinished,
    kCFRunLoopRunStopped,
)

__all__ = ["callAfter", "callLater", "runConsoleEventLoop", "stopEventLoop"]

_eventLoopRunning = [False]


def callAfter(func, *args, **kwargs):
    """Calls `func` with the arguments on the main thread, as soon as its run loop runs."""
    CFRunLoopGetMain().callAfterDelay(0.0, lambda: func(*args, **kwargs))


def callLater(delay, func, *args, **kwargs):
    """Calls `func` with the arguments once, `delay` seconds from now, on the main thread's run loop."""
    CFRunLoopGetMain().callAfterDelay(delay, lambda: func(*args, **kwargs))


def runConsoleEventLoop(argv=None, installInterrupt=False, mode=kCFRunLoopDefaultMode, maxTimeout=3.0):
    """Runs the calling thread's run loop until `stopEventLoop` (or until it has nothing to run)."""
    _eventLoopRunning[0] = True
    try:
        while _eventLoopRunning[0]:
            result = CFRunLoopRunInMode(mode, maxTimeout, False)
            if result in (kCFRunLoopRunStopped, kCFRunLoopRunFinished):
                break
    finally:
        _eventLoopRunning[0] = False


def stopEventLoop():
    """Ends `runConsoleEventLoop`; returns whether one was running."""
    if not _eventLoopRunning[0]:
        return False
    _eventLoopRunning[0] = False
    CFRunLoopStop(CFRunLoopGetMain())
    CFRunLoopStop(CFRunLoopGetCurrent())
    return True
