"""Per-thread run loops with file-descriptor sources, timers and performed blocks."""
import collections
import itertools
import os
import select
import sys
import threading
import time
import traceback
import weakref

kCFRunLoopDefaultMode = "kCFRunLoopDefaultMode"
kCFRunLoopCommonModes = "kCFRunLoopCommonModes"

kCFRunLoopRunFinished = 1
kCFRunLoopRunStopped = 2
kCFRunLoopRunTimedOut = 3
kCFRunLoopRunHandledSource = 4

# Seconds between 1970-01-01 and the reference date 2001-01-01 00:00:00 UTC.
kCFAbsoluteTimeIntervalSince1970 = 978307200.0

_commonModes = frozenset([kCFRunLoopDefaultMode])


def CFAbsoluteTimeGetCurrent():
    """The current time as seconds since the reference date."""
    return time.time() - kCFAbsoluteTimeIntervalSince1970


def _modeMatches(itemModes, mode):
    return mode in itemModes or (kCFRunLoopCommonModes in itemModes and mode in _commonModes)


def _reportCallbackError():
    # A callback that fails must not take the loop down with it; the platform prints such
    # failures, and so does this loop.
    try:
        sys.stderr.write("Exception in a run loop callback:\n" + traceback.format_exc())
    except Exception:
        pass


class _FileDescriptorSource(object):
    def __init__(self, fd, handler, modes):
        self.fd = fd
        self.handler = handler
        self.modes = set(modes)


class CFRunLoopTimer(object):
    """A timer of one run loop. `callout` is called with the timer and `info`."""

    _sequence = itertools.count()

    def __init__(self, fireDate, interval, callout, info):
        self._fireDate = float(fireDate)
        self._interval = float(interval or 0.0)
        self._callout = callout
        self._info = info
        self._valid = True
        self._loops = []  # (run loop, mode) pairs it was added to
        self._order = next(CFRunLoopTimer._sequence)

    def _fire(self):
        self._callout(self, self._info)


