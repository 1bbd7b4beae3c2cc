#!/usr/bin/env bash
# Installs what building and running need, builds Torvelle in build-run/ and
# opens it. The default target also draws the icons, so that
# "cmake --install build-run" and cpack work after it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=${BUILD_DIR:-build-run}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
cmake --build "$build"
exec "$build/app/torvelle"
