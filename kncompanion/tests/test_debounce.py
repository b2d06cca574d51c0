import threading

import pytest

from kncompanion import debounce as debounceModule
from kncompanion.debounce import debounce


class FakeTimer:
    """Stands in for threading.Timer: the test decides when it fires."""
    made = []

    def __init__(self, interval, function):
        self.interval = interval
        self.function = function
        self.cancelled = False
        self.started = False
        FakeTimer.made.append(self)

    def start(self):
        self.started = True

    def cancel(self):
        self.cancelled = True

    def fire(self):
        if not self.cancelled:
            self.function()


@pytest.fixture
def timers(monkeypatch):
    FakeTimer.made = []
    monkeypatch.setattr(debounceModule, "Timer", FakeTimer)
    return FakeTimer.made


class Handler:
    def __init__(self):
        self.calls = []

    @debounce(0.1)
    def changed(self, *args, **kwargs):
        self.calls.append((args, kwargs))
        return "ignored"

    @debounce(0.2)
    def other(self, value):
        self.calls.append(("other", value))


def fireAll(timers):
    for timer in list(timers):
        timer.fire()


def test_a_burst_runs_once_with_the_last_arguments(timers):
    handler = Handler()
    for value in range(3):
        assert handler.changed(value, key=value) is None
    assert [t.cancelled for t in timers] == [True, True, False]
    assert all(t.started and t.interval == 0.1 for t in timers)
    fireAll(timers)
    assert handler.calls == [((2,), {"key": 2})]
    # The finished timer stays on the instance; the next call cancels it without effect.
    assert handler._debounceTimer_changed is timers[-1]
    handler.changed(3)
    fireAll(timers)
    assert handler.calls == [((2,), {"key": 2}), ((3,), {})]


def test_owners_and_methods_keep_their_own_timers(timers):
    first, second = Handler(), Handler()
    first.changed("a")
    second.changed("b")
    first.other("c")
    assert not any(t.cancelled for t in timers)
    fireAll(timers)
    assert first.calls == [(("a",), {}), ("other", "c")]
    assert second.calls == [(("b",), {})]


def test_calls_without_positional_arguments_share_the_wrapper(timers):
    seen = []

    @debounce(wait=0.1)
    def refresh(**kwargs):
        seen.append(kwargs)

    refresh(a=1)
    refresh(a=2)
    assert refresh._debounceTimer_refresh is timers[1] and timers[0].cancelled
    fireAll(timers)
    assert seen == [{"a": 2}]


def test_keyword_arguments_are_copied_but_positional_ones_are_shared(timers):
    handler = Handler()
    listArgument, keywords = [1], {"k": [1]}
    handler.changed(listArgument, **keywords)
    listArgument.append(2)
    keywords["k"] = "changed"
    fireAll(timers)
    assert handler.calls == [(([1, 2],), {"k": [1]})]


class Guarded:
    def __getattribute__(self, name):
        raise RuntimeError("no attributes here")


def test_owners_that_refuse_attributes_fall_back_to_the_wrapper(timers):
    @debounce(0.1)
    def handle(owner, value):
        seen.append(value)

    seen = []
    handle(5, "stored on the wrapper")  # an int cannot carry the timer
    assert handle._debounceTimer_handle is timers[0]
    handle(Guarded(), "read and stored on the wrapper")
    handle(Guarded(), "last")
    assert [t.cancelled for t in timers] == [True, True, False]
    fireAll(timers)
    assert seen == ["last"]


def test_the_wrapper_keeps_its_own_name(timers):
    assert Handler.changed.__name__ == "debounced"


def test_runs_happen_on_a_timer_thread_and_survive_failures(monkeypatch):
    uncaught = []
    monkeypatch.setattr(threading, "excepthook", uncaught.append)
    done = threading.Event()
    threads = []

    class Failing:
        @debounce(0.01)
        def run(self, fail):
            threads.append(threading.current_thread())
            if fail:
                raise ValueError("handler failed")
            done.set()

    failing = Failing()
    failing.run(True)
    assert failing._debounceTimer_run.join(10) is None
    failing.run(False)
    assert done.wait(10)
    assert threading.current_thread() not in threads
    assert [str(report.exc_value) for report in uncaught] == ["handler failed"]


def test_a_call_during_a_run_schedules_another_run():
    started, release, finished = threading.Event(), threading.Event(), []

    class Slow:
        @debounce(0.01)
        def run(self, value):
            if value == 1:
                started.set()
                release.wait(10)
            finished.append(value)

    slow = Slow()
    slow.run(1)
    assert started.wait(10)
    slow.run(2)
    slow._debounceTimer_run.join(10)
    assert finished == [2]  # the second run did not wait for the first
    release.set()
    for thread in threading.enumerate():
        if thread is not threading.current_thread() and isinstance(thread, threading.Timer):
            thread.join(10)
    assert sorted(finished) == [1, 2]
