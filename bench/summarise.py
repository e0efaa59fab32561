#!/usr/bin/python3
"""Prints the medians of the drawing benchmark's repetitions (wall time, and the
processor time in user space and in the kernel), the ratios to the cat copy and to
ezdxf, the peak memory, and whether each target is met.
Usage: summarise.py RESULTS.json PEAK_KB_STAGE_10M PEAK_KB_STAGE_5M PEAK_KB_DISEGNA PEAK_KB_HUGE BYTES_HUGE"""

import json
import statistics
import sys

with open(sys.argv[1]) as f:
    report = json.load(f)
runs = {}
for b in report["benchmarks"]:
    if b.get("run_type") != "iteration":
        continue
    parts = b["run_name"].split("/")
    scenario = next((p for p in parts if p.startswith("new:")), "")
    runs.setdefault((parts[0], scenario), []).append(b)


def median(key, field):
    return statistics.median(r[field] for r in runs[key])  # every time is in ms


first = next(iter(runs.values()))[0]
entities, size = first["entities"], first["bytes"]
print()
print("drawing: %d LINE entities, %.1f MB; medians of %d runs" % (entities, size / 1e6, len(runs[("BM_EzdxfR12Writer", "new:1")])))
print("%-52s %9s %9s %9s %12s %8s" % ("", "ms", "user ms", "sys ms", "entities/s", "MB/s"))


def row(label, key):
    ms = median(key, "real_time")
    t = ms / 1000
    print("%-52s %9.1f %9.1f %9.1f %12.0f %8.1f" % (label, ms, median(key, "user_ms"), median(key, "sys_ms"),
                                                   entities / t, size / 1e6 / t))
    return ms


checks = []
for scenario, text in (("new:1", "a new file"), ("new:0", "over the file on disk")):
    ours = row("writeDrawing, " + text, ("BM_WriteDrawing", scenario))
    process = row("veldra disegna (whole process), " + text, ("BM_DisegnaProcess", scenario))
    cat = row("cat copy, " + text, ("BM_CatCopy", scenario))
    ezdxf = row("ezdxf r12writer (writing alone), " + text, ("BM_EzdxfR12Writer", scenario))
    checks.append(("%s: veldra disegna / cat = %.2f (target <= 1.5, aim <= 1.0)" % (text, process / cat), process / cat <= 1.5))
    checks.append(("%s: ezdxf / veldra disegna = %.0f (target >= 100)" % (text, ezdxf / process), ezdxf / process >= 100))
    checks.append(("%s: writeDrawing / cat = %.2f (target <= 2)" % (text, ours / cat), ours / cat <= 2))
stage_full, stage_half, process, huge, huge_bytes = (int(v) for v in sys.argv[2:7])
mb = 1024
checks.append(("peak memory of writeDrawing: %.1f MB at 10 m spans, %.1f MB at 5 m (target <= 96, alike)"
               % (stage_full / mb, stage_half / mb), max(stage_full, stage_half) <= 96 * mb and abs(stage_full - stage_half) < 4 * mb))
checks.append(("peak memory of veldra disegna, the largest drawing: %.1f MB (target <= 96)" % (process / mb), process <= 96 * mb))
checks.append(("peak memory of veldra disegna, 2 spans of 999,999 m (%.2f GB drawn): %.1f MB (target <= 64, bound 512)"
               % (huge_bytes / 1e9, huge / mb), huge <= 64 * mb and huge_bytes > 4e9))
for text, met in checks:
    print("%-96s %s" % (text, "met" if met else "MISSED"))
