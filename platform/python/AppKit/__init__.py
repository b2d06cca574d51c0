"""The names of the macOS AppKit bridge that Kerniva's Python packages use, on Linux.

`NSLocale` is imported with the package; every other name comes from its module when it is first
asked for, so that a program that only needs the locale (the proof engine's export) does not import
the bundles, dates, URLs and interface stand-ins."""
from ._locale import NSLocale  # noqa: F401

# Where each name that is not in the package itself lives: a module of the package, or Foundation.
_LAZY_NAMES = {"NSDate": "._date", "NSBundle": "._bundle", "NSRunningApplication": "._bundle", "NSURL": "Foundation"}


def _interfaceNames():
    from . import _interface

    return [name for name in dir(_interface) if name.startswith("NS")]


def __getattr__(name):
    import importlib

    if name == "__all__":
        value = ["NSLocale", "NSDate", "NSBundle", "NSRunningApplication", "NSURL"] + _interfaceNames()
    elif name in _LAZY_NAMES:
        module = _LAZY_NAMES[name]
        value = getattr(importlib.import_module(module, __name__ if module.startswith(".") else None), name)
    elif not name.startswith("_"):
        from . import _interface

        try:
            value = getattr(_interface, name)
        except AttributeError:
            raise AttributeError("module %r has no attribute %r" % (__name__, name)) from None
    else:
        raise AttributeError("module %r has no attribute %r" % (__name__, name))
    globals()[name] = value
    return value


def __dir__():
    return sorted(set(globals()) | set(_LAZY_NAMES) | set(_interfaceNames()))
