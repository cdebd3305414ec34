#!/usr/bin/env bash
# Every way out of the program, in a real terminal driven through tmux, a
# hundred times in a row: quitting; SIGTERM, SIGHUP, SIGINT and SIGQUIT sent
# while a run has the output lines on; a crash in the logic at the run's
# first step (the simulated lathe's test-only crash fault); and Ctrl-C typed
# at the menu, which is a key and ends nothing, before quitting. After each,
# the terminal's `stty -g` must be what it was, the pane must have left the
# alternate screen, and the machine log must end with the output lines off:
# a signal's emergency stop logs its own line on the simulated card.
#
# usage: ways_out.sh PROGRAM EXAMPLES_FOLDER [ROUNDS]
set -euo pipefail

program=$1
examples=$2
rounds=${3:-100}
if ! command -v tmux >/dev/null; then echo "tmux is not installed"; exit 1; fi

work=$(mktemp -d)
socket="orvane-ways-$$"
cleanup() { tmux -L "$socket" kill-server 2>/dev/null || true; [ -n "${KEEP:-}" ] || rm -rf "$work"; }
trap cleanup EXIT
mkdir "$work/folder"
cp "$examples/orvn.def" "$examples/KNOB.PRJ" "$work/folder/"

# The pane runs one round when go.N appears (its words are the program's
# arguments), records the modes before and after and how the program ended.
cat > "$work/pane.sh" <<PANE
cd "$work"
ulimit -c 0
for i in \$(seq 1 $rounds); do
  while [ ! -f go.\$i ]; do sleep 0.01; done
  read -r -a extra < go.\$i
  stty -g > before.\$i
  sh -c 'echo \$\$ > pid.'\$i'; exec "\$0" "\$@"' "$program" -C folder --machine-log log.\$i "\${extra[@]}"
  echo \$? > status.\$i
  stty -g > after.\$i
done
sleep 60
PANE

tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 "bash --norc --noprofile $work/pane.sh"

pane() { tmux -L "$socket" capture-pane -p -t 0; }
keys() { tmux -L "$socket" send-keys -t 0 "$@"; }
fail() { echo "round $i ($way): $1"; echo "--- pane:"; pane; exit 1; }
alternate_on() { tmux -L "$socket" display -p -t 0 '#{alternate_on}'; }
# Text on the alternate screen only: the normal one still shows what the
# last program that quit left there.
expect_text() {
  for _ in $(seq 1 200); do
    if [ "$(alternate_on)" = 1 ] && pane | grep -qF -- "$1"; then return 0; fi
    sleep 0.05
  done
  fail "the pane never showed: $1"
}
expect_file() {
  for _ in $(seq 1 200); do
    if [ -s "$1" ]; then return 0; fi
    sleep 0.05
  done
  fail "no $(basename "$1")"
}
# The run has begun once the log shows the output lines switched on.
expect_run() {
  for _ in $(seq 1 200); do
    if grep -q "^[0-9.]* lines .* to=3 " "$work/log.$i" 2>/dev/null; then return 0; fi
    sleep 0.05
  done
  fail "the run never switched the output lines on"
}

ways=(quit TERM HUP INT QUIT crash ctrl-c)
declare -A signal_number=([TERM]=15 [HUP]=1 [INT]=2 [QUIT]=3)
for i in $(seq 1 "$rounds"); do
  way=${ways[$(((i - 1) % ${#ways[@]}))]}
  if [ "$way" = crash ]; then echo "KNOB --sim-fault crash" > "$work/go.$i"; else echo KNOB > "$work/go.$i"; fi
  expect_file "$work/pid.$i"
  expect_text "Choose Option:"
  want_status=0
  want_last="lines value=0 from=[0-9]* to=0 "
  case $way in
    quit) keys 9 y ;;
    ctrl-c)
      keys C-c
      sleep 0.2
      [ ! -f "$work/status.$i" ] || fail "Ctrl-C ended the program"
      keys 9 y
      ;;
    crash)
      keys 8
      want_status=$((128 + 11))
      want_last="emergency-stop signal=SEGV from=3 to=0 "
      ;;
    *)
      keys 8
      expect_run
      kill -s "$way" "$(cat "$work/pid.$i")"
      want_status=$((128 + ${signal_number[$way]}))
      want_last="emergency-stop signal=$way from=3 to=0 "
      ;;
  esac
  expect_file "$work/after.$i"
  status=$(cat "$work/status.$i")
  [ "$status" = "$want_status" ] || fail "status $status, expected $want_status"
  cmp -s "$work/before.$i" "$work/after.$i" ||
    fail "terminal modes not restored: $(cat "$work/before.$i") / $(cat "$work/after.$i")"
  [ "$(alternate_on)" = 0 ] || fail "still on the alternate screen"
  last=$(tail -n 1 "$work/log.$i")
  [[ $last =~ ^[0-9]+\.[0-9]{6}\ $want_last ]] || fail "the machine log ends with: $last"
done
echo "ok: $rounds ways out"
