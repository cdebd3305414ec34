#!/usr/bin/env bash
# The window front-end on a virtual X display: without a display it says so
# and ends with status 2; on Xvfb it opens the window with the menu (a
# screenshot shows the PC's grey text on black and the lathe panel), jogs X
# with a key held down for a second (the machine log shows the jog's
# steps), and quits with 9 and y, ending with status 0. A second run is
# closed in the middle of a jog, with the key still held (SDL turns the
# termination signal into the same quit event a window manager's close
# sends; there is no window manager here): the jog ends, the output lines
# go to 0 and the status is 0.
#
# usage: xvfb_session.sh PROGRAM EXAMPLES_FOLDER
set -euo pipefail

program=$1
examples=$2
for tool in Xvfb xdotool xwd xwdtopnm pnmdepth ppmhist; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 1; }
done

# In the sanitizer build: the display's own libraries (D-Bus, the GL driver
# SDL loads and unloads) keep allocations until the process ends, which the
# leak checker would report as ours; the program's code is leak-checked by
# the unit tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# No display: a clear message and status 2, whatever SDL would fall back on.
set +e
env -u DISPLAY -u WAYLAND_DISPLAY "$program" --front-end window -C "$work" \
  > "$work/no-display.out" 2>&1
status=$?
set -e
if [ "$status" -ne 2 ] || ! grep -q "no display" "$work/no-display.out"; then
  echo "without a display: status $status"; cat "$work/no-display.out"; exit 1
fi

# Xvfb picks a free display number and writes it to the descriptor.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(cat "$work/display")"

cp "$examples/orvn.def" "$examples/SHAFT.PRJ" "$work/"
(
  cd "$work"
  set +e
  "$program" --front-end window --machine-log "$work/machine.log" shaft < /dev/null \
    > "$work/out" 2> "$work/err"
  echo "$?" > "$work/status"
) &

window=
for _ in $(seq 1 100); do
  window=$(xdotool search --name '^orvane$' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no window"; cat "$work/err"; exit 1; }
xdotool windowfocus --sync "$window"

# How many pixels of the screen have the colour (red, green, blue, 0..255).
count_colour() {
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmdepth 255 2>/dev/null | ppmhist -noheader 2>/dev/null |
    awk -v r="$1" -v g="$2" -v b="$3" '$1 == r && $2 == g && $3 == b { k = $5 } END { print k + 0 }'
}
grey_text=0
for _ in $(seq 1 50); do
  grey_text=$(count_colour 170 170 170)
  [ "$grey_text" -gt 2000 ] && break
  sleep 0.2
done
[ "$grey_text" -gt 2000 ] || { echo "the menu's grey text is not on the screen ($grey_text)"; exit 1; }
# The lathe panel beside the display, on its dark blue-grey ground.
panel=$(count_colour 16 20 24)
[ "$panel" -gt 100000 ] || { echo "no lathe panel beside the display ($panel)"; exit 1; }

# A jog: 7, Down held one second, then Enter.
xdotool key 7
sleep 0.5
xdotool keydown Down
sleep 1
xdotool keyup Down
sleep 0.3
xdotool key Return
for _ in $(seq 1 50); do grep -q " jog " "$work/machine.log" 2>/dev/null && break; sleep 0.1; done
jog=$(grep " jog " "$work/machine.log" | tail -n 1)
steps=$(sed -E 's/.*counts-after=(-?[0-9]+),.*/\1/' <<< "$jog")
# At the fast jog speed of 800 steps/s, about 800 steps toward X-.
if [ "$steps" -gt -400 ] || [ "$steps" -lt -1200 ]; then
  echo "the jog made $steps X steps: $jog"; exit 1
fi

sleep 1  # the menu is drawn again
xdotool key 9
sleep 1
xdotool key y
for _ in $(seq 1 300); do [ -s "$work/status" ] && break; sleep 0.1; done
[ -s "$work/status" ] || { echo "the program did not end"; exit 1; }
[ "$(cat "$work/status")" = 0 ] || { echo "ended with $(cat "$work/status")"; cat "$work/err"; exit 1; }
grep -q "lines value=0" "$work/machine.log" || { echo "output lines not set to 0"; exit 1; }

# Starts the program on SHAFT in the background, its pid in $work/pid and
# its status in $work/status when it ends, and waits for its jog keys.
start_in_background() {
  rm -f "$work/status" "$work/pid" "$work/machine.log"
  (
    cd "$work"
    set +e
    "$program" --front-end window --machine-log "$work/machine.log" shaft < /dev/null \
      > "$work/out" 2> "$work/err" &
    echo $! > "$work/pid"
    wait $!
    echo "$?" > "$work/status"
  ) &
  for _ in $(seq 1 100); do
    [ -s "$work/pid" ] && grep -q " keys " "$work/machine.log" 2>/dev/null && break
    sleep 0.1
  done
  sleep 0.5
}

start_in_background
window=$(xdotool search --name '^orvane$' 2>/dev/null | head -n 1 || true)
[ -n "$window" ] || { echo "no window the second time"; exit 1; }
xdotool windowfocus --sync "$window"
xdotool key 7
sleep 0.5
xdotool keydown Down
sleep 0.5
kill -TERM "$(cat "$work/pid")"
for _ in $(seq 1 300); do [ -s "$work/status" ] && break; sleep 0.1; done
xdotool keyup Down
[ -s "$work/status" ] || { echo "closing did not end the program"; exit 1; }
[ "$(cat "$work/status")" = 0 ] || { echo "closed with $(cat "$work/status")"; cat "$work/err"; exit 1; }
grep -q " jog " "$work/machine.log" || { echo "the jog was not ended"; exit 1; }
[ "$(grep " lines " "$work/machine.log" | tail -n 1 | sed -E 's/.* to=([0-9]+).*/\1/')" = 0 ] ||
  { echo "the output lines were left on"; tail -n 3 "$work/machine.log"; exit 1; }

# A hang-up is no quit request: the card is stopped from the signal handler,
# which says so in the log's last line, and the signal ends the program.
start_in_background
window=$(xdotool search --name '^orvane$' 2>/dev/null | head -n 1 || true)
[ -n "$window" ] || { echo "no window the third time"; exit 1; }
xdotool windowfocus --sync "$window"
xdotool key 7
sleep 0.5
xdotool keydown Down
sleep 0.5
kill -HUP "$(cat "$work/pid")"
for _ in $(seq 1 300); do [ -s "$work/status" ] && break; sleep 0.1; done
xdotool keyup Down
[ -s "$work/status" ] || { echo "a hang-up did not end the program"; exit 1; }
[ "$(cat "$work/status")" = 129 ] || { echo "hung up with $(cat "$work/status")"; cat "$work/err"; exit 1; }
last=$(tail -n 1 "$work/machine.log")
[[ "$last" == *" emergency-stop signal=HUP "*" to=0 "* ]] ||
  { echo "no emergency stop at the hang-up: $last"; exit 1; }
echo "ok"
