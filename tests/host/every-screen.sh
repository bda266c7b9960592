#!/bin/sh
# Every screen and view that `open` lists (each help page among them), opened in the host one
# after the other in the states it reaches cheaply (a fresh install; a user with three seeded
# days; the log-out question up), then every state of the screens that change as they are used:
# each tab of both report screens in each period over thirty seeded days, each measurement screen
# at every change of its texts (with its rating popup, and the failure overlay when the wearable
# sends nothing), the popups, the side menu scrolled, registration hints, a wearable being
# renamed, the home tiles with a long word, and followed people with a long name and no data. `layout` finds nothing on any of them beyond the allow-list beside this script,
# whose every entry gives its reason. Arguments: the program, a home folder.
prog="$1"
home="$2"
allow="$(dirname "$0")/every-screen-allow.txt"
rm -rf "$home"*
printf 'check-screens %s\nquit\n' "$allow" |
  "$prog" run --virtual-clock --no-wearable --home "$home" >"$home.out" 2>&1 || exit 1
printf 'tap Close\ncheck-screens %s\nopen SettingsViewController\nwait 1\ntap Log out\nwait 1\nlayout\nquit\n' "$allow" |
  "$prog" run --virtual-clock --no-wearable --user 1 --maker-id 1 --seed-days 3 \
    --home "$home-seeded" >"$home-seeded.out" 2>&1 || exit 1
status=0
for out in "$home.out" "$home-seeded.out"; do
  if ! grep -q '^check-screens: 0 findings' "$out"; then
    echo "== $out"
    grep -E '^[A-Za-z_.]+: (cut|contrast|outside|covered|placeholder|overlap|crossed|twice|could not)|^check-screens:' "$out"
    status=1
  fi
done

# The states: each `layout` after the commands that reach it. A state's findings are printed with
# the taps and waits that led to it. A failing state leaves a mark file: states runs at the end of
# a pipe, in a subshell of its own.
failed() {
  status=1
  : >"$home.failed"
}
states() {
  name="$1"
  shift
  out="$home-$name.out"
  "$@" >"$out" 2>&1 || { echo "== $name: the host failed"; failed; return; }
  if grep -E '^(nothing to tap|could not open|nothing is named|nothing to scroll|usage:)' "$out" >/dev/null; then
    echo "== $name: a state was not reached"
    grep -E '^(nothing to tap|could not open|nothing is named|nothing to scroll|usage:)' "$out"
    failed
  fi
  if grep -E '^layout: [1-9]' "$out" >/dev/null; then
    echo "== $name"
    # Each state with findings: the steps since the state before it, then its findings.
    awk '/^(tapped|opened|nothing to tap)/ { steps = steps $0 "\n"; next }
         /^(cut|contrast|outside|covered|placeholder|overlap|crossed|twice|margin): / { found = found $0 "\n"; next }
         /^layout: / { if ($2 != "0") printf "%s%s%s\n", steps, found, $0; steps = ""; found = "" }' "$out"
    failed
  fi
}

# Both report screens: each tab in each period.
reports() {
  for screen in MyReportVC MyReportViewController; do
    printf 'open %s\nwait 2\n' "$screen"
    for tab in HR ECG BP Breath Mood Steps Sleep; do
      printf 'tap %s\n' "$tab"
      for period in Day Week Month; do printf 'tap %s\nwait 2\nlayout\n' "$period"; done
    done
  done
  printf 'quit\n'
}
reports | states reports "$prog" run --virtual-clock --no-wearable --user 1 --maker-id 1 \
  --seed-days 30 --home "$home-reports"

