#!/usr/bin/env bash
# Takes every picture of the README again, from the program and the page as
# they are built now, into data/:
#   the window, under Xvfb, at 100 % and at 200 % desktop scaling
#     (tests/window_screenshots; needs a configured build/, as scripts/test.sh
#     makes it);
#   page 1 of a level-2 worksheet written by the program (worksheet.png);
#   the web page on a wide screen and on a phone, and page 1 of a sheet
#     printed from it (tests/web/screenshots.py, after building the page);
# then records in data/screenshots.json what each picture was taken from,
# which tests/guide_test.py (ctest: guide_tests) checks. Every draw is
# seeded and every date fixed: the same sources give the same pictures.
#   BUILD_DIR=build JOBS=4 bash scripts/screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
cmake --build "$build" --parallel "${JOBS:-4}" --target window_screenshots Torvelle
shoot=$build/tests/window_screenshots
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1920x1080x24" "$shoot" data
# At 200 % desktop scaling, only the window with its hint is kept.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=2 xvfb-run -a -s "-screen 0 3840x2160x24" "$shoot" "$tmp" -hidpi
cp "$tmp/screenshot-hint-hidpi.png" data/

# Page 1 of the README's sheet, at 72 dpi (595 × 842 pixels), in 64 colours, without
# the file dates that would make an unchanged picture look changed.
"$build/app/torvelle" --worksheet "$tmp/fiche.pdf" --level 2 --count 12 --seed 12
pdftoppm -png -r 72 -f 1 -l 1 -singlefile "$tmp/fiche.pdf" "$tmp/worksheet"
/usr/bin/convert "$tmp/worksheet.png" -colors 64 -strip PNG8:data/worksheet.png

bash scripts/web.sh --build
/usr/bin/python3 tests/web/screenshots.py build-web data

/usr/bin/python3 tests/guide_test.py --write
