#!/bin/sh
# The single-scroll report screen opened by its class name over thirty seeded days: `screen`
# on every page by month lists that page's figures. Arguments: the program, a home folder.
prog="$1"
home="$2"
out="$home.out"
rm -rf "$home" "$out"
printf 'tap Close\nopen MyReportViewController\nwait 2\ntap Month\nwait 2\nscreen\ntap ECG\nwait 2\nscreen\ntap BP\nwait 2\nscreen\ntap Breath\nwait 2\nscreen\ntap Mood\nwait 2\nscreen\ntap Steps\nwait 2\nscreen\ntap Sleep\nwait 2\nscreen\nquit\n' |
  "$prog" run --virtual-clock --no-wearable --user 1 --maker-id 1 --seed-days 30 --home "$home" >"$out" 2>&1 || exit 1
# The screen of one page: from its selected tab to the next tap.
page() { awk -v tab="*$1*" 'index($0, tab) && /^</ { on = 1 } /^tapped / { on = 0 } on' "$out"; }
fail() { echo "missing: $1"; exit 1; }
grep -q '^opened MyReportViewController' "$out" || fail "the screen"
page HR | grep -Eq '^[1-9][0-9]* bpm$' || fail "heart rate"
page ECG | grep -Eq '^Max/min: [1-9][0-9]*/[1-9][0-9]* bpm$' || fail "ECG heart rate"
page ECG | grep -Eq '^[1-9][0-9]* times$' || fail "ECG recordings"
page BP | grep -Ev '^(120|140)$' | grep -Eq '^1[0-9][0-9]$' || fail "systolic pressure"
page Breath | grep -B1 '^per minute on average$' | grep -Eq '^[1-9][0-9]*$' || fail "breathing rate"
page Mood | grep -Eq '^(Normal|Tired|Very tired)$' || fail "fatigue level"
page Mood | grep -Eq '^(Low|Calm|Excited)$' || fail "mood level"
page Steps | grep -A1 '^Steps in total$' | grep -Eq '^[1-9][0-9]*$' || fail "steps"
page Steps | grep -B1 -E '^(cal|kcal)$' | grep -Eq '^[1-9][0-9]*$' || fail "calories"
page Sleep | grep -E '^[0-9]{2} h [0-9]{2} min$' | grep -vq '^00 h 00 min$' || fail "sleep"
exit 0
