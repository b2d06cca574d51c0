"""Running the engine's command line as its own process, with the drawing library's compiled core of
the build ($KN_BUILD_DIR, else build/) and, for a sanitized build, its runtimes preloaded."""
import functools
import glob
import json
import os
import subprocess
import sys

from conftest import REPOSITORY

_SANITIZER_RUNTIMES = (b"libasan.so", b"libubsan.so", b"libtsan.so")
# The text setting the engine's layouts need of the drawing library.
TEXT_SETTING = ("textBox", "textSize", "FormattedString", "language", "listOpenTypeFeatures", "openTypeFeatures", "tabs")


def buildFolder():
    return os.environ.get("KN_BUILD_DIR") or os.path.join(REPOSITORY, "build")


def coreLibrary():
    found = sorted(glob.glob(os.path.join(buildFolder(), "lib", "kerniva", "python", "drawBot", "_core*.so")))
    return found[0] if found else None


def _runtimes(library):
    with open(library, "rb") as handle:
        head = handle.read(4 << 20)
    names = []
    for runtime in _SANITIZER_RUNTIMES:
        at = head.find(runtime)
        if at >= 0:
            names.append(head[at:head.index(b"\0", at)].decode())
    return names


def environment():
    values = {key: value for key, value in os.environ.items() if key != "PYTHONPATH"}
    values.update(PYTHONDONTWRITEBYTECODE="1", KN_BUILD_DIR=buildFolder())
    library = coreLibrary()
    if library:
        runtimes = _runtimes(library)
        if runtimes:
            values["LD_PRELOAD"] = " ".join(runtimes)
            values["ASAN_OPTIONS"] = "detect_leaks=0"
    return values


def run(*arguments, cwd=REPOSITORY, extra=None):
    values = environment()
    values.update(extra or {})
    return subprocess.run(
        [sys.executable, "-m", "kn_generator", *arguments], cwd=cwd, env=values, capture_output=True, text=True, timeout=600
    )


@functools.lru_cache(maxsize=None)
def drawingLibraryMissing():
    """Why the engine cannot draw here, or None when it can."""
    if coreLibrary() is None:
        return "the drawing library's core is not built"
    code = "import json, drawBot; print(json.dumps([n for n in %r if not hasattr(drawBot, n)]))" % (TEXT_SETTING,)
    values = environment()
    values["PYTHONPATH"] = os.path.join(REPOSITORY, "platform", "python")
    result = subprocess.run([sys.executable, "-c", code], env=values, capture_output=True, text=True, timeout=120)
    if result.returncode != 0:
        return "the drawing library does not load: " + result.stderr.strip().splitlines()[-1]
    missing = json.loads(result.stdout)
    return "the drawing library lacks " + ", ".join(missing) if missing else None


def toolEnvironment():
    """For poppler's tools: without the preloaded runtimes."""
    values = dict(os.environ)
    values.pop("LD_PRELOAD", None)
    return values
