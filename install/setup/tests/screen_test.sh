#!/usr/bin/env bash
# The setup wizard on a display, run under xvfb-run: qfinst on two disk
# folders, every window found by its name and given the focus, driven by
# keys alone (no click by screen coordinates). The second file of disk 1
# is fed through a named pipe, which holds the installing step mid-copy;
# Enter at the disk prompt, then disk 2's folder typed into the folder
# dialog; View Readme at the end. Screenshots of the background with the
# welcome dialog, of the installing step and of the success box stay in
# the build folder; the background's bands are checked at three heights
# and both gauges for a fill part way; the files installed, the readme
# opened and no sanitizer report.
#
#   screen_test.sh QFINST SCREENSHOT_DIR SUPPRESSIONS
set -euo pipefail
qfinst=$1 shots=$2 supp=$3

for tool in xdotool import convert identify mscompress; do
  command -v "$tool" >/dev/null || { echo "setup screen test: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
done
[ -n "${DISPLAY:-}" ] || { echo "setup screen test: no display; run it under xvfb-run -a" >&2; exit 1; }

work=$(mktemp -d)
pid= feeder=
cleanup() {
  for p in $pid $feeder; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$shots"
# A failure keeps a screenshot of what was on the screen.
fail() {
  echo "setup screen test: $*" >&2
  import -window root "$shots/setup-failed.png" || true
  [ -f "$work/err.log" ] && cat "$work/err.log" >&2
  exit 1
}

# Waits up to 30 seconds for a condition.
wait_for() {
  for _ in $(seq 300); do
    if eval "$1"; then return 0; fi
    sleep 0.1
  done
  fail "timed out waiting for: $1"
}

# The window of a name, once there, with the focus. A search meets windows
# going away as the wizard moves on (xdotool then gives up): it is tried
# again.
window() {
  local id
  for _ in $(seq 300); do
    id=$(xdotool search --name "^$1\$" 2>/dev/null | head -1) || true
    if [ -n "$id" ] && xdotool windowfocus --sync "$id" 2>/dev/null; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  fail "no window named $1"
}

# The colour of pixel (x, y) of an image as "r,g,b".
pixel() {
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]" info:
}

# The media: FIRST.BIN and the piped BIG.BIN on disk 1, LAST.TXT on disk 2,
# each compressed under its compressed name.
mkdir -p "$work/disk1" "$work/disk2" "$work/bin" "$work/windir"
head -c 60000 /dev/urandom >"$work/FIRST.BIN"
head -c 200000 /dev/urandom >"$work/BIG.BIN"
printf 'The last file, on the second disk.\n' >"$work/LAST.TXT"
for f in FIRST.BIN BIG.BIN LAST.TXT; do
  (cd "$work" && mscompress "$f" >/dev/null)
done
mv "$work/FIRST.BIN_" "$work/disk1/FIRST.BI_"
mv "$work/LAST.TXT_" "$work/disk2/LAST.TX_"
mkfifo "$work/disk1/BIG.BI_"
printf -- '-1 FIRST.BIN 60000\n-1 BIG.BIN 200000\n-2 LAST.TXT 35\n' >"$work/disk1/INSTALL.DAT"
# Half of BIG.BIN's compressed file, then the rest once the test says so.
half=$(($(stat -c %s "$work/BIG.BIN_") / 2))
(
  head -c "$half" "$work/BIG.BIN_"
  while [ ! -e "$work/go" ]; do sleep 0.1; done
  tail -c +$((half + 1)) "$work/BIG.BIN_"
) >"$work/disk1/BIG.BI_" &
feeder=$!
# The readme is opened with xdg-open: a stand-in records its arguments.
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s/readme.rec"\n' "$work" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"

env -u VTX_HEADLESS VTX_WINDIR="$work/windir" HOME="$work/home" XDG_DATA_HOME="$work/data" \
  XDG_CONFIG_HOME="$work/config" PATH="$work/bin:$PATH" \
  ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$supp:print_suppressions=0" \
  "$qfinst" "$work/disk1/" >"$work/out.log" 2>"$work/err.log" &
pid=$!

# The welcome dialog over the background: cyan at the top, teal at the
# middle band, dark blue at the foot, beside the text.
size=$(xdotool getdisplaygeometry | tr ' ' x)
win=$(window Install)
welcome_shown() {
  import -window root "$shots/setup-welcome.png" &&
    [ "$(pixel "$shots/setup-welcome.png" 2 5)" = "0,255,255" ] &&
    [ "$(pixel "$shots/setup-welcome.png" 2 390)" = "0,128,128" ] &&
    [ "$(pixel "$shots/setup-welcome.png" 2 760)" = "0,4,128" ] &&
    eval "$(xdotool getwindowgeometry --shell "$win")" &&
    [ "$(pixel "$shots/setup-welcome.png" $((X + WIDTH / 2)) $((Y + 2)))" = "255,255,255" ]
}
wait_for welcome_shown
[ "$(identify -format '%wx%h' "$shots/setup-welcome.png")" = "$size" ] || fail "the background is not $size"
xdotool key Return

# The install directory typed over the one offered.
win=$(window 'Install Directory')
xdotool key ctrl+a
xdotool type --delay 20 "$work/installed/"
xdotool key Return

# Installing, held inside BIG.BIN: both gauges filled part way. A gauge's
# place comes from its dialog units, the units from the dialog's size.
win=$(window Installing)
eval "$(xdotool getwindowgeometry --shell "$win")"
bx=0 by=0
for u in $(seq 1 40); do
  [ $((266 * u / 4)) -eq "$WIDTH" ] && bx=$u
  [ $((154 * u / 8)) -eq "$HEIGHT" ] && by=$u
done
[ "$bx" -gt 0 ] && [ "$by" -gt 0 ] || fail "the installing dialog is $WIDTH x $HEIGHT, not 266 x 154 dialog units"
# Answers whether the gauge at (x, y, w, h) in dialog units is filled part
# way: along its middle row inside the border, bars (black and grey) from
# the left, then white to the right edge.
partly_filled() {
  local gx=$((X + $1 * bx / 4 + 1)) gy=$((Y + $2 * by / 8 + $4 * by / 16)) gw=$(($3 * bx / 4 - 2))
  convert "$shot" -crop "${gw}x1+${gx}+${gy}" +repage -depth 8 txt:- | awk -F'[(,)]' '
    NR > 1 { c = $3 "," $4 "," $5
             if (c == "255,255,255") white = 1
             else if (white || (c != "0,0,0" && c != "192,192,192")) bad = 1
             if (NR == 2) first = c; last = c }
    END { exit !(first == "0,0,0" && last == "255,255,255" && !bad) }'
}
shot="$shots/setup-installing.png"
installing_shown() { import -window root "$shot" && partly_filled 75 30 179 21 && partly_filled 75 70 179 20; }
wait_for installing_shown
[ "$(identify -format '%wx%h' "$shot")" = "$size" ] || fail "the installing screenshot is not $size"
[ -f "$work/installed/FIRST.BIN" ] || fail "FIRST.BIN is not installed before BIG.BIN"
[ ! -e "$work/installed/BIG.BIN" ] || fail "BIG.BIN is there before its last byte"
touch "$work/go"

# OK at the prompt for disk 2, then its folder: the folder offered is
# disk 1's, its name "disk1/" replaced by "disk2/" (Delete drops what the
# chooser completes to).
win=$(window Install)
xdotool key Return
win=$(window 'Folder of disk #2')
xdotool key End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
xdotool type --delay 20 "disk2/"
xdotool key Delete Return

# The success box; View Readme ends the program.
win=$(window Success)
success_shown() {
  import -window root "$shots/setup-success.png" && eval "$(xdotool getwindowgeometry --shell "$win")" &&
    [ "$(pixel "$shots/setup-success.png" $((X + WIDTH / 2)) $((Y + 2)))" = "255,255,255" ]
}
wait_for success_shown
[ "$(identify -format '%wx%h' "$shots/setup-success.png")" = "$size" ] || fail "the success screenshot is not $size"
xdotool key Return

status=0
wait_for '! kill -0 $pid 2>/dev/null'
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "qfinst ended with $status"
if grep -qE "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:" "$work/err.log"; then
  fail "the sanitizers reported a fault"
fi
for f in FIRST.BIN BIG.BIN LAST.TXT; do
  cmp -s "$work/$f" "$work/installed/$f" || fail "$f is not installed as shipped"
done
wait_for '[ -f "$work/readme.rec" ]'
[ "$(cat "$work/readme.rec")" = "$work/installed/read.me" ] || fail "the readme opened was $(cat "$work/readme.rec")"
[ -f "$work/data/applications/quillforge-veltrascribe-print.desktop" ] || fail "no program group"
echo "setup screen test: passed; screenshots in $shots"
