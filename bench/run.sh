#!/usr/bin/env bash
# Builds the drawing benchmarks (RelWithDebInfo, the project's build type) and runs
# them: the full-size drawing (19 spans of 10 m, 57 load conditions, hatching and
# shear) written by writeDrawing and by `veldra disegna` to a new file and over the
# file of the run before, the cat copy of the same file and ezdxf's R12 stream writer
# on the same segments, each repeated (REPETITIONS, default 5), with the processor
# time of each in user space and in the kernel; then the peak resident memory of
# writeDrawing at 10 m and 5 m spans, of the `veldra disegna` process, and of the
# process drawing two spans of 999,999 m (4.6 GB of DXF, to a pipe that counts it).
# With a number, the drawing benchmarks run that many times one after another (the
# speed targets hold in each of three runs: bash bench/run.sh 3), each printed and
# checked on its own.
# Needs libbenchmark-dev, python3-ezdxf and python3-numpy.
set -euo pipefail
cd "$(dirname "$0")/.."
repetitions=${REPETITIONS:-5}
runs=${1:-1}
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELDRA_E2E=OFF -DVELDRA_BENCH=ON >/dev/null
cmake --build build-bench --parallel 6 --target veldra bench_drawing peak_memory >/dev/null
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
for run in $(seq "$runs"); do
  echo "run $run of $runs, load before: $(uptime)"
  build-bench/bench/bench_drawing --benchmark_repetitions="$repetitions" \
    --benchmark_out="$results/run$run.json" --benchmark_out_format=json
  echo "run $run of $runs, load after: $(uptime)"
done
median_of_three() { for i in 1 2 3; do build-bench/bench/peak_memory "$@"; done | sort -n | sed -n 2p; }
memory_full=$(median_of_three stage 10)
memory_half=$(median_of_three stage 5)
memory_process=$(median_of_three disegna 10)
memory_huge=$(build-bench/bench/peak_memory huge)
/usr/bin/python3 bench/summarise.py "$memory_full" "$memory_half" "$memory_process" $memory_huge \
  $(seq -f "$results/run%g.json" "$runs")
