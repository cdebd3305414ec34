#!/usr/bin/env bash
# Runs one scripted session: the program in a fresh working folder (seeded
# from the session's files/ folder), typing the session's keys; the screens it
# writes must equal the session's expected file, and its exit status the
# number in status (0 when there is none), and, where the session has them,
# its standard error the text in expected-stderr (the session's folder written
# as SESSION), the files in expected-files/ the files the run left in its
# working folder, and the pictures in expected-graphics/ those its
# <graphics FILE> items wrote (FILE is taken from the session's run folder).
#
# usage: run_session.sh PROGRAM SESSION_DIR        compare
#        UPDATE=1 run_session.sh PROGRAM SESSION_DIR   rewrite expected (review the diff!)
set -euo pipefail

program=$1
session=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/folder"
if [ -d "$session/files" ]; then cp -R "$session/files/." "$work/folder/"; fi
args=()
if [ -f "$session/args" ]; then read -r -a args < "$session/args"; fi
want_status=0
if [ -f "$session/status" ]; then want_status=$(cat "$session/status"); fi

: > "$work/screens"
mkdir -p "$work/run"
set +e
cd "$work/run"
"$program" -C "$work/folder" --front-end headless --keys "$session/keys" \
  --screens "$work/screens" "${args[@]}" 2> "$work/stderr"
status=$?
set -e
cd - >/dev/null

if [ "${UPDATE:-0}" = 1 ]; then
  cp "$work/screens" "$session/expected"
  if [ "$status" -ne 0 ]; then echo "$status" > "$session/status"; fi
  if [ -d "$session/expected-graphics" ]; then
    for want in "$session/expected-graphics"/*; do cp "$work/run/$(basename "$want")" "$want"; done
  fi
  if [ -s "$work/stderr" ]; then sed "s|$session|SESSION|g" "$work/stderr" > "$session/expected-stderr"; fi
  exit 0
fi

fail=0
if [ "$status" -ne "$want_status" ]; then
  echo "exit status $status, expected $want_status"; cat "$work/stderr"; fail=1
fi
if ! diff -u "$session/expected" "$work/screens"; then fail=1; fi
if [ -f "$session/expected-stderr" ]; then
  if ! diff -u "$session/expected-stderr" <(sed "s|$session|SESSION|g" "$work/stderr"); then fail=1; fi
fi
if [ -d "$session/expected-files" ]; then
  for want in "$session/expected-files"/*; do
    name=$(basename "$want")
    if ! cmp -s "$want" "$work/folder/$name"; then
      echo "file $name differs from expected-files/$name"; fail=1
    fi
  done
fi
if [ -d "$session/expected-graphics" ]; then
  for want in "$session/expected-graphics"/*; do
    name=$(basename "$want")
    if ! cmp -s "$want" "$work/run/$name"; then
      echo "picture $name differs from expected-graphics/$name"; fail=1
    fi
  done
fi
exit $fail
