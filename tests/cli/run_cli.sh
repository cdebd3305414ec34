#!/usr/bin/env bash
# What a person reads from the command line itself: --version, --help, a
# refused option (its one line and where the usage is, never the usage), the
# file errors of verify, gcode and import, in words with the file tried, a
# metric drawing's fault placed in millimetres, and a
# project both refuse in the menu's words. Each
# case is a line of the table below: the arguments, the exit status, and the
# exact standard output and standard error (PROGRAM stands for the program
# as it was started, \n for a line end).
#
# usage: run_cli.sh PROGRAM SAMPLES_DIR VERSION
set -uo pipefail

# Absolute, since the cases run in a folder of their own.
program=$(realpath "$1")
samples=$(realpath "$2")
version=$3
work=$(mktemp -d)
trap 'chmod -R u+rwx "$work"; rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir DIR.PRJ
cp "$samples/KNOB.PRJ" "$samples/orvn.def" .
printf 'Short\r\n' > SHORT.PRJ
# Two lines in millimetres with a gap of 0.254 mm between them.
printf '0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n%b%b0\nENDSEC\n0\nEOF\n' \
  '0\nLINE\n8\n0\n10\n0\n20\n12.7\n11\n12.7\n21\n12.7\n' \
  '0\nLINE\n8\n0\n10\n12.954\n20\n12.7\n11\n50\n21\n12.7\n' > gap.dxf
# A hand-written count below 1: the menu trims it to none.
{ head -n 8 KNOB.PRJ; printf -- '-3\r\n'; } > NEG.PRJ
try="try 'PROGRAM --help' for the usage"
fail=0

# check ARGUMENTS STATUS STDOUT STDERR: ARGUMENTS split at spaces.
check() {
  local arguments=$1 want_status=$2 want_out=$3 want_err=$4
  local -a words
  read -r -a words <<< "$arguments"
  "$program" "${words[@]}" > out 2> err
  local status=$?
  want_out=$(printf '%b' "${want_out//PROGRAM/$program}")
  want_err=$(printf '%b' "${want_err//PROGRAM/$program}")
  if [ "$status" -ne "$want_status" ] || [ "$(cat out)" != "$want_out" ] ||
     [ "$(cat err)" != "$want_err" ]; then
    echo "orvane $arguments: status $status (want $want_status)"
    echo "  stdout: $(head -c 300 out)"
    echo "  stderr: $(cat err)"
    echo "  want stdout: $want_out"
    echo "  want stderr: $want_err"
    fail=1
  fi
}

check "--version" 0 "orvane $version" ""
check "--bogus" 2 "" "orvane: unknown option '--bogus'\n$try"
check "KNOB --keys" 2 "" "orvane: --keys needs a file (or - for standard input)\n$try"
check "--front-end" 2 "" "orvane: --front-end needs terminal, window or headless\n$try"
check "verify NOPE.PRJ --settings orvn.def" 2 "" "orvane: cannot read NOPE.PRJ: file not found"
check "verify nope --settings orvn.def" 2 "" "orvane: cannot read nope.PRJ: file not found"
check "verify DIR --settings orvn.def" 2 "" "orvane: cannot read DIR.PRJ: is a directory"
check "verify SHORT.PRJ --settings orvn.def" 2 "" \
  "orvane: cannot read SHORT.PRJ: the file ends too early"
check "verify KNOB.PRJ --settings none.def" 2 "" "orvane: cannot read none.def: file not found"
check "verify KNOB.PRJ --settings /dev/null" 2 "" \
  "orvane: cannot read /dev/null: not a regular file"
check "gcode KNOB.PRJ --settings orvn.def --output DIR.PRJ" 2 "" \
  "orvane: cannot write DIR.PRJ: is a directory"
check "gcode KNOB.PRJ --settings orvn.def --output gone/k.ngc" 2 "" \
  "orvane: cannot write gone/k.ngc: folder not found"
check "verify NEG.PRJ --settings orvn.def" 1 \
  "NEG.PRJ: the run cut nothing (it refused the design, or stopped on a question)\nNo project segments in memory" ""
check "gcode NEG.PRJ --settings orvn.def --output neg.ngc" 1 "" \
  "NEG.PRJ: no G-code written (the run refused the design, or stopped on a question)\nNo project segments in memory"
check "gcode NEG.PRJ --settings orvn.def" 1 "" \
  "NEG.PRJ: no G-code written (the run refused the design, or stopped on a question)\nNo project segments in memory"
if [ -e neg.ngc ]; then
  echo "orvane gcode NEG.PRJ: wrote neg.ngc for a project with no segments"
  fail=1
fi
# import names the drawing and the settings as typed, says "not found" as
# verify does, and places a metric drawing's faults in millimetres.
check "import nope.dxf" 2 "" "orvane: cannot read nope.dxf: file not found"
check "import sub/../nope.dxf" 2 "" "orvane: cannot read sub/../nope.dxf: folder not found"
check "import DIR.PRJ" 2 "" "orvane: cannot read DIR.PRJ: is a directory"
check "import gap.dxf --settings sub/../orvn.def" 2 "" \
  "orvane: cannot read sub/../orvn.def: folder not found"
check "import gap.dxf" 1 "" "orvane: gap.dxf: the profile is broken at x 12.7000, y 12.7000 mm \
(x 0.5000, y 0.5000 in): the nearest other end is 0.2540 mm (0.0100 in) away"
# A bar of radius 10 mm drawn in millimetres: the project import writes
# passes verify's own check, and the run cuts it.
printf '0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n%b0\nENDSEC\n0\nEOF\n' \
  '0\nLINE\n8\n0\n10\n0\n20\n10\n11\n40\n21\n10\n' > bar10.dxf
"$program" import bar10.dxf --output BAR10.PRJ > /dev/null 2>&1
if ! "$program" verify BAR10.PRJ > out 2> err || ! grep -q '^OK: ' out; then
  echo "orvane verify BAR10.PRJ after import bar10.dxf: $(cat out err)"
  fail=1
fi
# Root reads any file, whatever its mode.
if [ "$(id -u)" -ne 0 ]; then
  cp KNOB.PRJ LOCKED.PRJ && chmod 000 LOCKED.PRJ
  check "verify LOCKED.PRJ --settings orvn.def" 2 "" \
    "orvane: cannot read LOCKED.PRJ: permission denied"
fi

# --help: the usage on standard output, nothing on standard error.
"$program" --help > out 2> err
status=$?
if [ "$status" -ne 0 ] || ! head -n 1 out | grep -q "^usage: " || ! grep -q -- "--version" out ||
   [ -s err ]; then
  echo "orvane --help: status $status, no usage on standard output, or words on standard error"
  fail=1
fi
exit $fail
