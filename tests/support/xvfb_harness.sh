# What the tests that show a real window on a real X display (Xvfb) share.
# A test sources this file after `set -euo pipefail` and gets:
#   $work           a temporary folder, removed when the test exits
#   track PID       a process to kill when the test exits; untrack PID once
#                   it has been waited for
#   fail MESSAGE    prints the message and the test's logs ($work/out,
#                   $work/err, $work/xvfb.log), exits 1
#   start_xvfb SIZE starts Xvfb on a free display (SIZE as 1024x768x24) and
#                   exports DISPLAY; Qt's and Wayland's own choices are unset

work="$(mktemp -d)"
xvfb_tracked=()

track() { xvfb_tracked+=("$1"); }
untrack() {
  local kept=() pid
  for pid in "${xvfb_tracked[@]}"; do [[ "$pid" == "$1" ]] || kept+=("$pid"); done
  xvfb_tracked=("${kept[@]}")
}

xvfb_cleanup() {
  local pid
  for pid in "${xvfb_tracked[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap xvfb_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  local f
  for f in out err xvfb.log; do
    [[ -s "$work/$f" ]] && { echo "--- $f" >&2; cat "$work/$f" >&2; }
  done
  exit 1
}

start_xvfb() {
  command -v Xvfb >/dev/null || fail "Xvfb is not installed (scripts/setup installs it)"
  command -v xdotool >/dev/null || fail "xdotool is not installed (scripts/setup installs it)"
  # Xvfb picks a free display number and tells it on fd 3.
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  track $!
  local _
  for _ in $(seq 100); do
    [[ -s "$work/display" ]] && break
    sleep 0.1
  done
  [[ -s "$work/display" ]] || fail "Xvfb did not start"
  export DISPLAY=":$(tr -d '\n' <"$work/display")"
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY
}
