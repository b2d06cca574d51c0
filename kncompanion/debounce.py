"""Runs a function only once its calls have stopped for a while."""
from threading import Timer


def debounce(wait):
    """Decorator factory: each call of the decorated function cancels its run that is still waiting
    and schedules a new one, `wait` seconds later, on a timer thread, with the call's arguments.
    The waiting timer is kept on the call's first positional argument (the instance, for a
    method), so each object has its own."""

    def decorator(fn):
        timerAttributeName = "_debounceTimer_%s" % fn.__name__

        def debounced(*args, **kwargs):
            def call_it():
                fn(*args, **kwargs)

            owner = args[0] if args else debounced
            try:
                pendingTimer = getattr(owner, timerAttributeName, None)
            except Exception:
                owner = debounced
                pendingTimer = getattr(debounced, timerAttributeName, None)
            if pendingTimer is not None:
                pendingTimer.cancel()
            newTimer = Timer(wait, call_it)
            try:
                setattr(owner, timerAttributeName, newTimer)
            except Exception:
                setattr(debounced, timerAttributeName, newTimer)
            newTimer.start()

        return debounced

    return decorator
