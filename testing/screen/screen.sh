# Helpers of the on-screen tests, sourced by their scripts (run under
# xvfb-run): the tools they need, waiting for a condition or a window, and
# what a screenshot shows. The script sets $work to a folder of its own.

# Fails (never skips) when a tool or the display is missing.
screen_require() {
  local tool
  for tool in xdotool import compare convert identify "$@"; do
    command -v "$tool" >/dev/null || { echo "screen test: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
  done
  [ -n "${DISPLAY:-}" ] || { echo "screen test: no display; run it under xvfb-run -a" >&2; exit 1; }
}

# Waits up to 20 seconds for a condition.
wait_for() {
  for _ in $(seq 200); do
    if eval "$1"; then return 0; fi
    sleep 0.1
  done
  echo "screen test: timed out waiting for: $1" >&2
  return 1
}

# The first shown window whose name matches a pattern, other than the
# windows given after it; waits for it.
window_named() {
  local pattern=$1 exclude=" ${*:2} " found=
  wait_for 'found=$(for w in $(xdotool search --onlyvisible --name "$pattern" 2>/dev/null); do
                      [[ "$exclude" == *" $w "* ]] || { echo "$w"; break; }
                    done); [ -n "$found" ]'
  echo "$found"
}

# Waits until a window is no longer shown.
window_gone() {
  local gone=$1
  wait_for '! xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$gone"'
}

# The colour of a screenshot's pixel, as RRGGBB.
pixel() { convert "$1" -format "%[hex:p{$2,$3}]" info:; }

# Does a button's frame in a screenshot (90 x 30 at 10, 10) equal row N of
# its artwork?
frame_is() {
  local shot=$1 bmp=$2 row=$3
  convert "$bmp" -crop 90x30+0+$((row * 30)) +repage "$work/want.png"
  convert "$shot" -crop 90x30+10+10 +repage "$work/got.png"
  [ "$(compare -metric AE "$work/got.png" "$work/want.png" null: 2>&1)" = "0" ]
}

fail() {
  echo "screen test: $*" >&2
  exit 1
}

# Alt+F4 on the main window: the program ($pid) ends with status 0, and
# neither its error log ($work/err.log) nor the further logs given hold a
# sanitizer's report.
close_program() {
  local window=$1 status=0
  shift
  xdotool windowfocus --sync "$window"
  xdotool key alt+F4
  wait_for '! kill -0 $pid 2>/dev/null' || true
  wait "$pid" || status=$?
  pid=
  cat "$work/err.log" >&2
  [ "$status" -eq 0 ] || fail "vtxprint ended with $status"
  if grep -qE "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:" "$work/err.log" "$@"; then
    fail "the sanitizers reported a fault"
  fi
}
