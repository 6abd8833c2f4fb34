#!/usr/bin/env bash
# Builds the Debian package from this build tree, unpacks it into a fresh
# root and runs the installed norv there: it must find its module, sender
# program and template inside that root, never in the build tree.
set -euo pipefail
build="$1"
norv_built="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() { echo "FAILED: $*" >&2; exit 1; }

timeout -k 5 400 cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack did not build the package"; }
deb="$(ls "$work"/pkg/norv_*.deb)"
dpkg-deb --field "$deb" Package Depends

# Debian's policy checker finds no error and no warning (what it reports and
# the package keeps is overridden, with the reason, in its lintian overrides).
command -v lintian >/dev/null || fail "lintian is not installed (scripts/setup installs it)"
lintian "$deb" >"$work/lintian.log" 2>&1 || true
if grep -E '^[EW]: ' "$work/lintian.log"; then fail "lintian reports the lines above"; fi
for field in python3 python3-lxml; do
  dpkg-deb --field "$deb" Depends | grep -Eq "(^|, )$field(,|$| )" || fail "Depends lacks $field"
done
dpkg -x "$deb" "$work/root"
root="$work/root"
for file in usr/bin/norv usr/lib/norv/libNorvAICS51_Plotter.so usr/lib/norv/libnorvplatform.so \
            usr/lib/norv/libnorvplatform_qt.so usr/lib/norv/libnorvplatform_cups.so \
            usr/lib/norv/Tarn.exe usr/share/norv/install/ini/AI/Plot/qPLOTR4.ini \
            usr/share/inkscape/extensions/norv/norv_plot.inx \
            usr/share/inkscape/extensions/norv/norv_time.inx \
            usr/share/inkscape/extensions/norv/norv_weed.inx \
            usr/share/inkscape/extensions/norv/norv_output.inx \
            usr/share/inkscape/extensions/norv/norv_inkscape.py \
            usr/share/man/man1/norv.1.gz usr/share/doc/norv/README.md \
            usr/share/doc/norv/copyright usr/share/doc/norv/changelog.gz \
            usr/share/doc/norv/examples/parking-arrow.svg; do
  [[ -e "$root/$file" ]] || fail "the package lacks /$file"
done
[[ -x "$root/usr/share/inkscape/extensions/norv/norv_plot.py" ]] || fail "norv_plot.py is not executable"

# A mark in the installed template, so the run folder shows where it came from.
echo "; installed template" >>"$root/usr/share/norv/install/Tarn.ini"

# A clean environment: nothing points at the build tree.
example="$root/usr/share/doc/norv/examples/parking-arrow.svg"
# Each program run is bounded, so a hang fails the test with a message.
bounded() { timeout -k 5 120 "$@" || { local s=$?; ((s == 124)) && echo "timed out: $*" >&2; return "$s"; }; }
run_installed() {
  bounded env -i PATH=/usr/bin:/bin HOME="$work" NORV_HOME="$work/run" NORV_SPOOLER=recording \
    NORV_RECORDING_PRINTERS=Cutter LD_DEBUG=files LD_DEBUG_OUTPUT="$work/ld" \
    "$root/usr/bin/norv" "$@"
}
run_installed plot "$example" || fail "the installed norv plot exited with $?"
[[ -s "$work/run/temp/temp.plt" ]] || fail "the installed norv wrote no PLT file"
grep -q "$root/usr/lib/norv/libNorvAICS51_Plotter.so" "$work"/ld.* ||
  fail "the installed norv did not load the installed module"
if grep -q "$build" "$work"/ld.*; then fail "the installed norv loaded a file of the build tree"; fi
cmp -s "$work/run/Tarn.exe" "$root/usr/lib/norv/Tarn.exe" ||
  fail "the run folder's Tarn.exe is not the installed sender program"
grep -q "; installed template" "$work/run/Tarn.ini" ||
  fail "the run folder was not made from the installed template"

# The same cut as the build tree's norv makes.
bounded env NORV_HOME="$work/built" NORV_SPOOLER=recording NORV_RECORDING_PRINTERS=Cutter \
  "$norv_built" plot "$example" >/dev/null
cmp "$work/run/temp/temp.plt" "$work/built/temp/temp.plt" || fail "the installed norv cut differently"
echo "package: passed ($(basename "$deb"))"
