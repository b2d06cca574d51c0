"""The stand-ins of the macOS bridge that the companion calls: NSLog, NSURL bookmarks, run loops,
FSEvents streams, AppHelper and NSDate."""
import os
import threading
import time

import pytest

from AppKit._date import NSDate
from CoreFoundation import (
    CFAbsoluteTimeGetCurrent, CFRunLoopAddTimer, CFRunLoopGetCurrent, CFRunLoopGetMain,
    CFRunLoopPerformBlock, CFRunLoopRunInMode, CFRunLoopStop, CFRunLoopTimerCreate,
    CFRunLoopTimerInvalidate, kCFRunLoopCommonModes, kCFRunLoopDefaultMode, kCFRunLoopRunFinished,
    kCFRunLoopRunStopped, kCFRunLoopRunTimedOut)
from Foundation import NSLog, NSURL
from FSEvents import (
    FSEventStreamCreate, FSEventStreamInvalidate, FSEventStreamScheduleWithRunLoop, FSEventStreamStart,
    FSEventStreamStop, kFSEventStreamCreateFlagFileEvents, kFSEventStreamCreateFlagNone,
    kFSEventStreamEventIdSinceNow)
from PyObjCTools import AppHelper

from .conftest import replaceAtomically, runLoopFor, runLoopUntil


# NSLog

@pytest.mark.parametrize("fmt, args, message", [
    ("%@", ("100% %@ %d",), "100% %@ %d"),
    ("%@ and %@", (None, 3), "(null) and 3"),
    ("%d items, %.2f s, %5s|%%", (3, 1.234, "ab"), "3 items, 1.23 s,    ab|%"),
    ("%ld %lu", (7, 8), "7 8"),
])
def test_nslog_formats_one_entry(home, capsys, fmt, args, message):
    NSLog(fmt, *args)
    err = capsys.readouterr().err
    assert err.endswith(" " + message + "\n")
    assert "[%d:" % os.getpid() in err
    assert (home / ".local/state/Kerniva/nslog.txt").read_text() == err


def test_nslog_file_can_be_named(tmp_path, monkeypatch, capsys):
    monkeypatch.setenv("KN_NSLOG_FILE", str(tmp_path / "named.log"))
    NSLog("%@", "first")
    NSLog("%@", "second\nline")
    lines = (tmp_path / "named.log").read_text().splitlines()
    assert lines[0].endswith(" first") and lines[1].endswith(" second") and lines[2] == "line"


# NSURL and bookmarks

def bookmarkOf(path):
    data, error = NSURL.fileURLWithPath_(str(path)).bookmarkDataWithOptions_includingResourceValuesForKeys_relativeToURL_error_(
        0, None, None, None)
    assert error is None
    return data


def resolve(data):
    url, stale, error = NSURL.URLByResolvingBookmarkData_options_relativeToURL_bookmarkDataIsStale_error_(
        data, 0, None, None, None)
    return (url.path() if url is not None else None), error


def test_file_urls(tmp_path):
    url = NSURL.fileURLWithPath_(str(tmp_path / "a b.json"))
    assert url.path() == str(tmp_path / "a b.json")
    assert url.absoluteString() == "file://" + str(tmp_path).replace(" ", "%20") + "/a%20b.json"
    assert NSURL.fileURLWithPath_(str(tmp_path)).absoluteString().endswith("/")
    assert NSURL.URLWithString_(url.absoluteString()).path() == url.path()
    assert url.lastPathComponent() == "a b.json"


def test_bookmarks_follow_the_file(tmp_path):
    (tmp_path / "elsewhere").mkdir()
    watched = tmp_path / "request.json"
    watched.write_text("1")

    data = bookmarkOf(watched)
    assert resolve(data) == (str(watched), None)

    replaceAtomically(watched, "2")  # a new file at the same path
    assert resolve(data)[0] == str(watched)

    data = bookmarkOf(watched)
    os.rename(watched, tmp_path / "renamed.json")
    assert resolve(data)[0] == str(tmp_path / "renamed.json")

    os.rename(tmp_path / "renamed.json", tmp_path / "elsewhere" / "moved.json")
    assert resolve(data)[0] == str(tmp_path / "elsewhere" / "moved.json")

    os.remove(tmp_path / "elsewhere" / "moved.json")
    path, error = resolve(data)
    assert path is None and error.code() == 4


def test_a_moved_file_wins_over_a_new_file_at_its_old_path(tmp_path):
    (tmp_path / "a").write_text("a")
    data = bookmarkOf(tmp_path / "a")
    os.rename(tmp_path / "a", tmp_path / "b")
    (tmp_path / "a").write_text("new")
    assert resolve(data)[0] == str(tmp_path / "b")


def test_bookmark_bytes_resolve_outside_the_process_that_made_them(tmp_path):
    (tmp_path / "a").write_text("a")
    data = bytes(bookmarkOf(tmp_path / "a"))
    assert resolve(data)[0] == str(tmp_path / "a")
    os.rename(tmp_path / "a", tmp_path / "b")
    assert resolve(data)[0] == str(tmp_path / "b")
    os.remove(tmp_path / "b")
    assert resolve(data)[0] is None
    assert resolve(b"not a bookmark")[0] is None


