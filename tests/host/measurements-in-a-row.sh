#!/bin/sh
# Measurement screens opened by `open` one after another on one wearable in one run, left as a
# person leaves them: through Done and the rating, through the close button during the
# count-down, or still in front with its result when the next one is opened. Every measurement
# that runs to its end gets its result, and a closed screen is gone. Without a wearable a
# measurement screen is not opened. Arguments: the program, a scratch folder.
prog="$1"
dir="$2"
rm -rf "$dir"
mkdir -p "$dir" || exit 1
status=0
fail() {
  echo "measurements-in-a-row: $*"
  status=1
}

printf '%s\n' 'wait 1' 'tap Yes' 'wait 3' \
  'open BloodPressureVC' 'wait 41' 'screen' 'tap Done' 'wait 1' 'tap Not now' 'wait 1' \
  'open HeartRateAnalysisVC' 'wait 10' 'tap @leftArrow' 'wait 1' 'screen' \
  'open BRVC' 'wait 41' 'screen' \
  'open MFVC' 'wait 41' 'screen' \
  'open ECGVC' 'wait 41' 'screen' 'quit' |
  "$prog" run --user 1 --maker-id 1 --virtual-clock --home "$dir/home" >"$dir/out" 2>&1 ||
  fail "the host failed"
# The screen headings in order: the closed heart-rate screen left the home screen in front.
headings=$(grep -E '^== (Blood pressure|Heart rate|Breathing rate|Mood and fatigue|ECG)$' "$dir/out" |
  tr '\n' ',')
[ "$headings" = "== Blood pressure,== Breathing rate,== Mood and fatigue,== ECG," ] ||
  fail "screens shown: $headings"
[ "$(grep -c '^Measurement complete$' "$dir/out")" -eq 4 ] ||
  fail "not every measurement got its result: $(grep -c '^Measurement complete$' "$dir/out") of 4"
! grep -q '^Measurement failed$' "$dir/out" || fail "a measurement failed"

printf 'open BloodPressureVC\nquit\n' |
  "$prog" run --no-wearable --user 1 --maker-id 1 --virtual-clock --home "$dir/alone" \
    >"$dir/alone.out" 2>&1 || fail "the host without a wearable failed"
grep -q '^could not open BloodPressureVC$' "$dir/alone.out" ||
  fail "a measurement screen opened without a wearable"

[ "$status" -eq 0 ] || cat "$dir/out"
exit $status
