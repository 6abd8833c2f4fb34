#!/usr/bin/env bash
# A dialog of the Qt backend as a real window on a real X display (Xvfb),
# driven from outside the process with xdotool: typing, a key that moves the
# focus, a key that ticks a check box, the wheel and a drag on a picture,
# and a mouse click on OK. The probe
# prints what the model saw, which must be what the user did.
#
#   xvfb_drive_test.sh PROBE window     the window on Xvfb
#   xvfb_drive_test.sh PROBE headless   no display: the headless backend runs
set -euo pipefail

probe="$1"
mode="${2:-window}"
source "$(dirname "${BASH_SOURCE[0]}")/../../support/xvfb_harness.sh"

if [[ "$mode" == "headless" ]]; then
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM NORV_UI_BACKEND=qt \
    "$probe" --timeout 20000 >"$work/out" 2>"$work/err" || fail "the probe failed"
  grep -q "running headless" "$work/err" || fail "no warning that the qt backend fell back"
  printf '%s\n' "backend headless" "ready" "result 2" "text " "checked 0" >"$work/expected"
  diff -u "$work/expected" "$work/out" >&2 || fail "the model did not see a headless run"
  exit 0
fi

start_xvfb 1024x768x24

NORV_UI_BACKEND=qt "$probe" --timeout 20000 >"$work/out" 2>"$work/err" &
probe_pid=$!
track "$probe_pid"

window="$(timeout 15 xdotool search --sync --onlyvisible --name '^Norv probe$' | head -n 1)" ||
  fail "the probe's window did not appear"
for _ in $(seq 100); do
  grep -q '^ready$' "$work/out" && break
  sleep 0.1
done
grep -q '^ready$' "$work/out" || fail "the form was not activated"
xdotool windowfocus --sync "$window"
sleep 0.3

# What the user does, from outside the process.
xdotool type --delay 40 "12.5"
xdotool key Tab
xdotool key space
# The wheel over the picture, then a drag on it.
xdotool mousemove --window "$window" 32 100
sleep 0.2
xdotool click 4
xdotool mousedown 1
sleep 0.2
xdotool mousemove --window "$window" 92 120
sleep 0.2
xdotool mouseup 1
xdotool mousemove --window "$window" 110 64 click 1

wait "$probe_pid" || fail "the probe failed"
untrack "$probe_pid"
printf '%s\n' "backend qt" "ready" "Edit.Change 1" "Edit.Change 12" "Edit.Change 12." \
  "Edit.Change 12.5" "Check.Click 1" "Wheel 120 at 32,100" "Picture.Down 20,10" \
  "Picture.Drag 80,30" "Picture.Up 80,30" "Ok.Click" "result 1" "text 12.5" "checked 1" \
  >"$work/expected"
diff -u "$work/expected" "$work/out" >&2 || fail "the model did not see what was done"