def test_no_bookmark_for_a_missing_file(tmp_path):
    data, error = NSURL.fileURLWithPath_(str(tmp_path / "missing")).bookmarkDataWithOptions_includingResourceValuesForKeys_relativeToURL_error_(
        0, None, None, None)
    assert data is None and error.code() == 4


# Run loops and AppHelper

def test_run_loop_fires_timers_in_order_and_reports_how_it_ended():
    loop = CFRunLoopGetCurrent()
    assert CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.5, False) == kCFRunLoopRunFinished

    fired = []
    now = CFAbsoluteTimeGetCurrent()
    # "late" lies well beyond anything a busy machine may take between these lines, so that the
    # timers made against `now` and those made against the later moment of `callAfterDelay` keep
    # their order.
    for name, delay in (("late", 0.3), ("early", 0.0)):
        CFRunLoopAddTimer(loop, CFRunLoopTimerCreate(None, now + delay, 0, 0, 0,
                                                     lambda timer, info: fired.append(info), None), kCFRunLoopDefaultMode)
        loop.callAfterDelay(delay, lambda name=name: fired.append(name))
    cancelled = CFRunLoopTimerCreate(None, now, 0, 0, 0, lambda timer, info: fired.append("cancelled"), None)
    CFRunLoopAddTimer(loop, cancelled, kCFRunLoopCommonModes)
    CFRunLoopTimerInvalidate(cancelled)
    assert runLoopUntil(lambda: len(fired) == 4)
    assert fired == [None, "early", None, "late"]


def test_timers_wait_for_their_mode():
    loop = CFRunLoopGetCurrent()
    fired = []
    loop.callAfterDelay(0.0, lambda: fired.append(1), "other mode")
    assert CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.0, False) == kCFRunLoopRunFinished
    assert fired == []
    assert CFRunLoopRunInMode("other mode", 0.0, False) in (kCFRunLoopRunTimedOut, kCFRunLoopRunFinished)
    assert fired == [1]


def test_blocks_from_other_threads_run_on_the_loop_thread_and_stop_it():
    loop = CFRunLoopGetCurrent()
    ranOn = []
    keepAlive = loop.callAfterDelay(30, lambda: None)

    def other():
        CFRunLoopPerformBlock(loop, kCFRunLoopDefaultMode, lambda: ranOn.append(threading.current_thread()))
        CFRunLoopStop(loop)

    threading.Thread(target=other).start()
    assert CFRunLoopRunInMode(kCFRunLoopDefaultMode, 30, False) == kCFRunLoopRunStopped
    runLoopUntil(lambda: ranOn)
    assert ranOn == [threading.current_thread()]
    CFRunLoopTimerInvalidate(keepAlive)


def test_a_loop_runs_only_on_its_own_thread():
    errors = []
    thread = threading.Thread(target=lambda: errors.append(pytest.raises(RuntimeError, CFRunLoopGetMain().runInMode,
                                                                         kCFRunLoopDefaultMode, 0, False)))
    thread.start()
    thread.join(10)
    assert len(errors) == 1


def test_call_later_runs_on_the_main_thread_after_the_delay():
    calls = []
    start = time.monotonic()

    def fromTimerThread():
        AppHelper.callLater(0.05, lambda *args, **kwargs: calls.append((args, kwargs, threading.current_thread(),
                                                                         time.monotonic() - start)), 1, key=2)

    threading.Thread(target=fromTimerThread).start()
    assert runLoopUntil(lambda: calls)
    args, kwargs, thread, elapsed = calls[0]
    assert (args, kwargs, thread) == ((1,), {"key": 2}, threading.main_thread())
    assert elapsed >= 0.05


def test_failing_callbacks_do_not_stop_the_loop(capsys):
    loop = CFRunLoopGetCurrent()
    calls = []
    loop.callAfterDelay(0, lambda: 1 / 0)
    loop.callAfterDelay(0, lambda: calls.append("after"))
    assert runLoopUntil(lambda: calls)
    assert "ZeroDivisionError" in capsys.readouterr().err


# FSEvents

class StreamRecorder:
    def __init__(self):
        self.batches = []

    def __call__(self, streamRef, info, numEvents, eventPaths, eventFlags, eventIds):
        assert numEvents == len(eventPaths) == len(eventFlags) == len(eventIds)
        assert list(eventIds) == sorted(eventIds)
        self.batches.append((time.monotonic(), list(eventPaths), list(eventFlags), info))

    def paths(self):
        return [path for _, paths, _, _ in self.batches for path in paths]


