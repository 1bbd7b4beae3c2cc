#!/usr/bin/env bash
# Installs the Debian packages Torvelle needs to build, run and test, when they are missing.
# Safe to run again: it only calls apt-get when a package is not installed yet.
# "install-deps.sh bench" adds what the benchmarks use.
set -euo pipefail

packages=(
  cmake g++ clang libclang-rt-14-dev ninja-build clang-format
  qt6-base-dev qt6-translations-l10n
  fonts-liberation fonts-comic-neue
  libgtest-dev libbenchmark-dev
  xvfb xauth
  desktop-file-utils appstream dpkg-dev file
)
if [ "${1:-}" = bench ]; then
  packages+=(hyperfine libxcb1-dev valgrind python3)
fi

missing=()
for p in "${packages[@]}"; do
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
