#!/usr/bin/env bash
# Installs what is missing, builds Torvelle with its tests and runs the whole suite.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DTORVELLE_WINDOW=ON
cmake --build "$build"
# Window tests run on Qt's offscreen platform: no display is needed.
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure
