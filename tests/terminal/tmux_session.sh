#!/usr/bin/env bash
# The program in a real terminal, driven through tmux: without a settings
# file it shows the error screen, then the menu; choice 6 hands the terminal
# to a shell and takes it back; 9 then y ends it, leaving the menu and the
# answer on the normal screen and the terminal in its ordinary modes.
#
# usage: tmux_session.sh PROGRAM
set -euo pipefail

program=$1
if ! command -v tmux >/dev/null; then echo "tmux is not installed"; exit 1; fi

work=$(mktemp -d)
socket="orvane-test-$$"
cleanup() { tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

# The pane runs the program, then records how it ended and the terminal's
# modes, and stays open so the test can look at it.
cat > "$work/pane.sh" <<PANE
cd "$work"
stty -g > before.stty
COMSPEC=/bin/sh PS1='shell> ' "$program"
echo "status \$?" > status
stty -g > after.stty
sleep 60
PANE

tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 "bash --norc --noprofile $work/pane.sh"

pane() { tmux -L "$socket" capture-pane -p -t 0; }
# Waits until the pane shows the text; fails with the pane's contents.
expect_text() {
  for _ in $(seq 1 100); do
    if pane | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  echo "the pane never showed: $1"; echo "--- pane:"; pane; exit 1
}
keys() { tmux -L "$socket" send-keys -t 0 "$@"; }

expect_text "FILE NOT FOUND ERROR     CODE #:  53"
expect_text "Press any key to continue..."
keys x
expect_text "Choose Option:"
expect_text "9. Quit"

keys 6
expect_text "Type 'exit' when done . . ."
expect_text "shell>"
keys "echo handed-over" Enter
expect_text "handed-over"
keys "exit" Enter
expect_text "Choose Option:"

keys 9
expect_text "Exit to DOS?(y/n)"
keys y
for _ in $(seq 1 100); do [ -f "$work/status" ] && break; sleep 0.1; done
[ -f "$work/status" ] || { echo "the program did not end"; pane; exit 1; }
grep -qx "status 0" "$work/status" || { echo "ended with $(cat "$work/status")"; exit 1; }
expect_text "Exit to DOS?(y/n)Y"
expect_text "T A R V E N   M A C H I N E  C O M P A N Y"
for _ in $(seq 1 50); do [ -f "$work/after.stty" ] && break; sleep 0.1; done
if ! cmp -s "$work/before.stty" "$work/after.stty"; then
  echo "terminal modes not restored:"; cat "$work/before.stty" "$work/after.stty"; exit 1
fi
echo "ok"
