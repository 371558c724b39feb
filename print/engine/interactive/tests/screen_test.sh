#!/usr/bin/env bash
# Printing from the desktop, run under xvfb-run and driven by keys only
# (xdotool; no click by screen coordinates). PRINT opens the open-file
# dialog; the example SHIP design in the Print Job dialog; OK and the output
# file named in the save dialog; the counter question answered No. The
# file's bytes equal a headless run's on its own copy of the examples on
# the same day. Then a design of 25 keyboard prompts into the same file
# (replaced after the question): the Keyboard Input dialog paged, its
# filter, and the values in the printed file. The
# screenshots of the open-file, Print Job and Keyboard Input dialogs stay
# in the screenshot folder; each dialog is checked for its size (the
# template's dialog units in pixels), grey at its corners and white inside
# each visible edit. Alt+F4 ends the program with status 0 and nothing
# reported by the sanitizers.
#
#   screen_test.sh VTXPRINT KEYBOARD_DESIGN DIALOG_UNITS EXAMPLES ARTWORK_DIR SCREENSHOT_DIR SUPPRESSIONS HELPERS
set -euo pipefail
vtxprint=$1 keyboard_design=$2 dialog_units=$3 examples=$4 art=$5 shots=$6 supp=$7
# shellcheck source=../../../../testing/screen/screen.sh
source "$8"
screen_require cmp

work=$(mktemp -d)
pid=
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
mkdir -p "$shots"
export ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$supp:print_suppressions=0"

# The dialog base units of the display: a dialog unit is a quarter of the
# first across and an eighth of the second down.
read -r bx by < <("$dialog_units") || fail "no dialog units from $dialog_units"

# A screenshot of a dialog checked against its template: w x h dialog units,
# grey corners, white at the right end inside each edit given as x,y,w,h.
check_dialog() {
  local shot=$1 w=$2 h=$3 size edit x y ew eh px py
  shift 3
  size="$((w * bx / 4))x$((h * by / 8))"
  [ "$(identify -format '%wx%h' "$shot")" = "$size" ] || fail "$shot is not $size"
  local right=$((w * bx / 4 - 1)) bottom=$((h * by / 8 - 1))
  for corner in "0 0" "$right 0" "0 $bottom" "$right $bottom"; do
    # shellcheck disable=SC2086
    [ "$(pixel "$shot" $corner)" = "C0C0C0" ] || fail "$shot is not grey at $corner"
  done
  for edit in "$@"; do
    IFS=, read -r x y ew eh <<<"$edit"
    px=$((x * bx / 4 + ew * bx / 4 - 4)) py=$((y * by / 8 + eh * by / 8 / 2))
    [ "$(pixel "$shot" $px $py)" = "FFFFFF" ] || fail "$shot: the edit at $edit is not white inside"
  done
}

# A copy of the examples with their settings as its Windows directory.
copy_examples() {
  mkdir -p "$1"
  cp -r "$examples" "$1/examples"
  cp -r "$examples/settings" "$1/windir"
}

# The headless run of the SHIP design, its output file named on standard input.
print_headless() {
  copy_examples "$1"
  (cd "$1/examples" && printf '%s\n' "$1/examples/out.zpl" |
    VTX_HEADLESS=1 VTX_WINDIR="$1/windir" "$vtxprint" SHIP /I=N 2>"$1/err.log") ||
    fail "the headless run failed: $(cat "$1/err.log")"
}

# Types a file name after the folder a file dialog offers, and Enter.
choose_file() {
  xdotool windowfocus --sync "$1"
  xdotool key End
  xdotool type --delay 20 "$2"
  xdotool key Return
}

# The main window's button is PRINT again (its idle or focused frame).
printing_done() {
  import -window "$main" "$work/main.png" &&
    { frame_is "$work/main.png" "$art/print.bmp" 0 || frame_is "$work/main.png" "$art/print.bmp" 2; }
}

