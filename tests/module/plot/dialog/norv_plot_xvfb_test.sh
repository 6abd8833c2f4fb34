#!/usr/bin/env bash
# `norv plot --gui` as a real window on a real X display (Xvfb), driven from
# outside the process with xdotool: the user clicks Print/Cut in the plot
# dialog, the dialog closes after cutting and the PLT file is written.
#
#   norv_plot_xvfb_test.sh NORV ARTWORK.svg
set -euo pipefail

norv="$1"
artwork="$2"
source "$(dirname "${BASH_SOURCE[0]}")/../../../support/xvfb_harness.sh"

start_xvfb 1280x1024x24
unset NORV_UI_SCRIPT NORV_UI_BACKEND

# A plotter that takes "," between coordinates, at the origin on the left.
home="$work/home"
mkdir -p "$home/ini/AI/Plot"
printf '[Plotter A]\nHPGLDEV=,\nRotateAxis=0\n' >"$home/ini/AI/Plot/qPLOTR4.ini"

NORV_SPOOLER=recording NORV_RECORDING_PRINTERS="Plotter A" \
  "$norv" plot "$artwork" --gui --home "$home" >"$work/out" 2>"$work/err" &
norv_pid=$!
track "$norv_pid"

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
untrack "$norv_pid"

grep -qxF "PLT file written to $home/temp/temp.plt" "$work/out" || fail "no PLT file was reported"
[[ "$(head -n 1 "$home/temp/temp.plt")" == $'IN;;\r' ]] || fail "the PLT file does not start with IN;;"
grep -q '^PD[0-9]*,[0-9]*;' "$home/temp/temp.plt" || fail "the PLT file has no cut"
grep -q '^ProfileName=New Profile' "$home/ini/AI/Plot/qPLOTR4.ini" ||
  fail "Print/Cut did not store the settings"
