#!/usr/bin/env bash
# The main window on a display, run under xvfb-run: vtxprint with the windowed
# backend, found by its name and given the focus; a screenshot idle, one with
# the button greyed while the dialog its key (Up) opened holds the window,
# and one after Escape closed that dialog, each checked for its size and for
# the button's frame against the committed artwork; the command the key sent;
# Alt+F4 ends the program with status 0 and nothing reported by the
# sanitizers. No click by screen coordinates.
#
#   screen_test.sh VTXPRINT ARTWORK_DIR SCREENSHOT_DIR SUPPRESSIONS HELPERS
set -euo pipefail
vtxprint=$1 art=$2 shots=$3 supp=$4
# shellcheck source=../../../../testing/screen/screen.sh
source "$5"
screen_require

work=$(mktemp -d)
pid=
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
mkdir -p "$shots"

# Takes a screenshot of the window until its button shows the frame.
shot_until() {
  local out=$1 row=$2
  import -window "$win" "$out" && frame_is "$out" "$art/print.bmp" "$row"
}

env -u VTX_HEADLESS VTX_WINDIR="$work" VTX_TRACE_COMMANDS=1 \
  ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$supp:print_suppressions=0" \
  "$vtxprint" >"$work/out.log" 2>"$work/err.log" &
pid=$!

win=$(timeout 20 xdotool search --sync --name '^Veltrascribe Print$' | head -1)
[ -n "$win" ] || { echo "screen test: no window named Veltrascribe Print" >&2; exit 1; }
xdotool windowfocus --sync "$win"

# Idle: the PRINT button has the focus (the focused frame, row 2).
wait_for 'shot_until "$shots/main-idle.png" 2'
[ "$(identify -format '%wx%h' "$shots/main-idle.png")" = "200x80" ] || { echo "screen test: main window not 200 x 80" >&2; exit 1; }

# Up: command 1001, the open-file dialog; under it the button is greyed
# (row 3). Escape closes the dialog: the button is focused again (row 2).
xdotool key Up
wait_for 'grep -q "^command 1001$" "$work/err.log"'
open=$(window_named '^Print File$')
wait_for 'shot_until "$shots/main-under-dialog.png" 3'
[ "$(identify -format '%wx%h' "$shots/main-under-dialog.png")" = "200x80" ]
xdotool windowfocus --sync "$open"
xdotool key Escape
window_gone "$open"
wait_for 'shot_until "$shots/main-released.png" 2'

# Alt+F4 closes the main window: the program ends cleanly.
xdotool windowfocus --sync "$win"
xdotool key alt+F4
status=0
wait_for '! kill -0 $pid 2>/dev/null' || true
wait "$pid" || status=$?
pid=
cat "$work/err.log" >&2
[ "$status" -eq 0 ] || { echo "screen test: vtxprint ended with $status" >&2; exit 1; }
if grep -qE "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:" "$work/err.log"; then
  echo "screen test: the sanitizers reported a fault" >&2
  exit 1
fi
echo "screen test: passed; screenshots in $shots"
