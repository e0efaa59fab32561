#!/usr/bin/python3
"""Prints the medians of the drawing benchmark's repetitions, the ratios to the cat
copy and to ezdxf, the peak memory, and whether each target is met.
Usage: summarise.py RESULTS.json PEAK_KB_FULL PEAK_KB_HALF"""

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


def median_ms(key):
    return statistics.median(r["real_time"] for r in runs[key])  # every unit is ms


first = next(iter(runs.values()))[0]
entities, size = first["entities"], first["bytes"]
print()
print("drawing: %d LINE entities, %.1f MB; medians of %d runs" % (entities, size / 1e6, len(runs[("BM_EzdxfR12Writer", "new:1")])))
print("%-50s %10s %14s %9s" % ("", "ms", "entities/s", "MB/s"))


def row(label, ms):
    t = ms / 1000
    print("%-50s %10.1f %14.0f %9.1f" % (label, ms, entities / t, size / 1e6 / t))


checks = []
for scenario, text in (("new:1", "a new file"), ("new:0", "overwriting the file on disk")):
    ours = median_ms(("BM_WriteDrawing", scenario))
    process = median_ms(("BM_DisegnaProcess", scenario))
    cat = median_ms(("BM_CatCopy", scenario))
    ezdxf = median_ms(("BM_EzdxfR12Writer", scenario))
    row("writeDrawing, " + text, ours)
    row("veldra disegna (whole process), " + text, process)
    row("cat copy, " + text, cat)
    row("ezdxf r12writer, " + text, ezdxf)
    checks.append(("%s: veldra disegna / cat = %.2f (target <= 2)" % (text, process / cat), process / cat <= 2))
    checks.append(("%s: ezdxf / veldra disegna = %.1f (target >= 100)" % (text, ezdxf / process), ezdxf / process >= 100))
    checks.append(("%s: writeDrawing / cat = %.2f (target <= 4)" % (text, ours / cat), ours / cat <= 4))
    checks.append(("%s: ezdxf / writeDrawing = %.1f (target >= 50)" % (text, ezdxf / ours), ezdxf / ours >= 50))
full, half = int(sys.argv[2]), int(sys.argv[3])
checks.append(("peak memory %d kB at 10 m spans, %d kB at 5 m (target < 8192, alike)" % (full, half),
               max(full, half) < 8192 and abs(full - half) < 512))
for text, met in checks:
    print("%-78s %s" % (text, "met" if met else "MISSED"))
