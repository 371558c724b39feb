#!/usr/bin/env bash
# The main window on a display, run under xvfb-run: vtxprint with the windowed
# backend, found by its name and given the focus; a screenshot idle and one
# with the button pressed by a key (Up), each checked for its size and for
# the button's frame against the committed artwork; the command the key sent;
# Alt+F4 ends the program with status 0 and nothing reported by the
# sanitizers. No click by screen coordinates.
#
#   screen_test.sh VTXPRINT ARTWORK_DIR SCREENSHOT_DIR SUPPRESSIONS
set -euo pipefail
vtxprint=$1 art=$2 shots=$3 supp=$4

for tool in xdotool import compare convert identify; do
  command -v "$tool" >/dev/null || { echo "screen test: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
done
[ -n "${DISPLAY:-}" ] || { echo "screen test: no display; run it under xvfb-run -a" >&2; exit 1; }

work=$(mktemp -d)
pid=
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
mkdir -p "$shots"

# Waits up to 20 seconds for a condition.
wait_for() {
  for _ in $(seq 200); do
    if eval "$1"; then return 0; fi
    sleep 0.1
  done
  echo "screen test: timed out waiting for: $1" >&2
  return 1
}

# Does the button's frame in a screenshot equal row N of the artwork?
frame_is() {
  local shot=$1 bmp=$2 row=$3
  convert "$bmp" -crop 90x30+0+$((row * 30)) +repage "$work/want.png"
  convert "$shot" -crop 90x30+10+10 +repage "$work/got.png"
  [ "$(compare -metric AE "$work/got.png" "$work/want.png" null: 2>&1)" = "0" ]
}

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

# Up held: the pressed frame (row 1) and command 1001.
xdotool keydown Up
wait_for 'grep -q "^command 1001$" "$work/err.log"'
wait_for 'shot_until "$shots/main-pressed.png" 1'
[ "$(identify -format '%wx%h' "$shots/main-pressed.png")" = "200x80" ]
xdotool keyup Up
wait_for 'shot_until "$shots/main-released.png" 2'

# Alt+F4 closes the main window: the program ends cleanly.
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
