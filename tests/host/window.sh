#!/bin/sh
# `run --window` on a display server of its own (Xvfb): the window shows what `shot` writes,
# a click on a button taps it, a drag scrolls the timeline, a click on a timeline row opens its
# day, typed text reaches the field being edited and Escape goes back. Then on a 1280x1024
# screen: the window fits, every screen of the side menu is reached by clicks alone, the menu
# closes by a click beside it and by Escape, the caret keys and a paste edit a field, the date
# wheels turn with a drag and the mouse wheel and a birth date picked is saved, clicks stay on
# target in a resized window, and a window whose input has ended lasts until Quit is chosen.
# Skipped (status 77) with the reason when Xvfb, xdotool, xclip or python3 is missing.
# Arguments: the program, a scratch folder.
prog="$1"
work="$2"
here=$(dirname "$0")
for tool in Xvfb xdotool xclip python3; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed (scripts/setup.sh installs it)"; exit 77; }
done
rm -rf "$work"
mkdir -p "$work/fb" "$work/fb2"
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

# A display of its own (SIZE, its framebuffer's folder): Xvfb picks a free number and writes it
# to fd 3.
display() {
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 "$1x24" -fbdir "$2" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  pids="$pids $!"
  i=0
  while [ ! -s "$work/display" ]; do
    i=$((i + 1)); [ $i -gt 100 ] && { cat "$work/xvfb.log"; fail "Xvfb did not start"; }
    sleep 0.1
  done
  DISPLAY=":$(cat "$work/display")"
  export DISPLAY
}
unset WAYLAND_DISPLAY
display 1024x1400 "$work/fb"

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

