#!/usr/bin/env bash
# Runs every libFuzzer harness of a fuzz build (ORVANE_FUZZ=ON) for a bounded
# time, up to FUZZ_JOBS at once, each from a working copy of its seed corpus
# in the build folder (the repository's corpus is never grown; what a run
# finds stays in the copy for the next run). Prints executions and crashes
# per harness; a crash, leak, timeout or memory blow-up leaves its input in
# BUILD/fuzz-artifacts/NAME/ and makes the script fail.
#   usage: tools/fuzz.sh BUILD_DIR   (FUZZ_SECONDS=240, FUZZ_JOBS=nproc,
#                                     FUZZ_TMPDIR=/dev/shm where it exists)
set -uo pipefail

build=${1:?usage: tools/fuzz.sh BUILD_DIR}
seconds=${FUZZ_SECONDS:-240}
jobs=${FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
corpus_source=$source_dir/fuzz/corpus
# Limits a single input must keep: ten seconds of work and 2 GB.
per_input_seconds=10
memory_mb=2048
# The file readers' harnesses write each input to a scratch folder; on a
# memory file system that costs far less than on a disk (saves are synced).
if [ -z "${FUZZ_TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  FUZZ_TMPDIR=/dev/shm
fi
export TMPDIR=${FUZZ_TMPDIR:-${TMPDIR:-/tmp}}

harnesses=()
for seeds in "$corpus_source"/*/; do
  name=$(basename "$seeds")
  if [ ! -x "$build/fuzz/fuzz_$name" ]; then
    echo "no harness fuzz_$name in $build/fuzz (configure with -DORVANE_FUZZ=ON)" >&2
    exit 2
  fi
  harnesses+=("$name")
done

run_one() {
  local name=$1
  local corpus=$build/fuzz-corpus/$name
  local artifacts=$build/fuzz-artifacts/$name/
  rm -rf "$artifacts"
  mkdir -p "$corpus" "$artifacts"
  cp -n "$corpus_source/$name"/* "$corpus"/
  "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout="$per_input_seconds" \
    -rss_limit_mb="$memory_mb" -print_final_stats=1 -artifact_prefix="$artifacts" \
    "$corpus" >"$build/fuzz-logs/$name.log" 2>&1
  echo $? >"$build/fuzz-logs/$name.status"
}

mkdir -p "$build/fuzz-logs"
echo "fuzzing ${#harnesses[@]} harnesses for ${seconds} s each, $jobs at a time"
running=0
for name in "${harnesses[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
  run_one "$name" &
  running=$((running + 1))
done
wait

failed=0
printf '%-16s %14s %8s\n' harness executions crashes
for name in "${harnesses[@]}"; do
  log=$build/fuzz-logs/$name.log
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  crashes=$(find "$build/fuzz-artifacts/$name" -type f | wc -l)
  status=$(cat "$build/fuzz-logs/$name.status")
  if [ "$status" -ne 0 ] || [ "$crashes" -ne 0 ]; then
    failed=1
    [ "$crashes" -eq 0 ] && crashes="? (status $status)"
  fi
  printf '%-16s %14s %8s\n' "$name" "${executions:-?}" "$crashes"
done
if [ "$failed" -ne 0 ]; then
  echo "faults found: inputs in $build/fuzz-artifacts/, logs in $build/fuzz-logs/" >&2
  exit 1
fi
