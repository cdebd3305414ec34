#!/usr/bin/env bash
# The program in a real terminal, driven through tmux: without a settings
# file it shows the error screen, then the menu; choice 6 hands the terminal
# to a shell and takes it back; 9 then y ends it, leaving the menu and the
# answer on the normal screen and the terminal in its ordinary modes.
#
# A second run, with the sample settings and a project, draws the profile
# and shows it as braille, then edits the project with the terminal's own
# Page Down, arrows and Backspace, scrolling the table window both ways,
# and jogs the tool until Enter.
#
# usage: tmux_session.sh PROGRAM EXAMPLES_FOLDER
set -euo pipefail

program=$1
examples=$2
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

# Without settings there is no graphics adaptor: the drawing fails cleanly.
keys 5
expect_text "ILLEGAL FUNCTION CALL... check graphics adaptor setting ERROR     CODE #:  5"
keys x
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
# The drawing, in braille, in a terminal that announces no sixel graphics.
tmux -L "$socket" kill-server 2>/dev/null || true
rm -f "$work/status"
cp "$examples/orvn.def" "$examples/SHAFT.PRJ" "$work/"
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 \
  "cd $work && $program shaft; echo \"status \$?\" > status; sleep 60"
expect_text "Choose Option:"
keys 5
for _ in $(seq 1 100); do
  if pane | LC_ALL=C.UTF-8 grep -qP '[\x{2801}-\x{28FF}]'; then break; fi
  sleep 0.1
done
pane | LC_ALL=C.UTF-8 grep -qP '[\x{2801}-\x{28FF}]' || { echo "no braille drawing"; pane; exit 1; }
keys Enter
expect_text "Choose Option:"

# Waits until line N of the pane starts with the text.
expect_line() {
  for _ in $(seq 1 100); do
    if pane | sed -n "$1p" | grep -q -- "^$2"; then return 0; fi
    sleep 0.1
  done
  echo "line $1 never started with: $2"; echo "--- pane:"; pane; exit 1
}
repeat() { for _ in $(seq 1 "$2"); do printf '%s ' "$1"; done; }
keys 2
expect_text "SEG#  TYPE"
keys PageDown
# Down through seven cells a segment, past segment 17: the window scrolls up.
# shellcheck disable=SC2046
keys $(repeat Down 119)
expect_line 23 " 18 "
expect_line 7 " 2 "
# Back up past segment 2's type cell: it scrolls down again.
# shellcheck disable=SC2046
keys $(repeat Up 113)
expect_line 7 " 1 "
expect_line 24 " 18 "
keys PageUp
keys A B BSpace Enter
expect_line 1 "Project Title: A  "
keys Escape
expect_text "Choose Option:"

# A jog: a tap of Down, then Enter ends it and the menu is drawn again.
keys 7
expect_text "Press <RETURN> When Done..."
keys Down
sleep 0.2
keys Enter
for _ in $(seq 1 100); do
  if ! pane | grep -qF "When Done"; then break; fi
  sleep 0.1
done
if pane | grep -qF "When Done"; then echo "the jog did not end on Enter"; pane; exit 1; fi
expect_text "Choose Option:"
keys 9 y
for _ in $(seq 1 100); do [ -f "$work/status" ] && break; sleep 0.1; done
grep -qx "status 0" "$work/status" || { echo "second run did not end well"; pane; exit 1; }
echo "ok"
