#!/usr/bin/env bash
# Builds the benchmarks in build-bench/, runs them and prints one table: the
# engine's checks, the worksheet and one validation kept in the history, then
# Torvelle's start-up, footprint and instruction count beside an empty window
# and a window with one label, in process and as a whole process under Xvfb.
# Only the table is printed; the build's and the tools' output go to
# build-bench/bench.log.
set -Eeuo pipefail
cd "$(dirname "$0")/.."

build=build-bench
mkdir -p "$build"
log=$build/bench.log
: >"$log"
trap 'echo "bench.sh failed; the end of $log:" >&2; tail -n 20 "$log" >&2' ERR

# Runs a command with its output going to the log.
logged() {
  echo "\$ $*" >>"$log"
  "$@" >>"$log" 2>&1
}

logged bash scripts/install-deps.sh bench
logged cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DTORVELLE_BENCHMARKS=ON -DTORVELLE_WINDOW=ON
logged cmake --build "$build"

out=$build/bench-results
rm -rf "$out"
mkdir -p "$out"
driver=$build/bench/startup_driver
waiter=$build/bench/time_to_window
# The reference windows as a program of their own that links Qt Widgets alone,
# so that they do not load the window's libraries.
baseline=$build/bench/qt_baseline
[ -x "$baseline" ] || baseline=$driver
export QT_QPA_PLATFORM=offscreen

# Google Benchmark: ten repetitions of each, every repetition kept.
for bench in engine classbilan worksheet history window; do
  if [ -x "$build/bench/${bench}_bench" ]; then
    logged "$build/bench/${bench}_bench" --benchmark_repetitions=10 \
      --benchmark_out="$out/$bench.json" --benchmark_out_format=json
  fi
done

# Peak memory (10 runs) and instructions executed up to the first paint
# (callgrind, 3 runs) of a whole process, for each of the three windows.
for mode in bare label window; do
  program=$baseline
  [ "$mode" != window ] || program=$driver
  for _ in $(seq 10); do
    "$program" "$mode" 2>>"$log"
  done >"$out/rss-$mode.txt"
  for _ in 1 2 3; do
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$program" "$mode" 2>&1 >/dev/null |
      tee -a "$log" | sed -n 's/.*Collected : //p'
  done >"$out/ir-$mode.txt"
done

# The whole process, from launch until its window is mapped, under Xvfb.
logged env QT_QPA_PLATFORM=xcb xvfb-run -a -s "-noreset -screen 0 1280x800x24" \
  hyperfine -N --warmup 3 --runs 30 --export-json "$out/process.json" \
  -n bare "$waiter $baseline bare --stay" \
  -n label "$waiter $baseline label --stay" \
  -n Torvelle "$waiter $build/app/torvelle"

echo "$(basename "$baseline")" >"$out/baseline.txt"
python3 scripts/bench-table.py "$out" "$log"
