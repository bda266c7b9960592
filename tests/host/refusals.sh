#!/bin/sh
# What the program refuses, each with the line that says why and the exit status: options
# and modes on the command line, a demo folder that cannot be written, a demo picture that
# cannot be written; then, in one session, commands given nonsense. An idle hour on the
# virtual clock folds its repeated log line into one with the count.
# Arguments: the program, a scratch folder.
prog="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work" || exit 1
failed=0
fail() {
  echo "FAILED: $1"
  failed=1
}

# The command line: STATUS | ARGUMENTS | a line of the output (grep -F).
n=0
while IFS='|' read -r status args says; do
  case "$status" in '' | '#'*) continue ;; esac
  n=$((n + 1))
  # shellcheck disable=SC2086 # the arguments are split on purpose
  set -- $args
  # A run gets a home of its own, before its options (so that an option given last stays last).
  case "$args" in run*) shift && set -- run --home "$work/home-$n" "$@" ;; esac
  printf 'quit\n' | "$prog" "$@" >"$work/case-$n.out" 2>&1
  got=$?
  [ "$got" -eq "$status" ] || fail "'$args' ended with $got, not $status"
  grep -qF -- "$says" "$work/case-$n.out" || { fail "'$args' did not say: $says"; cat "$work/case-$n.out"; }
  # A refusal is one line and a usage line, and starts nothing.
  if [ "$status" -eq 2 ]; then
    [ "$(wc -l <"$work/case-$n.out")" -le 2 ] || fail "'$args' said more than why"
    [ ! -e "$work/home-$n" ] || fail "'$args' made its home folder"
  fi
done <<'EOF'
2|bogus|zuvo-companion: unknown mode bogus (the modes are demo and run)
2||zuvo-companion: a mode is needed (the modes are demo and run)
0|--version|zuvo-companion 1.
2|run --user abc|--user: takes a whole number from 1 to 2147483647, not abc
2|run --user 0|--user: takes a whole number from 1 to 2147483647, not 0
2|run --user -1|--user: takes a whole number from 1 to 2147483647, not -1
2|run --maker-id abc|--maker-id: takes a whole number from 1 to 2147483647, not abc
2|run --seed-days 0|--seed-days: takes a whole number from 1 to 366, not 0
2|run --radio foo|--radio: takes sim or bluez, not foo
2|run --contact Ann|--contact: takes NAME,PHONE,EMAIL, not Ann
2|run --user 1|--user has no effect without --maker-id
2|run --maker-id 1|--maker-id has no effect without --user
2|run --seed-days 3|--seed-days has no effect without --user
2|run --seed-days 3 --user 1|--user has no effect without --maker-id
2|run --user|--user needs a value after it
2|run --server notaurl|--server: takes an http:// or https:// URL with a host, not notaurl
2|run --server ftp://x|--server: takes an http:// or https:// URL with a host, not ftp://x
2|run --server http://|--server: takes an http:// or https:// URL with a host, not http://
2|run --adapter hci0|--adapter has no effect without --radio bluez
2|run --scale 2|--scale has no effect without --window
2|run --window --scale 9|--scale: takes a number of pixels a point from 0.25 to 4
2|run --window --scale 1,5|--scale: takes a number of pixels a point from 0.25 to 4
0|--help|  run                         runs the app live
0|demo --help|--out DIR
0|run --help|--user N
0|run --help|--seed-days N
0|run --help|--scale NUMBER
2|demo --out /proc/zuvo-demo|zuvo-companion: the demo cannot write into /proc/zuvo-demo
EOF

# Every option `run --help` lists has its row, with its range, in the README's table.
readme="$(dirname "$0")/../../README.md"
"$prog" run --help | sed -n 's/^  \(--[a-z-]*\).*/\1/p' | grep -v '^--help$' >"$work/run-options"
[ -s "$work/run-options" ] || fail "run --help listed no options"
while read -r option; do
  grep -q "^| \`$option[ \`]" "$readme" || fail "the README's table has no row for $option"
done <"$work/run-options"

