"""RoboFont's editor events: observers registered by event name, called on the editor's main thread
with {"font": the font, "notificationName": the event}."""
import threading

import kneditorkit

_observers = []  # (observer, method name, event), in registration order
_lock = threading.Lock()


def addObserver(observer, methodName, event):
    with _lock:
        _observers.append((observer, methodName, event))


def removeObserver(observer, event):
    with _lock:
        _observers[:] = [entry for entry in _observers
                         if not (entry[0] is observer and entry[2] == event)]


def postEvent(event, **info):
    """Calls every observer of `event` with the notification information."""
    notification = dict(info)
    notification["notificationName"] = event
    with _lock:
        receivers = [(observer, methodName) for observer, methodName, name in _observers if name == event]
    for observer, methodName in receivers:
        kneditorkit.deliver(getattr(observer, methodName), notification)
