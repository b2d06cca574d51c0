"""Loading the compiled stand-ins of a sanitized build into Debian's Python.

A core built with AddressSanitizer needs the sanitizer runtimes loaded before anything else in the
process, which only the dynamic loader can do. `ensureRuntimes` therefore starts the running
interpreter again, with the same arguments, the runtimes in LD_PRELOAD and leak detection off (the
interpreter keeps memory on purpose until it exits). Test suites that import drawBot call it first.
"""
import os
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[3]
_RUNTIMES = (b"libasan.so", b"libubsan.so", b"libtsan.so")
_MARK = "KN_SANITIZER_RUNTIMES"


def standinsFolder():
    """The build's stand-ins folder: $KN_BUILD_DIR/lib/kerniva/python, else build/lib/kerniva/python."""
    build = pathlib.Path(os.environ.get("KN_BUILD_DIR") or ROOT / "build")
    return build / "lib" / "kerniva" / "python"


def coreLibrary(folder=None):
    folder = pathlib.Path(folder or standinsFolder())
    return next(iter(sorted((folder / "drawBot").glob("_core*.so"))), None)


def neededRuntimes(library):
    """The sanitizer runtimes the library was linked with, by their file names ("libasan.so.8")."""
    if library is None:
        return []
    with open(library, "rb") as file:
        head = file.read(4 << 20)
    names = []
    for runtime in _RUNTIMES:
        at = head.find(runtime)
        if at >= 0:
            end = head.index(b"\0", at)
            names.append(head[at:end].decode())
    return names


def ensureRuntimes(config=None, library=None):
    """Restarts the interpreter with the runtimes preloaded when the core needs them and they are
    not loaded yet. Called from pytest (with its `config`), it first gives the standard streams
    back, which pytest's output capture holds."""
    names = neededRuntimes(library or coreLibrary())
    if not names or os.environ.get(_MARK):
        return
    if config is not None:
        capture = config.pluginmanager.getplugin("capturemanager")
        if capture is not None:
            capture.suspend_global_capture(in_=True)
    environment = dict(os.environ)
    environment[_MARK] = "1"
    environment["LD_PRELOAD"] = " ".join(names + environment.get("LD_PRELOAD", "").split())
    environment["ASAN_OPTIONS"] = ":".join(filter(None, [environment.get("ASAN_OPTIONS"), "detect_leaks=0"]))
    sys.stdout.flush()
    sys.stderr.flush()
    os.execve(sys.executable, [sys.executable] + sys.orig_argv[1:], environment)


def toolEnvironment():
    """The environment for programs that are not part of the build (poppler's tools): without the
    preloaded runtimes."""
    environment = dict(os.environ)
    if environment.pop(_MARK, None):
        environment.pop("LD_PRELOAD", None)
    return environment
