#!/usr/bin/env bash
# Builds and runs the combina benchmark (RelWithDebInfo): 19 spans of 4 to 7 m under
# G1, G2 and Q, fixed on the left; the exact combination in the process and
# `veldra combina ... --csv` as a whole process, each repeated (REPETITIONS,
# default 9); prints the medians. Target: the whole process under 20 ms.
# Needs libbenchmark-dev.
set -euo pipefail
cd "$(dirname "$0")/.."
repetitions=${REPETITIONS:-9}
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELDRA_E2E=OFF -DVELDRA_BENCH=ON >/dev/null
cmake --build build-bench --parallel 6 --target veldra bench_combine >/dev/null
build-bench/bench/bench_combine --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
  --benchmark_filter='.*' 2>/dev/null | grep -E 'Benchmark|_median|-----'
