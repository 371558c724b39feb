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
[ -n "$win" ] || fail "no window named Veltrascribe Print"
xdotool windowfocus --sync "$win"

# Idle: the PRINT button has the focus (the focused frame, row 2).
wait_for 'shot_until "$shots/main-idle.png" 2'
[ "$(identify -format '%wx%h' "$shots/main-idle.png")" = "200x80" ] || fail "main window not 200 x 80"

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
close_program "$win"
echo "screen test: passed; screenshots in $shots"
