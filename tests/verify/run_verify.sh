#!/usr/bin/env bash
# Runs `verify` on one project with the given settings file and checks its
# exit status (0 within the tolerances, 1 outside them or nothing cut), that
# it printed its report or why nothing was cut, and, when WANT_LINE is given,
# that one of its lines is exactly that text.
#
# usage: run_verify.sh PROGRAM PROJECT SETTINGS WANT_STATUS [WANT_LINE]
set -uo pipefail

program=$1
project=$2
settings=$3
want_status=$4
want_line=${5:-}

output=$("$program" verify "$project" --settings "$settings")
status=$?
echo "$output"
if [ "$status" -ne "$want_status" ]; then
  echo "exit status $status, expected $want_status"
  exit 1
fi
if ! grep -q -E '^(gouge .* in at z |.*: the run cut nothing)' <<< "$output"; then
  echo "no report in the output"
  exit 1
fi
if [ -n "$want_line" ] && ! grep -q -x -F -- "$want_line" <<< "$output"; then
  echo "no line '$want_line' in the output"
  exit 1
fi
