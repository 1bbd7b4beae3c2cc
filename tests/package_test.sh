#!/usr/bin/env bash
# package_test.sh SOURCE_DIR TREE [GENERATOR]: configures TREE from SOURCE_DIR
# as scripts/run.sh configures its build (no tests) and builds its default
# target, then checks that both ways of installing work from it:
# "cmake --install" into a scratch prefix, and the Debian package built by
# CPack, with its files, control fields, documents and a clean lintian report.
set -euo pipefail
source_dir=$1
tree=$2
generator=${3:-Ninja}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs a command quietly; shows its output only when it fails.
quiet() {
  "$@" >"$work/log" 2>&1 || { cat "$work/log"; echo "failed: $*"; exit 1; }
}

quiet cmake -S "$source_dir" -B "$tree" -G "$generator" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
quiet cmake --build "$tree"

expected=(
  bin/torvelle
  share/applications/org.torvelle.Torvelle.desktop
  share/metainfo/org.torvelle.Torvelle.metainfo.xml
  share/icons/hicolor/32x32/apps/org.torvelle.Torvelle.png
  share/icons/hicolor/64x64/apps/org.torvelle.Torvelle.png
  share/icons/hicolor/128x128/apps/org.torvelle.Torvelle.png
  share/icons/hicolor/256x256/apps/org.torvelle.Torvelle.png
  share/icons/hicolor/scalable/apps/org.torvelle.Torvelle.svg
  share/man/man6/torvelle.6.gz
  share/doc/torvelle/copyright
  share/doc/torvelle/changelog.gz
)
status=0
fail() {
  echo "$*"
  status=1
}

# cmake --install, as the README gives it for ~/.local: stripped, as in the
# package.
quiet cmake --install "$tree" --prefix "$work/prefix" --strip
for f in "${expected[@]}"; do
  [ -f "$work/prefix/$f" ] || fail "not installed: $f"
done
file -b "$work/prefix/bin/torvelle" | grep -q ', stripped' ||
  fail "installed program not stripped: $(file -b "$work/prefix/bin/torvelle")"

quiet cpack -G DEB --config "$tree/CPackConfig.cmake" -B "$work/deb"
deb=$(ls "$work"/deb/torvelle_*.deb)
echo "package: $(basename "$deb")"
dpkg-deb -x "$deb" "$work/root"
for f in "${expected[@]}"; do
  [ -f "$work/root/usr/$f" ] || fail "missing from the package: /usr/$f"
done

# Each icon at the size its folder names; 32 × 32 is the designed picture.
for size in 32 64 128 256; do
  png=$work/root/usr/share/icons/hicolor/${size}x${size}/apps/org.torvelle.Torvelle.png
  file "$png" | grep -q "PNG image data, $size x $size," || fail "icon not $size px: $(file -b "$png")"
done

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for d in libqt6widgets6 libqt6gui6 libqt6core6 libqt6sql6 qt6-qpa-plugins libqt6sql6-sqlite \
  fonts-liberation fonts-comic-neue; do
  grep -qE "(^|, )$d( |,|$)" <<<"$depends" || fail "missing dependency: $d"
done
[ "$(dpkg-deb -f "$deb" Package)" = torvelle ] || fail "wrong package name"

# The documents: a machine-readable copyright pointing to the system's GPL,
# and a changelog whose latest entry is the packaged version.
doc=$work/root/usr/share/doc/torvelle
head -1 "$doc/copyright" | grep -qxF \
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
  fail "copyright is not in the machine-readable format"
grep -qF "/usr/share/common-licenses/GPL-3" "$doc/copyright" ||
  fail "copyright does not point to /usr/share/common-licenses/GPL-3"
changelog_version=$(zcat "$doc/changelog.gz" | dpkg-parsechangelog -l - -S Version)
[ "$changelog_version" = "$(dpkg-deb -f "$deb" Version)" ] ||
  fail "changelog's latest entry is $changelog_version, the package $(dpkg-deb -f "$deb" Version)"
man_warnings=$(LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l -Z "$work/root/usr/share/man/man6/torvelle.6.gz" 2>&1 >/dev/null)
[ -z "$man_warnings" ] || fail "manual page: $man_warnings"

# lintian: errors and warnings fail the test; informational tags are listed.
# Two are expected: hardening-no-bindnow (Debian's default build flags leave
# bind-now off too: it resolves every symbol before the window can start) and
# spelling-error-in-binary for the French word «exemple».
if ! lintian --display-info --fail-on error,warning "$deb" 2>"$work/lintian.err"; then
  grep -v 'running with root privileges' "$work/lintian.err" || true
  fail "lintian reports errors or warnings"
fi
exit $status
