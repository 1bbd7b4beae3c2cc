#!/usr/bin/env bash
# Long fuzzing runs, apart from the test suite's short ones:
#
#   bash scripts/fuzz.sh [--time SECONDS] [--jobs N] [--merge] [HARNESS ...]
#
# Builds the fuzzers in build-fuzz/ (clang++, AddressSanitizer and
# UndefinedBehaviorSanitizer, the engine instrumented for coverage), then runs
# each harness named (all of them by default: fuzz_engine, fuzz_record,
# fuzz_page, fuzz_classbilan, fuzz_command_line) for SECONDS (default 3600)
# with N processes (default 1), from its kept corpus. What a run finds goes to
# build-fuzz/fuzz-long/HARNESS/, a crash to build-fuzz/fuzz-long/HARNESS-crash-…;
# the kept corpus is never written to. With --merge, the inputs found that
# reach something the kept corpus does not are added to it, minimised
# (libFuzzer's -merge=1): look at them before committing them.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=3600
jobs=1
merge=0
harnesses=()
while [ $# -gt 0 ]; do
  case "$1" in
    --time)
      [ $# -ge 2 ] && [[ "$2" =~ ^[0-9]+$ ]] || { echo "fuzz.sh: --time takes seconds" >&2; exit 2; }
      seconds=$2
      shift
      ;;
    --jobs)
      [ $# -ge 2 ] && [[ "$2" =~ ^[1-9][0-9]*$ ]] || { echo "fuzz.sh: --jobs takes a number" >&2; exit 2; }
      jobs=$2
      shift
      ;;
    --merge) merge=1 ;;
    fuzz_engine | fuzz_record | fuzz_page | fuzz_classbilan | fuzz_command_line) harnesses+=("$1") ;;
    *)
      echo "usage: bash scripts/fuzz.sh [--time SECONDS] [--jobs N] [--merge] [HARNESS ...]" >&2
      exit 2
      ;;
  esac
  shift
done
[ ${#harnesses[@]} -gt 0 ] || harnesses=(fuzz_engine fuzz_record fuzz_page fuzz_classbilan fuzz_command_line)

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DBUILD_TESTING=ON -DTORVELLE_WINDOW=ON -DTORVELLE_SANITIZE=ON -DTORVELLE_FUZZ=ON >/dev/null
cmake --build build-fuzz --target "${harnesses[@]}"

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
status=0
for harness in "${harnesses[@]}"; do
  kept="$PWD/tests/fuzz/corpus/$harness"
  found="$PWD/build-fuzz/fuzz-long/$harness"
  mkdir -p "$found"
  echo "== $harness: $seconds s, $jobs process(es)"
  options=(-max_total_time="$seconds" -max_len=8192 -artifact_prefix="$found-")
  [ "$jobs" -gt 1 ] && options+=(-fork="$jobs")
  # Run from the build folder, so that libFuzzer's own files land there.
  (cd build-fuzz && "tests/$harness" "${options[@]}" "$found" "$kept") || status=1
  if [ "$merge" -eq 1 ]; then
    # New edges only, not new hit counts: the kept corpus stays small.
    (cd build-fuzz && "tests/$harness" -merge=1 -use_counters=0 -max_len=8192 "$kept" "$found")
  fi
done
exit $status
