"""Prints the benchmark table of scripts/bench from Google Benchmark JSON files.

Rows that carry a reference ("ours", "reference", "ratio", "target" counters) are judged by their
ratio; memory rows ("bytesPerChar" with "bytesPerCharTarget") by bytes per character; layout sizes
by the time per character at 1,000,000 characters against 10,000 (at most 1.5 times); glyph charts
also by their PDF bytes per glyph against the reference's and by their peak memory. Rows without
a reference show our time only.
"""
import json
import os
import sys

SCALING_TARGET = 1.5


def number(value):
    if value is None:
        return "-"
    if value >= 100:
        return f"{value:,.0f}"
    return f"{value:.3g}" if value >= 0.01 else f"{value:.2g}"


def main(paths):
    rows = []
    per_character = {}
    for path in paths:
        try:
            with open(path, encoding="utf-8") as file:
                report = json.load(file)
        except (OSError, ValueError):
            rows.append((os.path.basename(path).removesuffix(".json"), None, None, None, None, "failed"))
            continue
        for entry in report.get("benchmarks", []):
            if entry.get("run_type") == "aggregate":
                continue
            name = entry["run_name"] if "run_name" in entry else entry["name"]
            name = name.split("/iterations:")[0]
            if entry.get("error_occurred"):
                rows.append((name, None, None, None, None, "failed: " + entry.get("error_message", "")))
                continue
            if "ratio" in entry and "target_ms" in entry:
                # An absolute target: ours in milliseconds, the ratio shown for what it adds.
                limit = entry["target_ms"]
                rows.append((name + " (ms)", entry.get("ours"), entry.get("reference"), entry["ratio"],
                             f"≤ {limit:g} ms", "ok" if entry.get("ours", limit + 1) <= limit else "over"))
            elif "ratio" in entry:
                ratio, target = entry["ratio"], entry.get("target")
                rows.append((name + " (ms)", entry.get("ours"), entry.get("reference"), ratio,
                             None if target is None else f"≤ {target:g}×",
                             "" if target is None else ("ok" if ratio <= target else "over")))
            else:
                rows.append((name + f" ({entry['time_unit']})", entry["real_time"], None, None, None, ""))
            if "bytesPerGlyph" in entry:
                ours, theirs = entry["bytesPerGlyph"], entry.get("referenceBytesPerGlyph")
                target = entry.get("bytesPerGlyphRatioTarget")
                ratio = ours / theirs if theirs else None
                rows.append((f"{name} PDF bytes per glyph", ours, theirs, ratio,
                             None if target is None else f"≤ {target:g}×",
                             "" if target is None or ratio is None else ("ok" if ratio <= target else "over")))
            if "peakMB" in entry:
                limit = entry.get("peakMBTarget")
                rows.append((f"{name} peak memory (MB)", entry["peakMB"], entry.get("referencePeakMB"), None,
                             None if limit is None else f"≤ {limit:g} MB",
                             "" if limit is None else ("ok" if entry["peakMB"] <= limit else "over")))
            if "bytesPerChar" in entry:
                target = entry.get("bytesPerCharTarget")
                for key, label in (("bytesPerChar", "kept"), ("peakBytesPerChar", "peak")):
                    if key in entry:
                        verdict = "" if target is None else ("ok" if entry[key] <= target else "over")
                        rows.append((f"{name} memory {label} (bytes/char)", entry[key], None, None,
                                     f"≤ {target:g}" if target is not None else None, verdict))
            if "nsPerChar" in entry and "/" in name:
                base, size = name.rsplit("/", 1)
                per_character.setdefault(base, {})[size] = entry["nsPerChar"]
    for base, sizes in per_character.items():
        if "10000" in sizes and "1000000" in sizes and sizes["10000"] > 0:
            ratio = sizes["1000000"] / sizes["10000"]
            rows.append((f"{base} per character 1M ÷ 10k (ns)", sizes["1000000"], sizes["10000"], ratio,
                         f"≤ {SCALING_TARGET:g}×", "ok" if ratio <= SCALING_TARGET else "over"))

    header = ("case", "ours", "reference", "ratio", "target", "")
    table = [header] + [(case, number(ours), number(reference), number(ratio), target or "-", verdict)
                        for case, ours, reference, ratio, target, verdict in rows]
    widths = [max(len(row[i]) for row in table) for i in range(len(header))]
    for index, row in enumerate(table):
        cells = [row[0].ljust(widths[0])] + [cell.rjust(width) for cell, width in zip(row[1:5], widths[1:5])]
        print("  ".join(cells + [row[5]]).rstrip())
        if index == 0:
            print("  ".join("-" * width for width in widths[:5]) + "  ----")


if __name__ == "__main__":
    main(sys.argv[1:])
