"""The benchmark table judges every target counter, and fails on one it cannot judge."""
import json
import pathlib
import subprocess
import sys

TABLE = pathlib.Path(__file__).resolve().parents[2] / "bench" / "bench_table.py"


def entry(name, **counters):
    row = {"name": name, "run_name": name, "run_type": "iteration", "real_time": 5.0, "cpu_time": 4.0, "time_unit": "ms"}
    row.update(counters)
    return row


def aggregate(name, statistic, real_time, **counters):
    row = {"name": name + "_" + statistic, "run_name": name, "run_type": "aggregate", "aggregate_name": statistic,
           "real_time": real_time, "cpu_time": 1.0, "time_unit": "ms"}
    row.update(counters)
    return row


def table(tmp_path, *entries):
    path = tmp_path / "bench.json"
    path.write_text(json.dumps({"benchmarks": list(entries)}))
    done = subprocess.run([sys.executable, str(TABLE), str(path)], capture_output=True, text=True)
    verdicts = {}
    for line in done.stdout.splitlines()[2:]:
        case, _, verdict = line.rpartition("  ")
        verdicts[case.split("  ")[0]] = verdict.strip()
    return done.returncode, verdicts, done.stderr


def testEveryTargetFormIsJudged(tmp_path):
    status, verdicts, errors = table(
        tmp_path,
        entry("ratio/iterations:3", ours=4, reference=2, ratio=2, target=3, target_ms=3),
        entry("own", target_ms=5),  # processor time 4 ms
        entry("wall/real_time", target_ms=4.5),  # wall time 5 ms
        aggregate("repeated/iterations:1/repeats:50/real_time", "median", 40, median_target_ms=50, p95_target_ms=100),
        aggregate("repeated/iterations:1/repeats:50/real_time", "p95", 140, median_target_ms=50, p95_target_ms=100),
        aggregate("repeated/iterations:1/repeats:50/real_time", "mean", 40, median_target_ms=50, p95_target_ms=100),
        entry("growth", ratio=1.5, ours=3, reference=2, target=2, slope=1.2, slopeTarget=1.1, peakMB=100, peakMBTarget=120),
        entry("chart", bytesPerGlyph=300, referenceBytesPerGlyph=100, bytesPerGlyphRatioTarget=2),
    )
    assert status == 0, errors
    assert verdicts == {
        "ratio (ms)": "ok", "ratio time (ms)": "over", "own time (ms)": "ok", "wall time (ms)": "over",
        "repeated median (ms)": "ok", "repeated p95 (ms)": "over", "growth (ms)": "ok", "growth slope": "over",
        "growth peakMB": "ok", "chart PDF bytes per glyph": "over",
    }


def testACounterNamingAnUnknownTargetFailsTheTable(tmp_path):
    for counters, said in [({"ours_under_5ms": 1}, "ours_under_5ms"), ({"limitMs": 20}, "limitMs"),
                           ({"fooTarget": 1}, "fooTarget"), ({"target": 2}, "target"),
                           ({"p95_target_ms": 100}, "p95_target_ms")]:
        status, _, errors = table(tmp_path, entry("row", **counters))
        assert status == 1 and said in errors, counters