# ---- A 1280x1024 screen ----
display 1280x1024 "$work/fb2"
# Whether the last answers (since the mark) hold a line like the pattern.
mark() { seen=$(wc -l <"$out"); }
said() { tail -n +$((seen + 1)) "$out" | grep -q "$1"; }
# The window's pixels a point, and a point of the app's screen (in points) on the desktop
# (the picture sits in the middle of the window).
scale() {
  run window
  s=$(grep '^desktop window open, ' "$out" | tail -n 1 | sed 's/^desktop window open, \([0-9.]*\) .*/\1/')
}
at_point() {
  scale
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  set -- $(awk -v w="$WIDTH" -v h="$HEIGHT" -v s="$s" -v x="$1" -v y="$2" \
    'BEGIN { printf "%d %d", (w - 375 * s) / 2 + x * s, (h - 667 * s) / 2 + y * s }')
  px=$((X + $1))
  py=$((Y + $2))
}
# Turns the wheel over the side menu until the row with the text shows.
reveal() {
  i=0
  until mark && run "window at $1" && said "^$1 at "; do
    i=$((i + 1)); [ $i -gt 8 ] && fail "the menu does not show $1"
    at_point 150 400
    xdotool mousemove --sync "$px" "$py" click --repeat 5 --delay 30 5
  done
}
menu_open() { mark; run 'window at Registered with'; said '^Registered with at '; }
# Where a view is on the desktop (window at, plus the window's place).
where() {
  run "window at $1"
  set -- $(grep "^$1 at " "$out" | tail -n 1 | sed 's/.* at //')
  [ $# -eq 2 ] || fail "not on screen: $1"
  px=$((wx + $1))
  py=$((wy + $2))
}

start fits --virtual-clock --user 1 --maker-id 1 --seed-days 3
# The default window fits the screen, the menu button with it.
[ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 1280 ] && [ $((Y + HEIGHT)) -le 1024 ] ||
  fail "the window ($WIDTH x $HEIGHT at $X,$Y) does not fit a 1280x1024 screen"
i=0
until mark && run 'window at Yes' && said '^Yes at '; do
  i=$((i + 1)); [ $i -gt 30 ] && fail "the wristband did not ask to be bound"
  run 'wait 1'
done
click Yes
run 'wait 3'

# Every screen of the side menu, opened and closed by clicks alone.
click @mainMenu2
run 'wait 1'
menu_open || fail "the menu button did not open the menu"
for entry in 'Blood pressure' 'My reports' 'Personal info' 'Health plan' 'WeCare' 'SOS' \
  'Guardians' 'Settings'; do
  reveal "$entry"
  click "$entry"
  mark
  run 'wait 2' 'screen'
  said "^== $entry\$" || fail "the click on $entry did not open its screen"
  click @leftArrow
  run 'wait 2'
  menu_open || fail "the back arrow of $entry did not go back to the menu"
done
# A click on the content beside the menu closes it; so does Escape.
at_point 340 333
xdotool mousemove --sync "$px" "$py" click 1
run 'wait 1'
! menu_open || fail "a click beside the menu did not close it"
click @mainMenu2
run 'wait 1'
menu_open || fail "the menu did not open again"
xdotool key Escape
run 'wait 1'
! menu_open || fail "Escape did not close the menu"

# Typing in the profile: the caret keys move where the text goes, Delete and Ctrl+V.
click @mainMenu2
run 'wait 1'
reveal 'Personal info'
click 'Personal info'
run 'wait 2'
click Ada
xdotool type --delay 30 'bel'
xdotool key Left Left
xdotool type 'X'
xdotool key Home Delete
mark
run 'screen'
said '^{|dabXel}$' || fail "the caret keys did not edit where the caret is"
printf 'Pasted' | xclip -quiet -selection clipboard 2>/dev/null &
pids="$pids $!"
sleep 0.5
xdotool key End ctrl+v
mark
run 'screen'
said '^{dabXelPasted|}$' || fail "Ctrl+V did not paste the clipboard's text"

# The birth date: the wheels turn with a drag and the mouse wheel; then a date is picked.
mark
run 'screen'
birth=$(tail -n +$((seen + 1)) "$out" | grep -E '^\{[0-9]{4}-[0-9]{2}-[0-9]{2}\}$' | head -n 1 | tr -d '{}')
[ -n "$birth" ] || fail "no birth date on the profile"
click "$birth"
run 'wait 1'
mark
run 'screen'
from=$(tail -n +$((seen + 1)) "$out" | sed -n 's/^<date \(.*\)>$/\1/p' | head -n 1)
[ -n "$from" ] || fail "the date picker did not open"
# The wheels' middle row is 158 points below the sheet's top (Confirm is 25 below it); a drag
# three rows down the year wheel, two notches up over the month wheel.
where Confirm
scale
y=$(awk -v y="$py" -v s="$s" 'BEGIN { printf "%d", y + 133 * s }')
down=$(awk -v s="$s" 'BEGIN { printf "%d", 3 * 32 * s + 8 }')
at_point 320 0
xdotool mousemove --sync "$px" $((y - 40)) mousedown 1 \
  mousemove --sync "$px" $((y - 40 + down / 3)) mousemove --sync "$px" $((y - 40 + down * 2 / 3)) \
  mousemove --sync "$px" $((y - 40 + down)) mouseup 1
at_point 60 0
xdotool mousemove --sync "$px" "$y" click --repeat 2 --delay 50 4
run 'wait 0'
want=$(python3 -c "
import calendar, sys
y, m, d = map(int, sys.argv[1].split('-'))
y -= 3
m = (m - 3) % 12 + 1
print('%04d-%02d-%02d' % (y, m, min(d, calendar.monthrange(y, m)[1])))" "$from")
mark
run 'screen'
said "^<date $want>\$" || fail "the drag and the wheel did not turn the date from $from to $want"
run 'pick 1980-05-17'
click Confirm
run 'wait 1'
mark
run 'screen'
said '^{1980-05-17}$' || fail "the picked birth date is not in the field"
at_point 187 400
xdotool mousemove --sync "$px" "$py" click --repeat 15 --delay 30 5
click Save
mark
run 'wait 2' 'server profile'
said '^  datebirth = 1980-05-17$' && said '^  name = dabXelPasted$' ||
  fail "the save did not send the birth date and the name"

# A resized window: the picture follows and clicks stay on target.
xdotool windowsize --sync "$wid" 400 900
run 'wait 0'
scale
[ "$s" != "${s#1.06}" ] || fail "the picture did not follow the window ($s pixels a point)"
menu_open || { click @mainMenu2; run 'wait 1'; }
reveal WeCare
click WeCare
mark
run 'wait 2' 'screen'
said '^== WeCare$' || fail "a click in the resized window missed"
click @leftArrow
run 'wait 2'
at_point 340 333
xdotool mousemove --sync "$px" "$py" click 1
run 'wait 1'
! menu_open || fail "a click beside the menu in the resized window did not close it"
# A field by its tag, typed into.
run 'open RegisterController' 'wait 1'
click E-mail
click '#2001'
xdotool type --delay 30 'a@b.example'
mark
run 'screen'
said '^{a@b.example|} #2001$' || fail "the field clicked by its tag did not take the typing"
stop

# With its input at its end from the start (as from a desktop launcher), the window lasts
# until Quit is chosen in it. Where to click is learnt first from the same start with input.
start learn --virtual-clock --no-wearable --user 1 --maker-id 1
where Close
close="$((px - wx)) $((py - wy))"
click Close
where @mainMenu2
menu="$((px - wx)) $((py - wy))"
click @mainMenu2
run 'wait 1'
at_point 150 400
wheel="$((px - wx)) $((py - wy))"
xdotool mousemove --sync "$px" "$py" click --repeat 15 --delay 30 5
where Quit
quit="$((px - wx)) $((py - wy))"
click Quit
run 'wait 1'
where OK
ok="$((px - wx)) $((py - wy))"
stop
out="$work/ended.out"
"$prog" run --window --no-wearable --user 1 --maker-id 1 --home "$work/ended" </dev/null >"$out" 2>&1 &
app=$!
pids="$pids $app"
wid=$(xdotool search --sync --name '^zuvo-companion$' | head -n 1)
[ -n "$wid" ] || fail "no window with the input ended"
eval "$(xdotool getwindowgeometry --shell "$wid")"
await 'the window stays until it is closed'
sleep 2
kill -0 "$app" 2>/dev/null || fail "the window did not outlast its input"
for p in "$close" "$menu" wheel "$quit" "$ok"; do
  set -- $p
  if [ "$1" = wheel ]; then
    set -- $wheel
    xdotool mousemove --sync $((X + $1)) $((Y + $2)) click --repeat 15 --delay 30 5
  else
    xdotool mousemove --sync $((X + $1)) $((Y + $2)) click 1
  fi
  sleep 1
done
i=0
while kill -0 "$app" 2>/dev/null; do
  i=$((i + 1)); [ $i -gt 300 ] && fail "Quit did not end the program"
  sleep 0.1
done
wait "$app" || fail "the program did not end well after Quit"
exit 0
