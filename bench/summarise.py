#!/usr/bin/python3
"""Prints the medians of the drawing benchmark's repetitions (wall time, and the
processor time in user space and in the kernel), the ratios to the cat copy and to
ezdxf beside them, the peak memory, and whether each target is met. Given the
results of several runs of the benchmark (bench/run.sh 3), prints each run and
checks the targets of the drawing's speed in each of them.
Usage: summarise.py PEAK_KB_STAGE_10M PEAK_KB_STAGE_5M PEAK_KB_DISEGNA PEAK_KB_HUGE BYTES_HUGE RESULTS.json..."""

import json
import statistics
import sys

# The drawing's speed in every run of the benchmark: veldra disegna against cat,
# writing a new file (aim 1.2), and against ezdxf's stream writer; writeDrawing,
# the interactive program's drawing, against cat (2 over the file on disk).
DISEGNA_OVER_CAT = 1.5
DISEGNA_OVER_CAT_AIM = 1.2
EZDXF_OVER_DISEGNA = 100
WRITE_DRAWING_OVER_CAT = 1.2
WRITE_DRAWING_OVER_CAT_ON_DISK = 2
RUNS_ASKED = 3


def load(path):
    with open(path) as f:
        report = json.load(f)
    runs = {}
    for b in report["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        parts = b["run_name"].split("/")
        scenario = next((p for p in parts if p.startswith("new:")), "")
        runs.setdefault((parts[0], scenario), []).append(b)
    return runs


SCENARIOS = (("new:1", "a new file"), ("new:0", "over the file on disk"))
ROWS = (("BM_WriteDrawing", "writeDrawing"), ("BM_DisegnaProcess", "veldra disegna (whole process)"),
        ("BM_CatCopy", "cat copy"), ("BM_EzdxfR12Writer", "ezdxf r12writer (writing alone)"))


def summarise(number, count, runs):
    """Prints one run of the benchmark; returns its wall medians by (benchmark, scenario)."""
    median = lambda key, field: statistics.median(r[field] for r in runs[key])  # every time is in ms
    first = next(iter(runs.values()))[0]
    entities, size = first["entities"], first["bytes"]
    print()
    heading = "run %d of %d: " % (number, count) if count > 1 else ""
    print("%sdrawing: %d LINE entities, %.1f MB; medians of %d repetitions"
          % (heading, entities, size / 1e6, len(runs[("BM_EzdxfR12Writer", "new:1")])))
    print("%-52s %9s %9s %9s %12s %8s" % ("", "ms", "user ms", "sys ms", "entities/s", "MB/s"))
    walls = {}
    for scenario, text in SCENARIOS:
        for name, label in ROWS:
            key = (name, scenario)
            ms = median(key, "real_time")
            walls[key] = ms
            print("%-52s %9.1f %9.1f %9.1f %12.0f %8.1f" % (label + ", " + text, ms, median(key, "user_ms"),
                                                           median(key, "sys_ms"), entities / (ms / 1000),
                                                           size / 1e6 / (ms / 1000)))
        cat = walls[("BM_CatCopy", scenario)]
        process = walls[("BM_DisegnaProcess", scenario)]
        print("%-52s veldra disegna / cat %.2f, writeDrawing / cat %.2f, ezdxf / veldra disegna %.0f"
              % ("  ratios, " + text, process / cat, walls[("BM_WriteDrawing", scenario)] / cat,
                 walls[("BM_EzdxfR12Writer", scenario)] / process))
    return walls


stage_full, stage_half, process_peak, huge, huge_bytes = (int(v) for v in sys.argv[1:6])
results = sys.argv[6:]
all_walls = [summarise(i + 1, len(results), load(path)) for i, path in enumerate(results)]

print()
checks = []


def each_run(text, values, target, met, fmt="%.2f"):
    shown = ", ".join(fmt % v for v in values)
    runs = "in each of %d runs of the bench" % RUNS_ASKED
    if len(values) < RUNS_ASKED:
        runs += ", %d here: bash bench/run.sh %d" % (len(values), RUNS_ASKED)
    checks.append(("%s = %s (target %s %s)" % (text, shown, target, runs), all(met(v) for v in values)))


for scenario, text in SCENARIOS:
    ratio = lambda walls, a, b: walls[(a, scenario)] / walls[(b, scenario)]
    disegna = [ratio(w, "BM_DisegnaProcess", "BM_CatCopy") for w in all_walls]
    ezdxf = [ratio(w, "BM_EzdxfR12Writer", "BM_DisegnaProcess") for w in all_walls]
    stage = [ratio(w, "BM_WriteDrawing", "BM_CatCopy") for w in all_walls]
    if scenario == "new:1":
        each_run(text + ": veldra disegna / cat", disegna,
                 "<= %g, aim <= %g" % (DISEGNA_OVER_CAT, DISEGNA_OVER_CAT_AIM), lambda v: v <= DISEGNA_OVER_CAT)
        checks.append(("%s: veldra disegna / cat within the aim (<= %g) in every run shown"
                       % (text, DISEGNA_OVER_CAT_AIM), max(disegna) <= DISEGNA_OVER_CAT_AIM))
        each_run(text + ": ezdxf / veldra disegna", ezdxf, ">= %g" % EZDXF_OVER_DISEGNA,
                 lambda v: v >= EZDXF_OVER_DISEGNA, "%.0f")
        each_run(text + ": writeDrawing / cat", stage, "<= %g" % WRITE_DRAWING_OVER_CAT,
                 lambda v: v <= WRITE_DRAWING_OVER_CAT)
    else:
        # Over the file on disk the old file's blocks are freed within the time, by the
        # rename (by the emptying for cat): the targets there stay as they were.
        each_run(text + ": veldra disegna / cat", disegna, "<= %g" % DISEGNA_OVER_CAT,
                 lambda v: v <= DISEGNA_OVER_CAT)
        each_run(text + ": ezdxf / veldra disegna", ezdxf, ">= %g" % EZDXF_OVER_DISEGNA,
                 lambda v: v >= EZDXF_OVER_DISEGNA, "%.0f")
        each_run(text + ": writeDrawing / cat", stage, "<= %g" % WRITE_DRAWING_OVER_CAT_ON_DISK,
                 lambda v: v <= WRITE_DRAWING_OVER_CAT_ON_DISK)

mb = 1024
checks.append(("peak memory of writeDrawing: %.1f MB at 10 m spans, %.1f MB at 5 m (target <= 96, alike)"
               % (stage_full / mb, stage_half / mb), max(stage_full, stage_half) <= 96 * mb and abs(stage_full - stage_half) < 4 * mb))
checks.append(("peak memory of veldra disegna, the largest drawing: %.1f MB (target <= 96)" % (process_peak / mb),
               process_peak <= 96 * mb))
checks.append(("peak memory of veldra disegna, 2 spans of 999,999 m (%.2f GB drawn): %.1f MB (target <= 64, bound 512)"
               % (huge_bytes / 1e9, huge / mb), huge <= 64 * mb and huge_bytes > 4e9))
for text, met in checks:
    print("%-118s %s" % (text, "met" if met else "MISSED"))