@pytest.fixture
def stream(tmp_path):
    made = []

    def make(paths, latency=0.05, flags=kFSEventStreamCreateFlagNone, info=None):
        recorder = StreamRecorder()
        streamRef = FSEventStreamCreate(None, recorder, info, [str(p) for p in paths],
                                        kFSEventStreamEventIdSinceNow, latency, flags)
        assert streamRef is not None
        made.append(streamRef)
        FSEventStreamScheduleWithRunLoop(streamRef, CFRunLoopGetCurrent(), kCFRunLoopDefaultMode)
        assert FSEventStreamStart(streamRef) is True
        return streamRef, recorder

    yield make
    for streamRef in made:
        FSEventStreamInvalidate(streamRef)


def test_stream_reports_folders_coalesced_and_recursively(tmp_path, stream):
    (tmp_path / "sub").mkdir()
    (tmp_path / "before.txt").write_text("not reported")
    started = time.monotonic()
    streamRef, recorder = stream([tmp_path], latency=0.2, info="context")
    for index in range(5):
        (tmp_path / ("file%d" % index)).write_text("x")
    (tmp_path / "sub" / "deep.txt").write_text("x")
    assert runLoopUntil(lambda: recorder.batches)
    runLoopFor(0.3)
    folder = os.fsencode(str(tmp_path)) + b"/"
    assert recorder.batches[0][1] == [folder, os.fsencode(str(tmp_path / "sub")) + b"/"]
    assert recorder.batches[0][3] == "context"
    assert recorder.batches[0][0] - started >= 0.2
    assert len(recorder.batches) == 1


def test_stream_follows_new_folders(tmp_path, stream):
    streamRef, recorder = stream([tmp_path])
    (tmp_path / "new").mkdir()
    assert runLoopUntil(lambda: recorder.batches)
    (tmp_path / "new" / "inner.txt").write_text("x")
    target = os.fsencode(str(tmp_path / "new")) + b"/"
    assert runLoopUntil(lambda: target in recorder.paths())


def test_stream_reports_files_with_the_file_events_flag(tmp_path, stream):
    streamRef, recorder = stream([tmp_path], flags=kFSEventStreamCreateFlagFileEvents)
    (tmp_path / "item.txt").write_text("x")
    assert runLoopUntil(lambda: os.fsencode(str(tmp_path / "item.txt")) in recorder.paths())


def test_stopped_streams_report_nothing(tmp_path, stream):
    streamRef, recorder = stream([tmp_path])
    (tmp_path / "a").write_text("x")
    FSEventStreamStop(streamRef)
    runLoopFor(0.2)
    assert recorder.batches == []
    assert FSEventStreamStart(streamRef) is True
    (tmp_path / "b").write_text("x")
    assert runLoopUntil(lambda: recorder.batches)


def test_events_arrive_only_on_the_scheduled_loop(tmp_path, stream):
    streamRef, recorder = stream([tmp_path])
    (tmp_path / "a").write_text("x")
    assert CFRunLoopRunInMode("another mode", 0.2, False) == kCFRunLoopRunFinished
    assert recorder.batches == []
    assert runLoopUntil(lambda: recorder.batches)


@pytest.mark.parametrize("callback, paths, latency", [
    (None, ["/tmp"], 0.1),
    (lambda *args: None, [], 0.1),
    (lambda *args: None, ["/tmp"], -1),
    (lambda *args: None, None, 0.1),
])
def test_unusable_streams_are_not_created(callback, paths, latency):
    assert FSEventStreamCreate(None, callback, None, paths, kFSEventStreamEventIdSinceNow, latency, 0) is None


def test_an_unscheduled_stream_does_not_start(tmp_path):
    streamRef = FSEventStreamCreate(None, lambda *args: None, None, [str(tmp_path)],
                                    kFSEventStreamEventIdSinceNow, 0.1, 0)
    assert FSEventStreamStart(streamRef) is False
    FSEventStreamInvalidate(streamRef)


# NSDate

def test_dates():
    reference = NSDate.dateWithTimeIntervalSinceReferenceDate_(0)
    assert reference.timeIntervalSince1970() == 978307200.0
    assert reference.description() == "2001-01-01 00:00:00 +0000"
    assert NSDate.distantPast().description() == "0000-12-30 00:00:00 +0000"
    assert NSDate.distantFuture().description() == "4001-01-01 00:00:00 +0000"
    later = reference.dateByAddingTimeInterval_(1.5)
    assert later.timeIntervalSinceDate_(reference) == 1.5
    assert (reference.compare_(later), later.compare_(reference), later.compare_(later)) == (-1, 1, 0)
    assert reference.earlierDate_(later) is reference and reference.laterDate_(later) is later
    assert NSDate.dateWithTimeIntervalSince1970_(978307201).isEqualToDate_(
        NSDate.dateWithTimeIntervalSinceReferenceDate_(1))

    before = time.time() - 978307200.0
    now = NSDate.date()
    assert before <= now.timeIntervalSinceReferenceDate() <= time.time() - 978307200.0
    assert abs(NSDate.timeIntervalSinceReferenceDate() - now.timeIntervalSinceReferenceDate()) < 60
    assert abs(now.timeIntervalSinceNow()) < 60