# An empty home: refused as a value, before anything is made.
abs_prog=$(command -v "$prog" 2>/dev/null || echo "$prog")
case "$abs_prog" in /*) ;; *) abs_prog="$PWD/$abs_prog" ;; esac
(cd "$work" && printf 'quit\n' | "$abs_prog" run --home "" >"$work/empty-home.out" 2>&1)
got=$?
[ "$got" -eq 2 ] || fail "an empty home ended with $got, not 2"
grep -qF -- '--home: takes a folder, not an empty text' "$work/empty-home.out" &&
  [ "$(wc -l <"$work/empty-home.out")" -le 2 ] ||
  { fail "an empty home is not refused in one line"; cat "$work/empty-home.out"; }

# A display that cannot be opened: one line, status 2, nothing started (the sanitizer builds'
# count of suppressed library leaks aside).
env -u WAYLAND_DISPLAY DISPLAY=:65000 LSAN_OPTIONS=print_suppressions=0 \
  "$prog" run --window --home "$work/nodisplay-home" >"$work/nodisplay.out" 2>&1
got=$?
[ "$got" -eq 2 ] || fail "a display that cannot be opened ended with $got"
[ "$(wc -l <"$work/nodisplay.out")" -eq 1 ] && grep -q 'cannot open the display DISPLAY=:65000' "$work/nodisplay.out" ||
  { fail "a display that cannot be opened is not one line saying so"; cat "$work/nodisplay.out"; }
[ ! -e "$work/nodisplay-home" ] || fail "a display that cannot be opened made its home folder"

# A window destroyed by another program with no window manager (on a display of its own):
# one line, and the app ends as when the window is closed (skipped without Xvfb or xdotool).
if command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1; then
  Xvfb -displayfd 3 -screen 0 800x1400x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb=$!
  i=0
  while [ ! -s "$work/display" ] && [ $i -lt 100 ]; do i=$((i + 1)) && sleep 0.1; done
  DISPLAY=":$(cat "$work/display")" LSAN_OPTIONS=print_suppressions=0 "$prog" run --window \
    --no-wearable --user 1 --maker-id 1 --home "$work/closed-home" </dev/null >"$work/closed.out" 2>&1 &
  app=$!
  wid=$(DISPLAY=":$(cat "$work/display")" timeout 60 xdotool search --sync --name '^zuvo-companion$' | head -n 1)
  i=0
  until grep -q 'the window stays until it is closed' "$work/closed.out" || [ $i -gt 600 ]; do
    i=$((i + 1)) && sleep 0.1
  done
  DISPLAY=":$(cat "$work/display")" xdotool windowclose "$wid"
  wait "$app"
  got=$?
  kill "$xvfb" 2>/dev/null
  [ "$got" -eq 0 ] || fail "a window closed from outside ended with $got, not 0"
  grep -q '^zuvo-companion: the window was closed by another program; the app ends$' "$work/closed.out" ||
    fail "a window closed from outside did not say so"
  grep -q '^app log │ application exits (0)$' "$work/closed.out" || fail "the app did not end as usual"
  ! grep -q 'X Error' "$work/closed.out" || { fail "Xlib's error reached the person"; cat "$work/closed.out"; }
else
  echo "skipped: the window closed from outside (no Xvfb or xdotool)"
fi

# A demo picture that cannot be written (its file is a full disk): the demo fails.
mkdir -p "$work/demo" && ln -s /dev/full "$work/demo/01-first-start-bind-question.png"
"$prog" demo --out "$work/demo" >"$work/demo.out" 2>&1
got=$?
[ "$got" -ne 0 ] || fail "the demo ended well with a picture not written"
grep -q '^demo failed: 1 screenshot(s) could not be written' "$work/demo.out" ||
  fail "the demo did not say it failed"
! grep -q '^demo finished' "$work/demo.out" || fail "the demo said it finished"

# Commands: COMMAND | a line of its answer (grep -F; "!" before it: a line not said; nothing:
# not looked at).
session="$work/session"
grep -v '^#' <<'EOF' >"$session.table"
wait 1e9|wait: 1e9 is not a number of seconds
wait 86401|wait: 86401 seconds is more than a day (86400)
wait 0x10|wait: 0x10 is not a number of seconds
wait 1e2|wait: 1e2 is not a number of seconds
wait 1.2.3|wait: 1.2.3 is not a number of seconds
wait .|wait: . is not a number of seconds
wait -1|wait: time does not go back (-1 seconds)
wait abc|wait: abc is not a number of seconds
wait nan|wait: nan is not a number of seconds
wait 1 2|usage: wait SECONDS (0 to 86400)
wearable battery abc|battery level is a whole number from 0 to 100, not abc
wearable battery 101|battery level is a whole number from 0 to 100, not 101
sms-gateway maybe|usage: sms-gateway ok|fail|refuse
wearable timed 9 1|usage: wearable timed KIND VALUE [VALUE2]
wearable timed 8 120|usage: wearable timed KIND VALUE [VALUE2]
wearable timed 8 300 10|wearable timed: a pressure takes a whole number from 0 to 255, not 300
wearable timed 8 120 -1|wearable timed: a pressure takes a whole number from 0 to 255, not -1
wearable timed 1 4000000000|wearable timed: steps takes a whole number from 0 to 2147483647, not 4000000000
wearable timed 7 256|wearable timed: a breathing rate takes a whole number from 0 to 255, not 256
wearable timed 5 3|wearable timed: a mood takes a whole number from 0 to 2, not 3
server version-reply abc|server version-reply: CODE and FLAG each takes a whole number from -2147483648 to 2147483647, not abc
server version-reply 1 0x1|server version-reply: CODE and FLAG each takes a whole number from -2147483648 to 2147483647, not 0x1
wearable bogus|  wearable timed KIND VALUE [VALUE2]
tap #abc|nothing to tap: #abc
shot /nonexistent-folder/x.png|cannot write /nonexistent-folder/x.png: no folder /nonexistent-folder
shot /dev/full|cannot write /dev/full
server|  server hold PATH [FIELD=VALUE]
server bogus|  server add-user ID NAME PHONE EMAIL
window at #2001|no desktop window (run --window)
tap E-mail|tapped E-mail
tap #2001|tapped #2001
type a@b.example|typed
tap #2002|tapped #2002
type a@b.example|typed
tap Send me a PIN|tapped Send me a PIN
wait 1|
outbox|!(the outbox is empty)
pick 1980-05-17|pick: no picker on screen
open MMDateView|opened MMDateView
pick 1980-13-01|pick: the date wheel takes a date YYYY-MM-DD, not 1980-13-01
pick 1981-02-29|pick: the date wheel takes a date YYYY-MM-DD, not 1981-02-29
pick 1980-05-17|picked 1980-05-17
EOF
cut -d'|' -f1 "$session.table" >"$session.in"
printf 'quit\n' >>"$session.in"
"$prog" run --virtual-clock --home "$work/session-home" <"$session.in" >"$session.out" 2>&1 ||
  fail "the session did not end well"
while IFS='|' read -r command says; do
  case "$says" in
    '') ;;
    '!'*) ! grep -qF -- "${says#!}" "$session.out" || fail "'$command' said: ${says#!}" ;;
    *) grep -qF -- "$says" "$session.out" || fail "'$command' did not say: $says" ;;
  esac
done <"$session.table"
grep -q 'PIN is ' "$session.out" || fail "outbox did not list the PIN mail"

# A list wheel (the health plan's interval, with the wristband bound) turned by its value.
printf 'wait 6\ntap Yes\nwait 3\nopen HealthPlanViewController\nwait 1\ntap 120 min\nwait 1\npick 7\npick 60\nscreen\nquit\n' |
  "$prog" run --virtual-clock --user 1 --maker-id 1 --home "$work/plan-home" >"$work/plan.out" 2>&1 ||
  fail "the health plan session did not end well"
grep -q '^pick: no row 7 on wheel 1$' "$work/plan.out" || fail "pick took a row the wheel has not"
grep -q '^picked 60$' "$work/plan.out" && grep -q '^<picker 60>$' "$work/plan.out" ||
  fail "pick did not turn the list wheel"

# An idle hour: the line logged every few seconds is printed once, then once with its count.
printf 'wait 3600\nquit\n' | "$prog" run --virtual-clock --user 1 --maker-id 1 \
  --home "$work/idle-home" >"$work/idle.out" 2>&1 || fail "the idle hour did not end well"
grep -Eq '^app log │ \([0-9]{3} more times\) ' "$work/idle.out" ||
  fail "no folded line after an idle hour"
[ "$(grep -c '^app log' "$work/idle.out")" -lt 30 ] || fail "an idle hour printed too many lines"

[ "$failed" -eq 0 ] || { cat "$session.out"; exit 1; }
exit 0
