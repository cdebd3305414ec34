#!/usr/bin/env bash
# verify --report and --picture on the samples: the JSON file carries the
# status verify ends with and the figures it printed, for a passed, a refused
# and an unreadable project; the plot is a PNG.
#
# usage: report_json.sh PROGRAM SAMPLES_DIR VERIFY_DIR
set -uo pipefail

program=$1
samples=$2
verify=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

# has FILE TEXT: the report holds TEXT as it is.
has() {
  if ! grep -q -F -- "$2" "$1"; then
    echo "$1 lacks: $2"; cat "$1"; fail=1
  fi
}

run() {
  local want=$1; shift
  "$program" verify "$@" > "$work/out" 2> "$work/err"
  local status=$?
  cat "$work/out" "$work/err"
  if [ "$status" -ne "$want" ]; then echo "exit status $status, expected $want"; fail=1; fi
}

run 0 "$samples/KNOB.PRJ" --settings "$samples/orvn.def" --report "$work/knob.json" \
  --picture "$work/knob.png"
has "$work/knob.json" '"project": "KNOB.PRJ",'
has "$work/knob.json" '"status": 0,'
has "$work/knob.json" '"status_text": "passed",'
has "$work/knob.json" '"gouge": {"in": '
has "$work/knob.json" '"machine_time": "0:03:19",'
has "$work/knob.json" '"moves": 215,'
# The time and moves in the JSON are those verify printed.
printed=$(grep '^time ' "$work/out")
has "$work/knob.json" "\"machine_time\": \"$(sed 's/^time \([^,]*\),.*/\1/' <<< "$printed")\","
if [ "$(head -c 4 "$work/knob.png" | tail -c 3)" != PNG ]; then echo "no PNG plot"; fail=1; fi

run 1 "$verify/THIN.PRJ" --settings "$samples/orvn.def" --report "$work/thin.json"
has "$work/thin.json" '"status": 1,'
has "$work/thin.json" '"status_text": "failed",'
has "$work/thin.json" '"gouge": null,'
has "$work/thin.json" '"refusal": ["Stock radius is less than part radius", "Total errors found:  1"]'

run 2 "$work/MISSING.PRJ" --settings "$samples/orvn.def" --report "$work/missing.json"
has "$work/missing.json" '"status": 2,'
has "$work/missing.json" '"status_text": "cannot run",'
has "$work/missing.json" '"machine_time": null,'

# A report that cannot be written makes the status 2.
run 2 "$samples/KNOB.PRJ" --settings "$samples/orvn.def" --report "$work/no-folder/knob.json"
exit $fail