class CFRunLoop(object):
    """The run loop of one thread."""

    def __init__(self, thread):
        self._thread = thread
        self._lock = threading.RLock()
        self._sources = []
        self._timers = []  # (timer, mode)
        self._blocks = collections.deque()  # (modes, block)
        self._stopRequested = False
        self._wakeRead, self._wakeWrite = os.pipe2(os.O_NONBLOCK | os.O_CLOEXEC)

    def __del__(self):
        for fd in (getattr(self, "_wakeRead", None), getattr(self, "_wakeWrite", None)):
            if fd is not None:
                try:
                    os.close(fd)
                except OSError:
                    pass

    def __repr__(self):
        return "<CFRunLoop of %s>" % self._thread.name

    # Registration, callable from any thread.

    def addFileDescriptorSource(self, fd, handler, mode=kCFRunLoopDefaultMode):
        """Calls `handler()` whenever `fd` is readable while the loop runs in `mode`.
        Returns a token for `removeFileDescriptorSource`."""
        source = _FileDescriptorSource(fd, handler, [mode])
        with self._lock:
            self._sources.append(source)
        self.wakeUp()
        return source

    def removeFileDescriptorSource(self, source):
        with self._lock:
            if source in self._sources:
                self._sources.remove(source)
        self.wakeUp()

    def addTimer(self, timer, mode):
        with self._lock:
            if not timer._valid:
                return
            if any(t is timer and m == mode for t, m in self._timers):
                return
            self._timers.append((timer, mode))
            timer._loops.append((self, mode))
        self.wakeUp()

    def removeTimer(self, timer, mode):
        with self._lock:
            self._timers = [(t, m) for t, m in self._timers if not (t is timer and m == mode)]
            if (self, mode) in timer._loops:
                timer._loops.remove((self, mode))
        self.wakeUp()

    def performBlock(self, mode, block):
        modes = [mode] if isinstance(mode, str) else list(mode)
        with self._lock:
            self._blocks.append((modes, block))
        self.wakeUp()

    def callAfterDelay(self, delay, function, mode=kCFRunLoopCommonModes):
        """Calls `function()` once, `delay` seconds from now, on this loop. Returns the timer."""
        timer = CFRunLoopTimer(CFAbsoluteTimeGetCurrent() + max(0.0, float(delay)), 0.0,
                               lambda _timer, _info: function(), None)
        self.addTimer(timer, mode)
        return timer

    def wakeUp(self):
        try:
            os.write(self._wakeWrite, b"x")
        except (BlockingIOError, OSError):
            pass

    def stop(self):
        self._stopRequested = True
        self.wakeUp()

    # Running, on the loop's own thread only.

    def _hasWork(self, mode):
        with self._lock:
            return (any(_modeMatches(s.modes, mode) for s in self._sources)
                    or any(t._valid and _modeMatches([m], mode) for t, m in self._timers)
                    or any(_modeMatches(modes, mode) for modes, _ in self._blocks))

    def _performBlocks(self, mode):
        with self._lock:
            runnable = [entry for entry in self._blocks if _modeMatches(entry[0], mode)]
            for entry in runnable:
                self._blocks.remove(entry)
        for _, block in runnable:
            try:
                block()
            except Exception:
                _reportCallbackError()
        return bool(runnable)

    def _nextFireDate(self, mode):
        with self._lock:
            dates = [t._fireDate for t, m in self._timers if t._valid and _modeMatches([m], mode)]
        return min(dates) if dates else None

    def _fireTimers(self, mode):
        now = CFAbsoluteTimeGetCurrent()
        with self._lock:
            due = sorted({id(t): t for t, m in self._timers
                          if t._valid and _modeMatches([m], mode) and t._fireDate <= now}.values(),
                         key=lambda t: (t._fireDate, t._order))
        for timer in due:
            if not timer._valid or timer._fireDate > now:
                continue
            if timer._interval > 0:
                # A repeating timer skips the firings it missed.
                nextDate = timer._fireDate + timer._interval
                if nextDate <= now:
                    nextDate = now + timer._interval
                timer._fireDate = nextDate
            else:
                CFRunLoopTimerInvalidate(timer)
            try:
                timer._fire()
            except Exception:
                _reportCallbackError()

    def _drainWakePipe(self):
        try:
            while os.read(self._wakeRead, 512):
                pass
        except (BlockingIOError, OSError):
            pass

    def runInMode(self, mode, seconds, returnAfterSourceHandled):
        if threading.current_thread() is not self._thread:
            raise RuntimeError("a run loop can only be run by its own thread")
        deadline = time.monotonic() + max(0.0, float(seconds))
        while True:
            if self._stopRequested:
                self._stopRequested = False
                return kCFRunLoopRunStopped
            self._performBlocks(mode)
            self._fireTimers(mode)
            if self._stopRequested:
                self._stopRequested = False
                return kCFRunLoopRunStopped
            if not self._hasWork(mode):
                return kCFRunLoopRunFinished

            now = time.monotonic()
            waitUntil = deadline
            nextFire = self._nextFireDate(mode)
            if nextFire is not None:
                waitUntil = min(waitUntil, now + max(0.0, nextFire - CFAbsoluteTimeGetCurrent()))
            with self._lock:
                sources = [s for s in self._sources if _modeMatches(s.modes, mode)]
                blocksWaiting = any(_modeMatches(m, mode) for m, _ in self._blocks)
            timeout = 0.0 if blocksWaiting else max(0.0, waitUntil - now)

            poller = select.poll()
            poller.register(self._wakeRead, select.POLLIN)
            for source in sources:
                poller.register(source.fd, select.POLLIN)
            try:
                ready = poller.poll(timeout * 1000.0)
            except InterruptedError:
                ready = []
            readyFds = set(fd for fd, _ in ready)
            if self._wakeRead in readyFds:
                self._drainWakePipe()

            handled = False
            for source in sources:
                if source.fd not in readyFds:
                    continue
                with self._lock:
                    stillThere = source in self._sources
                if not stillThere:
                    continue
                handled = True
                try:
                    source.handler()
                except Exception:
                    _reportCallbackError()
            if handled and returnAfterSourceHandled:
                return kCFRunLoopRunHandledSource
            if time.monotonic() >= deadline:
                self._performBlocks(mode)
                self._fireTimers(mode)
                return kCFRunLoopRunTimedOut


_loops = weakref.WeakKeyDictionary()
_loopsLock = threading.Lock()


def _loopForThread(thread):
    with _loopsLock:
        loop = _loops.get(thread)
        if loop is None:
            loop = CFRunLoop(thread)
            _loops[thread] = loop
        return loop


def CFRunLoopGetCurrent():
    """The run loop of the calling thread, made on first use."""
    return _loopForThread(threading.current_thread())


def CFRunLoopGetMain():
    """The run loop of the main thread."""
    return _loopForThread(threading.main_thread())


def CFRunLoopRunInMode(mode, seconds, returnAfterSourceHandled):
    return CFRunLoopGetCurrent().runInMode(mode, seconds, returnAfterSourceHandled)


def CFRunLoopStop(rl):
    rl.stop()


def CFRunLoopPerformBlock(rl, mode, block):
    rl.performBlock(mode, block)


def CFRunLoopTimerCreate(allocator, fireDate, interval, flags, order, callout, context):
    return CFRunLoopTimer(fireDate, interval, callout, context)


def CFRunLoopAddTimer(rl, timer, mode):
    rl.addTimer(timer, mode)


def CFRunLoopTimerInvalidate(timer):
    timer._valid = False
    for loop, mode in list(timer._loops):
        loop.removeTimer(timer, mode)
