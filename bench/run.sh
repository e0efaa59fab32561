#!/usr/bin/env bash
# Builds the drawing benchmarks (RelWithDebInfo, the project's build type) and runs
# them: the full-size drawing (19 spans of 10 m, 57 load conditions, hatching and
# shear) written by writeDrawing to a new file and over the file of the run before,
# the cat copy of the same file and ezdxf's R12 stream writer on the same segments,
# each repeated (REPETITIONS, default 5); then the peak resident memory of a process
# writing the drawing at 10 m and at 5 m spans.
# Needs libbenchmark-dev, python3-ezdxf and python3-numpy.
set -euo pipefail
cd "$(dirname "$0")/.."
repetitions=${REPETITIONS:-5}
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELDRA_E2E=OFF -DVELDRA_BENCH=ON >/dev/null
cmake --build build-bench --parallel 6 --target veldra bench_drawing peak_memory >/dev/null
results=$(mktemp)
trap 'rm -f "$results"' EXIT
build-bench/bench/bench_drawing --benchmark_repetitions="$repetitions" \
  --benchmark_out="$results" --benchmark_out_format=json
memory_full=$(for i in 1 2 3; do build-bench/bench/peak_memory 10; done | sort -n | sed -n 2p)
memory_half=$(for i in 1 2 3; do build-bench/bench/peak_memory 5; done | sort -n | sed -n 2p)
/usr/bin/python3 bench/summarise.py "$results" "$memory_full" "$memory_half"
