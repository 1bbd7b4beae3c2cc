#!/usr/bin/env bash
# The web page: installs what is missing, builds the engine to WebAssembly and
# the page into build-web/ (with torvelle.html, the whole page in one file),
# then serves it on http://127.0.0.1:8080.
#   bash scripts/web.sh           build and serve (Ctrl+C stops the server)
#   bash scripts/web.sh --port 8000 --host 0.0.0.0
#                                 serve on another port or address (0.0.0.0:
#                                 every address of the machine, e.g. for the
#                                 class's tablets on the school's network)
#   bash scripts/web.sh --build   build only
#   bash scripts/web.sh --test    build, then play the page in headless Chromium
#                                 (every tests/web/*_test.py)
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: bash scripts/web.sh [--build | --test] [--port N] [--host ADDRESS]" >&2
  exit 2
}

mode=serve
port=8080
host=127.0.0.1
while [ $# -gt 0 ]; do
  case "$1" in
    --build) mode=build ;;
    --test) mode=test ;;
    --port) [ $# -ge 2 ] || usage; port=$2; shift ;;
    --port=*) port=${1#--port=} ;;
    --host) [ $# -ge 2 ] || usage; host=$2; shift ;;
    --host=*) host=${1#--host=} ;;
    *) usage ;;
  esac
  shift
done
if ! [[ "$port" =~ ^[0-9]{1,5}$ ]] || [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
  echo "web.sh: the port must be a number from 1 to 65535, not '$port'" >&2
  exit 2
fi
if [ -z "$host" ] || [[ "$host" == -* ]]; then
  echo "web.sh: --host needs an address, such as 127.0.0.1 or 0.0.0.0" >&2
  exit 2
fi

# Debian's python3, which has python3-selenium (the first python3 on PATH may
# be another one).
PYTHON=/usr/bin/python3

missing=()
command -v em++ >/dev/null || missing+=(emscripten)
command -v node >/dev/null || missing+=(nodejs)
command -v esbuild >/dev/null || missing+=(esbuild)
command -v npm >/dev/null || missing+=(npm)
command -v cmake >/dev/null || missing+=(cmake)
command -v ninja >/dev/null || missing+=(ninja-build)
[ -x /usr/bin/convert ] || missing+=(imagemagick)
command -v rsvg-convert >/dev/null || missing+=(librsvg2-bin)
[ -x "$PYTHON" ] || missing+=(python3)
if [ "$mode" = test ]; then
  [ -x /usr/bin/chromium ] || missing+=(chromium)
  [ -x /usr/bin/chromedriver ] || missing+=(chromium-driver)
  "$PYTHON" -c 'import selenium' 2>/dev/null || missing+=(python3-selenium)
  command -v pdftotext >/dev/null || missing+=(poppler-utils)
  command -v xmllint >/dev/null || missing+=(libxml2-utils)
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Debian's em++ finds its JavaScript optimizer's modules (acorn) only there.
export NODE_PATH=/usr/share/nodejs
# Emscripten's system libraries: Debian's package ships them already built in
# its cache, so nothing is compiled there. Without the rights to lock that
# cache, it is read as it is.
export EM_CACHE="${EM_CACHE:-/usr/share/emscripten/cache}"
[ -w "$EM_CACHE" ] || export EM_FROZEN_CACHE=1

# The packages from npm, as the lock files pin them: the page's zip library,
# and for the tests the SCORM platform (scorm-again) and the SCORM schemas.
npm_ci() {
  local dir=$1
  if [ ! -f "$dir/node_modules/.package-lock.json" ] ||
    [ "$dir/package-lock.json" -nt "$dir/node_modules/.package-lock.json" ]; then
    # The registry sometimes drops a connection: try again before giving up.
    local attempt
    for attempt in 1 2 3 4; do
      if (cd "$dir" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error \
        --fetch-retries=5 --fetch-retry-mintimeout=2000); then
        return 0
      fi
      echo "npm ci in $dir failed (attempt $attempt)" >&2
      sleep $((attempt * 5))
    done
    return 1
  fi
}
npm_ci web
[ "$mode" = test ] && npm_ci tests/web

# The page alone goes to build-web/, so that a static host can serve that
# folder as it is; CMake's own files stay beside it.
site="$PWD/build-web"
# A checkout copied or moved elsewhere brings a CMake cache of its old path,
# which CMake refuses: that cache (never the site) is made anew here.
cache=build-web-cmake/CMakeCache.txt
if [ -f "$cache" ] && ! grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$(pwd -P)/web" "$cache"; then
  rm -rf build-web-cmake
fi
emcmake cmake -S web -B build-web-cmake -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DTORVELLE_SITE_DIR="$site" -DPython3_EXECUTABLE="$PYTHON" >/dev/null
cmake --build build-web-cmake

case "$mode" in
  build) echo "The page is in build-web/." ;;
  test)
    # Every browser test file, each with its own browser; all run, then any failure fails.
    status=0
    for file in tests/web/*_test.py; do
      echo "-- $file"
      "$PYTHON" "$file" "$site" || status=1
    done
    exit $status
    ;;
  serve)
    shown=$host
    [[ "$shown" == *:* ]] && shown="[$shown]"
    echo "Torvelle: http://$shown:$port/ (Ctrl+C stops the server)"
    exec "$PYTHON" -m http.server "$port" --bind "$host" --directory "$site"
    ;;
esac
