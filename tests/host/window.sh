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
out="$work/out"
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

mkfifo "$work/in"
"$prog" run --window --virtual-clock --no-wearable --user 1 --maker-id 1 --seed-days 3 \
  --home "$work/home" <"$work/in" >"$out" 2>&1 &
pids="$pids $!"
exec 4>"$work/in"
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

run 'tap Close' 'wait 1'
wid=$(xdotool search --sync --name '^zuvo-companion$' | head -n 1)
[ -n "$wid" ] || fail "no window"
eval "$(xdotool getwindowgeometry --shell "$wid")"
wx=$X
wy=$Y
# Clicks at the window point of the view with the text (as `window at` tells it).
click() {
  run "window at $1"
  set -- $(grep "^$1 at " "$out" | tail -n 1 | sed 's/.* at //')
  [ $# -eq 2 ] || fail "not on screen: $1"
  xdotool mousemove --sync $((wx + $1)) $((wy + $2)) click 1
}
# The window shows what `shot` writes (given a moment to draw).
same_as_shot() {
  run "shot $work/$1.png"
  i=0
  until python3 "$here/window-pixels.py" "$work/fb/Xvfb_screen0" "$work/$1.png" "$wx" "$wy" >"$work/$1.cmp"; do
    i=$((i + 1)); [ $i -gt 20 ] && { cat "$work/$1.cmp"; fail "the window does not show the screen ($1)"; }
    sleep 0.5
  done
}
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
xdotool mousemove --sync $((wx + 375)) $((wy + 1000)) mousedown 1 \
  mousemove --sync $((wx + 375)) $((wy + 800)) mousemove --sync $((wx + 375)) $((wy + 500)) \
  mousemove --sync $((wx + 375)) $((wy + 200)) mouseup 1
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
xdotool mousemove --sync $((wx + 375)) $((wy + 500)) mousedown 1 \
  mousemove --sync $((wx + 375)) $((wy + 700)) mousemove --sync $((wx + 375)) $((wy + 900)) \
  mousemove --sync $((wx + 375)) $((wy + 1000)) mouseup 1
run 'wait 2' 'server log'
[ "$(asks)" -gt $((before * 2)) ] || fail "the pull did not refresh the list"

send quit
wait $(echo "$pids" | cut -d' ' -f2) || fail "the program did not end well"
pids=${pids%% *}
exit 0