# Each measurement screen on a bound wearable: at each change of its texts from the start to the
# result, then the rating popup; then the failure overlay of one that gets no result. One run
# each: a screen closed after its result leaves the wearable to the next as on a phone.
measure() {
  printf 'wait 1\ntap Yes\nwait 3\n%bopen %s\nwait 1\nlayout-watch 155\n' "$2" "$1"
  [ -z "$2" ] && printf 'tap Done\nwait 1\nlayout\n'
  printf 'quit\n'
}
for screen in BloodPressureVC HeartRateAnalysisVC BRVC MFVC ECGVC ComprehensiveMeasurementVC; do
  measure "$screen" "" | states "$screen" "$prog" run --virtual-clock --user 1 --maker-id 1 \
    --home "$home-$screen"
done
measure ECGVC 'wearable no-result on\n' | states ECGVC-failed "$prog" run --virtual-clock \
  --user 1 --maker-id 1 --home "$home-ECGVC-failed"

# Popups over the screens: a limit's value list on the guardian screen, the measure alert; the
# side menu scrolled, and the message that a measurement needs a bound wristband over it.
printf 'tap Close\nopen GuandianVC\nwait 2\ntap #6\nwait 1\nlayout\nmeasure-alert\nwait 1\nlayout\nquit\n' |
  states popups "$prog" run --virtual-clock --no-wearable --user 1 --maker-id 1 --seed-days 3 \
    --home "$home-popups"
printf 'tap Close\nmenu\nwait 1\nscroll 200\nlayout\nscroll 400\nlayout\nscroll -600\ntap Blood pressure\nwait 0.5\nlayout\nquit\n' |
  states unbound "$prog" run --virtual-clock --no-wearable --user 1 --maker-id 1 --seed-days 3 \
    --home "$home-unbound"

# Registration with the two entries differing, by phone and by e-mail: the hint under the second.
printf 'tap Phone\ntap Phone number\ntype 3331234567\ntap Repeat phone number\ntype 3331234568\ntap Phone number\nwait 1\nlayout\ntap E-mail\ntap #2001\ntype a@b.example\ntap #2002\ntype a@b.exampel\ntap #2001\nwait 1\nlayout\nquit\n' |
  states hints "$prog" run --virtual-clock --no-wearable --home "$home-hints"

# The wearable list with a bound wearable: a row being renamed, then the form that adds one.
printf 'wait 1\ntap Yes\nwait 3\nserver add-device Spare\nopen PairZuvoVC\nwait 2\ntap @edit46\nwait 1\nlayout\ntap Done\nwait 1\ntap Register\nwait 1\nlayout\nquit\n' |
  states devices "$prog" run --virtual-clock --user 1 --maker-id 1 --home "$home-devices"

# The home screen's tiles with the longest fatigue word the wearable sends.
printf 'wait 1\ntap Yes\nwait 3\nwearable timed 6 2\nwait 5\nlayout\nquit\n' |
  states tiles "$prog" run --virtual-clock --user 1 --maker-id 1 --home "$home-tiles"

# A followed person with a long name and no measurements, on both WeCare person screens.
printf 'tap Close\nserver add-user 2 Maximiliana-Alessandra_Bellincioni +39-3330000002 max@example.com\nserver follow 1 2\nopen WeCareViewController\nwait 2\ntap Maximiliana-Alessandra_Bellincioni\nwait 2\nlayout\nquit\n' |
  states person "$prog" run --virtual-clock --no-wearable --user 1 --maker-id 1 --home "$home-person"
printf 'tap Close\nserver add-user 2 Maximiliana-Alessandra_Bellincioni +39-3330000002 max@example.com\nserver follow 1 2\nopen NewWeCare\nwait 2\ntap Maximiliana-Alessandra_Bellincioni\nwait 2\nlayout\nquit\n' |
  states person2 "$prog" run --virtual-clock --no-wearable --user 1 --maker-id 1 --home "$home-person2"

if ! grep -q '^layout: 0 findings' "$home-seeded.out"; then
  echo "== the log-out question"
  grep -E '^(cut|contrast|outside|covered|placeholder|overlap|crossed|twice|margin):|^layout:' "$home-seeded.out"
  status=1
fi
[ -e "$home.failed" ] && status=1
exit $status