# The desktop run of the SHIP design in its own copy of the examples.
print_on_screen() {
  local run=$1 open job save question
  copy_examples "$run"
  (cd "$run/examples" && exec env -u VTX_HEADLESS VTX_WINDIR="$run/windir" VTX_TRACE_COMMANDS=1 "$vtxprint") \
    >"$work/out.log" 2>"$work/err.log" &
  pid=$!
  main=$(window_named '^Veltrascribe Print$')
  xdotool windowfocus --sync "$main"
  xdotool key Up
  wait_for 'grep -q "^command 1001$" "$work/err.log"'

  open=$(window_named '^Print File$')
  import -window "$open" "$shots/open-file.png"
  choose_file "$open" SHIP.LBX

  job=$(window_named '^Print Job$')
  xdotool windowfocus --sync "$job"
  import -window "$job" "$shots/print-job.png"
  check_dialog "$shots/print-job.png" 226 107 65,40,90,12 65,55,90,12 96,90,59,12
  xdotool key Return

  save=$(window_named '^Print To File$')
  choose_file "$save" out.zpl

  # The counter question comes once the file is written and closed.
  question=$(window_named '^Veltrascribe Print$' "$main")
  xdotool windowfocus --sync "$question"
  xdotool key n
  window_gone "$question"
  wait_for printing_done
}

# The headless run and the desktop run on the same day: the labels carry the date.
for attempt in 1 2; do
  day=$(date +%F)
  print_headless "$work/headless"
  print_on_screen "$work/desktop"
  [ "$(date +%F)" = "$day" ] && break
  [ "$attempt" = 2 ] && fail "the day changed twice during the runs"
  kill "$pid" && wait "$pid" || true
  pid=
  rm -rf "$work/headless" "$work/desktop"
done
cmp "$work/headless/examples/out.zpl" "$work/desktop/examples/out.zpl" ||
  fail "the desktop run's bytes differ from the headless run's"
cmp "$examples/SHIP.LBX" "$work/desktop/examples/SHIP.LBX" || fail "No saved the counters all the same"

# Keyboard input: 25 prompts on three pages; the first takes digits only.
VTX_WINDIR="$work/desktop/windir" "$keyboard_design" "$work/desktop/examples/KEYS.LBX" 25
xdotool windowfocus --sync "$main"
xdotool key Up
open=$(window_named '^Print File$')
choose_file "$open" KEYS.LBX
job=$(window_named '^Print Job$')
xdotool windowfocus --sync "$job"
xdotool key Return
# The same output file again: the question whether to replace it, Yes.
save=$(window_named '^Print To File$')
choose_file "$save" out.zpl
window_gone "$save"
replace=$(window_named '^Print To File$')
xdotool windowfocus --sync "$replace"
xdotool key y

keys=$(window_named '^Keyboard Input$')
xdotool windowfocus --sync "$keys"
rows=()
for k in 0 1 2 3 4 5 6 7 8 9; do rows+=("85,$((10 + 15 * k)),80,12"); done
import -window "$keys" "$shots/keyboard-input.png"
check_dialog "$shots/keyboard-input.png" 231 168 "${rows[@]}"
# The first edit has the focus: the letter is left out with a beep.
xdotool type --delay 30 12x3
xdotool key alt+n
xdotool type --delay 30 B11
xdotool key alt+n
xdotool type --delay 30 Z21
import -window "$keys" "$shots/keyboard-input-last-page.png"
check_dialog "$shots/keyboard-input-last-page.png" 231 168 "${rows[@]:0:5}"
xdotool key Return
window_gone "$keys"
wait_for printing_done
fields=$(grep -o '\^FD[^^]*' "$work/desktop/examples/out.zpl" | tr '\n' ' ')
[ "$fields" = "^FD123 ^FDB11 ^FDZ21 " ] || fail "the keyboard input printed as: $fields"

# Alt+F4 closes the main window: the program ends cleanly.
close_program "$main" "$work/headless/err.log"
echo "screen test: passed; screenshots in $shots"
