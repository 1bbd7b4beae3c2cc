#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice:
# an ordinary g++ build, and a clang build under AddressSanitizer,
# UndefinedBehaviorSanitizer and LeakSanitizer with the engine's fuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

# Window tests run on Qt's offscreen platform: no display is needed.
export QT_QPA_PLATFORM=offscreen

echo "== ordinary build (g++) =="
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=g++ -DBUILD_TESTING=ON -DTORVELLE_WINDOW=ON
cmake --build build
ctest --test-dir build --output-on-failure

echo "== sanitizer build (clang++, ASan + UBSan + LSan, fuzzer) =="
cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DBUILD_TESTING=ON -DTORVELLE_WINDOW=ON \
  -DTORVELLE_SANITIZE=ON -DTORVELLE_FUZZ=ON
cmake --build build-san
ctest --test-dir build-san --output-on-failure
