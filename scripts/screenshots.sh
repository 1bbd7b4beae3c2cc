#!/usr/bin/env bash
# Takes the README's pictures of the window under Xvfb, at 100 % and at 200 %
# desktop scaling, into data/. Needs a configured build/ (scripts/test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
cmake --build "$build" --target window_screenshots
shoot=$build/tests/window_screenshots
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1920x1080x24" "$shoot" data
# At 200 % desktop scaling, only the window with its hint is kept.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=2 xvfb-run -a -s "-screen 0 3840x2160x24" "$shoot" "$tmp" -hidpi
cp "$tmp/screenshot-hint-hidpi.png" data/
