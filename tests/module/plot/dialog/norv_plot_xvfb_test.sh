#!/usr/bin/env bash
# `norv plot --gui` as a real window on a real X display (Xvfb), driven from
# outside the process with xdotool: the user clicks Print/Cut in the plot
# dialog, the dialog closes after cutting and the PLT file is written.
#
#   norv_plot_xvfb_test.sh NORV ARTWORK.svg
set -euo pipefail

norv="$1"
artwork="$2"
work="$(mktemp -d)"
xvfb_pid=""
norv_pid=""
cleanup() {
  [[ -n "$norv_pid" ]] && kill "$norv_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  for f in out err xvfb.log; do
    [[ -s "$work/$f" ]] && { echo "--- $f" >&2; cat "$work/$f" >&2; }
  done
  exit 1
}

command -v Xvfb >/dev/null || fail "Xvfb is not installed (scripts/setup installs it)"
command -v xdotool >/dev/null || fail "xdotool is not installed (scripts/setup installs it)"

# A display of our own: Xvfb picks a free number and tells it on fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ -s "$work/display" ]] && break
  sleep 0.1
done
[[ -s "$work/display" ]] || fail "Xvfb did not start"
export DISPLAY=":$(tr -d '\n' <"$work/display")"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY NORV_UI_SCRIPT NORV_UI_BACKEND

# A plotter that takes "," between coordinates, at the origin on the left.
home="$work/home"
mkdir -p "$home/ini/AI/Plot"
printf '[Plotter A]\nHPGLDEV=,\nRotateAxis=0\n' >"$home/ini/AI/Plot/qPLOTR4.ini"

NORV_SPOOLER=recording NORV_RECORDING_PRINTERS="Plotter A" \
  "$norv" plot "$artwork" --gui --home "$home" >"$work/out" 2>"$work/err" &
norv_pid=$!

window="$(timeout 30 xdotool search --sync --onlyvisible --name '^Plot$' | head -n 1)" ||
  fail "the plot dialog's window did not appear"
sleep 0.5
[[ ! -e "$home/temp/temp.plt" ]] || fail "something was cut before the user clicked"

# The user clicks Print/Cut (at the dialog's bottom left).
xdotool mousemove --window "$window" 50 358 click 1

for _ in $(seq 300); do
  kill -0 "$norv_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$norv_pid" 2>/dev/null && fail "the dialog did not close after cutting"
wait "$norv_pid" || fail "norv failed"
norv_pid=""

grep -qxF "PLT file written to $home/temp/temp.plt" "$work/out" || fail "no PLT file was reported"
[[ "$(head -n 1 "$home/temp/temp.plt")" == $'IN;;\r' ]] || fail "the PLT file does not start with IN;;"
grep -q '^PD[0-9]*,[0-9]*;' "$home/temp/temp.plt" || fail "the PLT file has no cut"
grep -q '^ProfileName=New Profile' "$home/ini/AI/Plot/qPLOTR4.ini" ||
  fail "Print/Cut did not store the settings"
