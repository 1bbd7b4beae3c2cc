#!/usr/bin/env bash
# Builds the benchmarks and prints one table: the engine's checks, the
# window's start-up, footprint and instruction count against a bare Qt window,
# and the real program's whole start-up under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh bench

build=build-bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DTORVELLE_BENCHMARKS=ON -DTORVELLE_WINDOW=ON
cmake --build "$build"

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
driver=$build/bench/startup_driver
waiter=$build/bench/time_to_window

echo "== engine =="
"$build/bench/engine_bench" --benchmark_format=json --benchmark_out="$out/engine.json" \
  --benchmark_out_format=json >/dev/null
echo "== window start-up (offscreen) =="
QT_QPA_PLATFORM=offscreen "$build/bench/window_bench" --benchmark_out="$out/window.json" \
  --benchmark_out_format=json >/dev/null

echo "== footprint and instructions to first paint (offscreen) =="
for mode in bare label window; do
  for run in 1 2 3 4 5; do
    QT_QPA_PLATFORM=offscreen "$driver" "$mode" 2>/dev/null
  done >"$out/rss-$mode.txt"
  QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --callgrind-out-file=/dev/null \
    "$driver" "$mode" 2>&1 >/dev/null | sed -n 's/.*Collected : //p' >"$out/ir-$mode.txt"
done

echo "== whole process under Xvfb =="
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-noreset -screen 0 1280x800x24" \
  hyperfine -N --warmup 3 --runs 30 --export-json "$out/process.json" \
  -n bare "$waiter $driver bare --stay" \
  -n label "$waiter $driver label --stay" \
  -n Torvelle "$waiter $build/app/torvelle" >/dev/null

python3 scripts/bench-table.py "$out"
