"""Prints the benchmark table of scripts/bench from Google Benchmark JSON files.

Every target is a counter, and every target counter is judged ("ok" or "over"), one table row each:
- "target" judges "ratio" (ours ÷ reference, both in milliseconds);
- "target_ms" judges "ours" in milliseconds, or the row's own time where it has no "ours" (processor
  time, or wall time for a benchmark that uses real time);
- "<aggregate>_target_ms" judges the time of a repeated benchmark's aggregate ("median_target_ms",
  "p95_target_ms");
- "<measure>Target" judges the counter "<measure>" ("peakMBTarget" the "peakMB", "slopeTarget" the
  "slope", ...); "bytesPerGlyphRatioTarget" judges "bytesPerGlyph" ÷ "referenceBytesPerGlyph".
All are upper limits. Layout sizes are also judged by their time per character at 1,000,000
characters against 10,000 (at most 1.5 times). A counter that names a target in a way the table does
not know ("limit", "under", "goal" or "target" anywhere else in its name) is an error: the table
says which and the script exits with status 1, so that no target goes unjudged.
"""
import json
import os
import re
import sys

SCALING_TARGET = 1.5
# Words that make a counter a target; a counter holding one must be one of the forms above.
TARGET_WORDS = re.compile(r"target|limit|under|goal", re.IGNORECASE)
TIME_UNITS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def number(value):
    if value is None:
        return "-"
    if value >= 100:
        return f"{value:,.0f}"
    return f"{value:.3g}" if value >= 0.01 else f"{value:.2g}"


def verdict(value, limit):
    return "ok" if value is not None and value <= limit else "over"


def ownMilliseconds(entry):
    """The row's own time in milliseconds: wall time where the benchmark uses it, else processor time."""
    scale = TIME_UNITS.get(entry.get("time_unit", "ns"), 1e-6)
    key = "real_time" if entry["name"].endswith("/real_time") or entry.get("run_type") == "aggregate" else "cpu_time"
    return entry[key] * scale


def judge(name, entry, unknown):
    """The rows of one benchmark entry: its figures and one row for each target it carries."""
    rows = []
    counters = {key: value for key, value in entry.items() if isinstance(value, (int, float)) and not isinstance(value, bool)}
    judged = set()
    ours = counters.get("ours")

    if "ratio" in counters:
        target = counters.get("target")
        rows.append((name + " (ms)", ours, counters.get("reference"), counters["ratio"],
                     None if target is None else f"≤ {target:g}×",
                     "" if target is None else verdict(counters["ratio"], target)))
        judged.add("target")
    elif "target" in counters:
        unknown.append(f"{name}: \"target\" without a \"ratio\"")
        judged.add("target")

    if "target_ms" in counters:
        limit = counters["target_ms"]
        value = ours if ours is not None else ownMilliseconds(entry)
        rows.append((name + " time (ms)", value, None, None, f"≤ {limit:g} ms", verdict(value, limit)))
        judged.add("target_ms")

    aggregate = entry.get("aggregate_name")
    for key in counters:
        match = re.fullmatch(r"(\w+)_target_ms", key)
        if match and key != "target_ms":
            judged.add(key)
            if aggregate is None:
                unknown.append(f"{name}: \"{key}\" on a benchmark that is not repeated")
            elif match.group(1) == aggregate:
                value = ownMilliseconds(entry)
                rows.append((name + " (ms)", value, None, None, f"≤ {counters[key]:g} ms", verdict(value, counters[key])))

    if "bytesPerGlyph" in counters:
        ours_bytes, theirs = counters["bytesPerGlyph"], counters.get("referenceBytesPerGlyph")
        target = counters.get("bytesPerGlyphRatioTarget")
        ratio = ours_bytes / theirs if theirs else None
        rows.append((f"{name} PDF bytes per glyph", ours_bytes, theirs, ratio,
                     None if target is None else f"≤ {target:g}×",
                     "" if target is None else verdict(ratio, target)))
        judged.add("bytesPerGlyphRatioTarget")

    for key, limit in counters.items():
        if key in judged or not key.endswith("Target"):
            continue
        measure = key[: -len("Target")]
        judged.add(key)
        if measure not in counters:
            unknown.append(f"{name}: \"{key}\" judges \"{measure}\", which the row does not report")
            continue
        value = counters[measure]
        reference = counters.get("reference" + measure[:1].upper() + measure[1:])
        rows.append((f"{name} {measure}", value, reference, None, f"≤ {limit:g}", verdict(value, limit)))

    for key in counters:
        if key not in judged and TARGET_WORDS.search(key):
            unknown.append(f"{name}: \"{key}\" names a target the table does not know")
    if not rows:
        rows.append((name + f" ({entry['time_unit']})", entry["real_time"], None, None, None, ""))
    return rows


def main(paths):
    rows = []
    unknown = []
    per_character = {}
    for path in paths:
        try:
            with open(path, encoding="utf-8") as file:
                report = json.load(file)
        except (OSError, ValueError):
            rows.append((os.path.basename(path).removesuffix(".json"), None, None, None, None, "failed"))
            continue
        entries = report.get("benchmarks", [])
        # Repeated benchmarks that report only their aggregates are judged by them; others by their runs.
        with_runs = {entry.get("run_name") for entry in entries if entry.get("run_type") != "aggregate"}
        for entry in entries:
            name = entry["run_name"] if "run_name" in entry else entry["name"]
            name = name.split("/iterations:")[0].removesuffix("/real_time").split("/repeats:")[0]
            if entry.get("run_type") == "aggregate":
                if entry.get("run_name") in with_runs or entry.get("aggregate_name") in ("mean", "stddev", "cv"):
                    continue
                name = f"{name} {entry['aggregate_name']}"
            if entry.get("error_occurred"):
                rows.append((name, None, None, None, None, "failed: " + entry.get("error_message", "")))
                continue
            rows.extend(judge(name, entry, unknown))
            if "nsPerChar" in entry and "/" in name:
                base, size = name.rsplit("/", 1)
                per_character.setdefault(base, {})[size] = entry["nsPerChar"]
    for base, sizes in per_character.items():
        if "10000" in sizes and "1000000" in sizes and sizes["10000"] > 0:
            ratio = sizes["1000000"] / sizes["10000"]
            rows.append((f"{base} per character 1M ÷ 10k (ns)", sizes["1000000"], sizes["10000"], ratio,
                         f"≤ {SCALING_TARGET:g}×", "ok" if ratio <= SCALING_TARGET else "over"))

    header = ("case", "ours", "reference", "ratio", "target", "")
    table = [header] + [(case, number(ours), number(reference), number(ratio), target or "-", verdict_)
                        for case, ours, reference, ratio, target, verdict_ in rows]
    widths = [max(len(row[i]) for row in table) for i in range(len(header))]
    for index, row in enumerate(table):
        cells = [row[0].ljust(widths[0])] + [cell.rjust(width) for cell, width in zip(row[1:5], widths[1:5])]
        print("  ".join(cells + [row[5]]).rstrip())
        if index == 0:
            print("  ".join("-" * width for width in widths[:5]) + "  ----")
    for message in unknown:
        print("bench: " + message, file=sys.stderr)
    return 1 if unknown else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
