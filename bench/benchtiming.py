"""Timing and report rows shared by the Python benchmarks: medians of wall time over repeats, and
one row a case with ours, the reference, their ratio and the target."""
import statistics
import time


def timed(function, repeats=5):
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        function()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def row(name, seconds, reference, target=None):
    line = "%-44s %8.3f s   reference %8.3f s   ratio %5.2f" % (name, seconds, reference, seconds / reference)
    if target is not None:
        line += "   target %.1f s %s" % (target, "ok" if seconds <= target else "MISSED")
    print(line)
