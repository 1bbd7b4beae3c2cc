#!/usr/bin/env bash
# install-deps.sh [GROUP...]: installs the Debian packages of the named groups
# that are missing. With no group, only what building and running the program
# needs. Safe to run again: apt-get is called only when a package is missing.
#
#   (none)   build and run: compiler, CMake, Qt 6, the fonts
#   package  build the Debian package with CPack (dpkg-shlibdeps, file)
#   web      the web edition and its browser tests
#   test     the whole test suite: package and web, plus clang with its
#            sanitizer run-time, GoogleTest, clang-format, Xvfb, the desktop
#            and AppStream validators, lintian and poppler-utils
#   bench    the benchmarks: Google Benchmark, hyperfine, valgrind, Xvfb
#
# Only release-independent names, so that the list holds on Debian 12 and
# later and on Ubuntu LTS.
set -euo pipefail

# libxkbcommon-dev is asked for by Qt's CMake files; without it every
# configure prints "Could NOT find XKB". qt6-svg-dev draws the larger icons;
# python3 writes the pupils' page of rules as a PDF; libqt6sql6-sqlite is Qt
# SQL's SQLite driver, which keeps the history.
run=(
  cmake g++ ninja-build python3
  qt6-base-dev libqt6sql6-sqlite qt6-svg-dev qt6-translations-l10n libxkbcommon-dev
  fonts-liberation fonts-comic-neue
)
package=(dpkg-dev file)
web=(emscripten nodejs npm esbuild libxml2-utils chromium chromium-driver python3-selenium imagemagick
  librsvg2-bin poppler-utils)
test=(
  "${package[@]}" "${web[@]}"
  clang libclang-rt-dev clang-format libgtest-dev
  xvfb xauth x11-utils desktop-file-utils appstream lintian poppler-utils
)
bench=(libbenchmark-dev hyperfine libxcb1-dev valgrind xvfb xauth python3)

packages=("${run[@]}")
for group in "$@"; do
  case $group in
  package) packages+=("${package[@]}") ;;
  web) packages+=("${web[@]}") ;;
  test) packages+=("${test[@]}") ;;
  bench) packages+=("${bench[@]}") ;;
  *)
    echo "install-deps.sh: unknown group '$group' (package, web, test, bench)" >&2
    exit 2
    ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  # Some Node.js packages (NodeSource's among them) bring npm themselves and
  # conflict with Debian's: an npm already on the PATH will do.
  if [ "$p" = npm ] && command -v npm >/dev/null; then
    continue
  fi
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
