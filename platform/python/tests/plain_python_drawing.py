"""drawBot's core in Debian's Python, as `/usr/bin/python3 -m kn_generator` runs it: a sanitized
build's runtime is preloaded (sanitized_python), the core brings the build's one platform library,
and text set on two Python threads (taking turns under the interpreter's lock) goes through that
library's font and shaping caches. Run by CTest in the ThreadSanitizer build; exits 1 saying what
went wrong."""
import os
import pathlib
import sys
import tempfile
import threading

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import sanitized_python  # noqa: E402

sanitized_python.ensureRuntimes()
sys.path.insert(0, str(sanitized_python.standinsFolder()))
import drawBot  # noqa: E402


def setText(name, failures):
    try:
        for size in (12, 18, 24):
            drawing = drawBot.FormattedString("Hamburgefonstiv %s" % name, font="DejaVu Sans", fontSize=size)
            width, height = drawBot.textSize(drawing)
            if not width > 0 < height:
                failures.append("%s: no size at %s pt" % (name, size))
    except Exception as error:  # reported below
        failures.append("%s: %r" % (name, error))


def main():
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        threads = [threading.Thread(target=setText, args=(name, failures)) for name in ("one", "two")]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        output = os.path.join(folder, "drawn.pdf")
        drawBot.newDrawing()
        drawBot.newPage(200, 100)
        drawBot.font("DejaVu Sans", 20)
        drawBot.text("Hamburg", (10, 10))
        drawBot.saveImage(output)
        with open(output, "rb") as file:
            if not file.read(5) == b"%PDF-":
                failures.append("the drawing saved no PDF")
    library = sanitized_python.standinsFolder().parent / "libkn_platform.so"
    with open("/proc/self/maps") as maps:
        loaded = {line.split()[-1] for line in maps if "libkn_platform" in line}
    if loaded != {str(library.resolve())}:
        failures.append("platform libraries loaded: %s, not %s" % (sorted(loaded), library))
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
