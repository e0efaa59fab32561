#!/usr/bin/env bash
# Builds and runs the calcola benchmark (RelWithDebInfo): a beam file of 19 spans of
# 4 to 7 m under G1, G2 and Q, a uniform and a point load of every action on every
# span, fixed on the left; `veldra calcola` as a whole process (DXF, SVG, CSV and the
# table), repeated (REPETITIONS, default 9); prints the medians of the wall time and
# of the process's user and system time. Target: the whole process under 50 ms.
# Needs libbenchmark-dev.
set -euo pipefail
cd "$(dirname "$0")/.."
repetitions=${REPETITIONS:-9}
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELDRA_E2E=OFF -DVELDRA_BENCH=ON >/dev/null
cmake --build build-bench --parallel 6 --target veldra bench_compute >/dev/null
build-bench/bench/bench_compute --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
  2>/dev/null | grep -E 'Benchmark|_median|-----'
