#!/bin/sh
# The demo from start to end, twice: every scene ends with the requests the app sent in it, no
# scene reports a failure (none fails on purpose; a step that finds nothing to tap fails the
# demo), no screenshot shows a layout finding; the app's console lines a newcomer cannot read
# are shown once with their meaning, a long JSON document in one cut line with its size; and
# the second run's transcript is the first one's (but for the servers' ports, the phone's
# made-up identifiers and the output folder).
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

# ZUVO_DEMO_RUNS=1: one run, without the comparison of two transcripts.
runs=${ZUVO_DEMO_RUNS:-2}
for run in $(seq "$runs"); do
  "$prog" demo --out "$work/demo-$run" >"$work/demo-$run.out" 2>&1 || fail "demo run $run ended with $?"
done
out="$work/demo-1.out"
scenes=$(grep -c '^=== ' "$out")
[ "$scenes" -gt 10 ] || fail "only $scenes scenes"
[ "$(grep -c '^requests the app sent in this scene:' "$out")" = "$scenes" ] ||
  fail "a scene did not list its requests"
grep -q 'getFirmwarepath.do  versionCode=' "$out" || fail "no firmware check in the requests"
! grep -qi 'failed' "$out" || fail "a scene failed"
! grep -q 'nothing to tap' "$out" || fail "a step found nothing to tap"
! grep -q '! layout' "$out" || fail "a screenshot has a layout finding"
grep -q '^demo finished' "$out" || fail "the demo did not finish"
# The store scene's measurement is stored at the local time it was measured at.
t=$(sed -n 's/^app    -> store a heart-rate measurement of \(.*\) (local time)$/\1/p' "$out")
[ -n "$t" ] && grep -q "^          stored as $t (local time)" "$out" ||
  fail "the store scene's measurement is not stored at its local time"

# Each line of the app's own that is no English: once, with its meaning.
for text in '上传成功   (upload succeeded)' '上传app版本   (sending the app'"'"'s version)' \
  'HPOneMin = (null)   (no short measuring intervals set)'; do
  [ "$(grep -cF "app log │ $text" "$out")" -eq 1 ] || fail "not once with its meaning: $text"
done
! grep -q 'more times) 上传' "$out" || fail "an upload's Chinese line shown more than once"
# A long JSON document: one line, cut, with its size, once.
grep -Eq '^app log │ data_array = 17 , \[\{.*\.\.\. \(17 items, [0-9]+ bytes\)$' "$out" ||
  fail "the nights' JSON document is not cut to one line with its size"
[ "$(grep -c 'data_array = ' "$out")" -eq 1 ] || fail "the nights' JSON document shown more than once"
! grep -q '^  "' "$out" || fail "a JSON document spread over lines"

# The same transcript twice.
same() {
  sed -E 's/127\.0\.0\.1:[0-9]+/127.0.0.1:PORT/g
    s/[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}/UUID/g
    s#'"$work"'/demo-[12]#OUT#g
    /^Suppressions used:/,$d' "$1"
}
if [ "$runs" -ge 2 ]; then
  same "$work/demo-1.out" >"$work/demo-1.same"
  same "$work/demo-2.out" >"$work/demo-2.same"
  diff "$work/demo-1.same" "$work/demo-2.same" >"$work/runs.diff" ||
    { fail "two runs gave two transcripts"; head -40 "$work/runs.diff"; }
fi

[ "$failed" -eq 0 ] || exit 1
exit 0
