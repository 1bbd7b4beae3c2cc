#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice:
# an ordinary g++ build in build/, and a clang build in build-san/ under
# AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer with the
# engine's fuzzer. The web edition's tests run once, after the ordinary build.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh test

# Window tests run on Qt's offscreen platform: no display is needed.
export QT_QPA_PLATFORM=offscreen

echo "== ordinary build (g++) =="
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=g++ -DBUILD_TESTING=ON -DTORVELLE_WINDOW=ON
cmake --build build
ctest --test-dir build --output-on-failure

if [ -f scripts/web.sh ]; then
  echo "== web edition =="
  # The page's worksheets are compared with this build's program.
  TORVELLE_BINARY="$PWD/build/app/torvelle" bash scripts/web.sh --test
fi

echo "== sanitizer build (clang++, ASan + UBSan + LSan, fuzzer) =="
cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DBUILD_TESTING=ON -DTORVELLE_WINDOW=ON \
  -DTORVELLE_SANITIZE=ON -DTORVELLE_FUZZ=ON
cmake --build build-san
ctest --test-dir build-san --output-on-failure
