#!/usr/bin/env bash
# window_class_test.sh PROGRAM DESKTOP_FILE: opens PROGRAM under Xvfb and
# checks that the class of its window (WM_CLASS) is the StartupWMClass of the
# menu entry, which is how docks on X11 tie the window to the entry.
set -euo pipefail
program=$1
desktop=$2

wanted=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[ -n "$wanted" ] || { echo "no StartupWMClass in $desktop"; exit 1; }

# Run inside the X server: waits for the first top-level window that has a
# class, prints the class and closes the program.
inside='
"$0" &
pid=$!
for _ in $(seq 100); do
  for id in $(xwininfo -root -children | sed -n "s/^ *\(0x[0-9a-f]*\) \"[^\"]*\".*/\1/p"); do
    class=$(xprop -id "$id" WM_CLASS | sed -n "s/^WM_CLASS(STRING) = //p")
    if [ -n "$class" ]; then
      echo "$class"
      kill "$pid"
      exit 0
    fi
  done
  sleep 0.1
done
kill "$pid"
exit 1
'
class=$(QT_QPA_PLATFORM=xcb xvfb-run -a bash -c "$inside" "$program" 2>/dev/null) ||
  { echo "no window with a class appeared"; exit 1; }
echo "WM_CLASS = $class; StartupWMClass = $wanted"
# WM_CLASS is "instance", "class"; the entry names the class.
[ "$(sed 's/.*, "\(.*\)"$/\1/' <<<"$class")" = "$wanted" ] ||
  { echo "the window's class and the menu entry's StartupWMClass differ"; exit 1; }
