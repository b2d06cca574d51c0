"""The Core Foundation run-loop calls that Kerniva's Python packages use, on Linux.

A run loop belongs to one thread. It waits on file descriptors (the sources that other stand-ins
such as FSEvents register), fires timers and runs blocks handed to it from any thread, and it only
does so while its own thread runs it in a mode, exactly as the platform's run loops do.
"""
from ._runloop import (  # noqa: F401
    CFAbsoluteTimeGetCurrent,
    CFRunLoopAddTimer,
    CFRunLoopGetCurrent,
    CFRunLoopGetMain,
    CFRunLoopPerformBlock,
    CFRunLoopRunInMode,
    CFRunLoopStop,
    CFRunLoopTimerCreate,
    CFRunLoopTimerInvalidate,
    kCFAbsoluteTimeIntervalSince1970,
    kCFRunLoopCommonModes,
    kCFRunLoopDefaultMode,
    kCFRunLoopRunFinished,
    kCFRunLoopRunHandledSource,
    kCFRunLoopRunStopped,
    kCFRunLoopRunTimedOut,
)

__all__ = [
    "CFAbsoluteTimeGetCurrent",
    "CFRunLoopAddTimer",
    "CFRunLoopGetCurrent",
    "CFRunLoopGetMain",
    "CFRunLoopPerformBlock",
    "CFRunLoopRunInMode",
    "CFRunLoopStop",
    "CFRunLoopTimerCreate",
    "CFRunLoopTimerInvalidate",
    "kCFAbsoluteTimeIntervalSince1970",
    "kCFRunLoopCommonModes",
    "kCFRunLoopDefaultMode",
    "kCFRunLoopRunFinished",
    "kCFRunLoopRunHandledSource",
    "kCFRunLoopRunStopped",
    "kCFRunLoopRunTimedOut",
]
