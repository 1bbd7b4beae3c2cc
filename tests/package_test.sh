#!/usr/bin/env bash
# package_test.sh BUILD_DIR: builds the Debian package with CPack and checks
# that it holds the program, its menu entry, metainfo and icons, and that it
# depends on Qt 6, the platform plugins and the two font packages.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/torvelle_*.deb)
echo "package: $(basename "$deb")"

files=$(dpkg-deb -c "$deb" | awk '{print $6}')
status=0
for f in ./usr/bin/torvelle \
  ./usr/share/applications/org.torvelle.Torvelle.desktop \
  ./usr/share/metainfo/org.torvelle.Torvelle.metainfo.xml \
  ./usr/share/icons/hicolor/32x32/apps/org.torvelle.Torvelle.png \
  ./usr/share/icons/hicolor/64x64/apps/org.torvelle.Torvelle.png \
  ./usr/share/icons/hicolor/128x128/apps/org.torvelle.Torvelle.png \
  ./usr/share/icons/hicolor/256x256/apps/org.torvelle.Torvelle.png \
  ./usr/share/doc/torvelle/copyright; do
  grep -qxF "$f" <<<"$files" || { echo "missing from the package: $f"; status=1; }
done

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for d in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins fonts-liberation fonts-comic-neue; do
  grep -qE "(^|, )$d( |,|$)" <<<"$depends" || { echo "missing dependency: $d"; status=1; }
done
[ "$(dpkg-deb -f "$deb" Package)" = torvelle ] || { echo "wrong package name"; status=1; }
exit $status
