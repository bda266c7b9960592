#!/bin/sh
# `run --window` on a display server of its own (Xvfb): the window shows what `shot` writes,
# a click on a button taps it, a drag scrolls the timeline, a click on a timeline row opens its
# day, typed text reaches the field being edited and Escape goes back. Skipped (status 77) with
# the reason when Xvfb, xdotool or python3 is missing.
# Arguments: the program, a scratch folder.
prog="$1"
work="$2"
here=$(dirname "$0")
for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed (scripts/setup.sh installs it)"; exit 77; }
done
rm -rf "$work"
mkdir -p "$work/fb"
out="$work/xvfb.log"
pids=""
finish() {
  exec 4>&- 2>/dev/null
  for p in $pids; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
}
trap finish EXIT
fail() {
  echo "FAILED: $1"
  tail -n 40 "$out"
  exit 1
}

# A display of its own: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1024x1400x24 -fbdir "$work/fb" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids="$!"
i=0
while [ ! -s "$work/display" ]; do
  i=$((i + 1)); [ $i -gt 100 ] && { cat "$work/xvfb.log"; fail "Xvfb did not start"; }
  sleep 0.1
done
DISPLAY=":$(cat "$work/display")"
export DISPLAY
unset WAYLAND_DISPLAY

send() { printf '%s\n' "$@" >&4; }
# Waits (up to 60 s: the machine may be busy) for a line of output matching the pattern.
await() {
  i=0
  until grep -q "$1" "$out"; do
    i=$((i + 1)); [ $i -gt 600 ] && fail "no line like: $1"
    sleep 0.1
  done
}
n=0
# Sends a command and waits for it to have run (a marker command after it has answered).
run() {
  n=$((n + 1))
  send "$@" "window at mark-$n"
  await "^no.* mark-$n\$"
}
# Starts the program with its window (NAME: its files; then its options) and finds the window.
app=""
start() {
  name=$1
  shift
  out="$work/$name.out"
  mkfifo "$work/$name.in"
  "$prog" run --window --home "$work/$name" "$@" <"$work/$name.in" >"$out" 2>&1 &
  app=$!
  pids="$pids $app"
  exec 4>"$work/$name.in"
  run 'wait 0'
  wid=$(xdotool search --sync --name '^zuvo-companion$' | head -n 1)
  [ -n "$wid" ] || fail "no window"
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  wx=$X
  wy=$Y
}
# Ends the program with `quit`: it ends well (the sanitizers found nothing).
stop() {
  send quit
  exec 4>&-
  wait "$app" || fail "the program did not end well"
}
# Clicks at the window point of the view with the text (as `window at` tells it).
click() {
  what=$1
  run "window at $what"
  set -- $(grep "^$what at " "$out" | tail -n 1 | sed 's/.* at //')
  [ $# -eq 2 ] || fail "not on screen: $what"
  xdotool mousemove --sync $((wx + $1)) $((wy + $2)) click 1
}
# The window shows what `shot` writes (given a moment to draw; on the real clock the minute in
# the status bar may turn in between, so the shot is taken again).
same_as_shot() {
  i=0
  until run "shot $work/$1.png" &&
    python3 "$here/window-pixels.py" "$work/fb/Xvfb_screen0" "$work/$1.png" "$wx" "$wy" >"$work/$1.cmp"; do
    i=$((i + 1)); [ $i -gt 20 ] && { cat "$work/$1.cmp"; fail "the window does not show the screen ($1)"; }
    sleep 0.5
  done
}
# A drag up the middle of the window, from y0 to y1 (window pixels).
drag() {
  xdotool mousemove --sync $((wx + 375)) $((wy + $1)) mousedown 1 \
    mousemove --sync $((wx + 375)) $((wy + ($1 * 2 + $2) / 3)) \
    mousemove --sync $((wx + 375)) $((wy + ($1 + $2 * 2) / 3)) \
    mousemove --sync $((wx + 375)) $((wy + $2)) mouseup 1
}

start virtual --virtual-clock --no-wearable --user 1 --maker-id 1 --seed-days 3
run 'tap Close' 'wait 1'
same_as_shot home

# The wheel scrolls the timeline down to its days and back up.
run 'window at Thursday'
grep -q '^not on screen: Thursday' "$out" || fail "the days are on screen at the start"
xdotool mousemove --sync $((wx + 375)) $((wy + 600)) click --repeat 10 --delay 30 5
run 'wait 1' 'window at Thursday'
grep -q '^Thursday at ' "$out" || fail "the wheel did not scroll the timeline"
xdotool click --repeat 30 --delay 30 4
run 'wait 1' 'window at Thursday'
[ "$(grep -c '^not on screen: Thursday' "$out")" -eq 2 ] || fail "the wheel did not scroll back"

# A drag up the timeline brings its days into sight.
drag 1000 200
run 'wait 1' 'window at Thursday'
grep -q '^Thursday at ' "$out" || fail "the drag did not scroll the timeline"
same_as_shot scrolled

# A click on a row opens its day.
click 'Heart Rate'
run 'wait 1' 'window at My timeline'
grep -q '^not on screen: My timeline' "$out" || fail "the click did not open the day"
same_as_shot day

# Escape goes back from the day to the timeline.
run 'window at More info'
grep -q '^More info at ' "$out" || fail "the day's screen is not on screen"
xdotool key Escape
run 'wait 1' 'window at More info'
grep -q '^not on screen: More info' "$out" || fail "Escape did not go back"

# Typed text, Backspace and all, reaches the field clicked.
run 'open KZRAcountvc' 'wait 1'
click 'name@example.com'
xdotool type --delay 20 'ann@maker.examplee'
xdotool key BackSpace
run 'wait 1' 'screen'
grep -q '^{ann@maker.example|}' "$out" || fail "the typed text is not in the field"

# A pull down the list of followed people refreshes it: the list is asked for once more.
asks() { grep -c 'findfollowingbycondition' "$out"; }
run 'open WeCareViewController' 'wait 2' 'server log'
before=$(asks)
drag 500 1000
run 'wait 2' 'server log'
[ "$(asks)" -gt $((before * 2)) ] || fail "the pull did not refresh the list"

stop

# As a person starts it, on the real clock with the simulated wearable: the wristband asks to
# be bound (Yes), a drag brings the timeline's days up, a click on a row opens its day.
start real --user 1 --maker-id 1 --seed-days 3
i=0
until run 'window at Yes' && grep -q '^Yes at ' "$out"; do
  i=$((i + 1)); [ $i -gt 60 ] && fail "the wristband did not ask to be bound"
  send 'wait 1'
done
click Yes
run 'wait 2'
drag 1000 200
# The rows in sight depend on the hour: the first kind of measurement found is clicked.
for row in 'Heart Rate' 'Blood Pressure' 'Breathing Rate' none; do
  [ "$row" = none ] && fail "no row of the timeline in sight"
  run "window at $row"
  grep -q "^$row at " "$out" && break
done
click "$row"
run 'wait 1' 'window at More info'
grep -q '^More info at ' "$out" || fail "the click did not open the day"
same_as_shot real-day
stop
exit 0
