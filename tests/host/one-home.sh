#!/bin/sh
# One home, one process: a second start on a home in use is refused with one line and status
# 1 while the first goes on and loses nothing, whatever is put in the home meanwhile (the lock
# is on the home folder itself: no file in it can be removed, replaced or made a link to let a
# second process in, and no link in it is followed); once the first has ended, also by kill -9,
# the home opens again. Arguments: the program, a scratch folder.
prog="$1"
dir="$2"
rm -rf "$dir"
mkdir -p "$dir" || exit 1
home="$dir/home"
mkfifo "$dir/in" "$dir/out" || exit 1
"$prog" run --user 1 --maker-id 1 --virtual-clock --home "$home" <"$dir/in" >"$dir/out" \
  2>"$dir/first.err" &
first=$!
exec 3>"$dir/in" 4<"$dir/out"
fail() {
  echo "one-home: $*"
  kill -9 "$first" 2>/dev/null
  exit 1
}
# Waits for a line of the first process's output that holds $1, keeping what it read.
await() {
  while IFS= read -r line <&4; do
    echo "$line" >>"$dir/first.out"
    case "$line" in *"$1"*) return 0 ;; esac
  done
  return 1
}
queued() { cat "$home/Documents/1-offLineDataArray"* 2>/dev/null | grep -c '"value": *"7[0-9]"'; }

await 'type help for commands' || fail "the first process did not start"
printf 'wait 2\ntap Yes\nwait 2\nnetwork off\nwearable timed 2 72\nwait 6\nnetwork\n' >&3
await 'offline queue holds' || fail "the first process did not measure"

# A second start, with the home as the first left it, then with a file of the old lock's name
# put in, removed, and made a link to a file outside the home.
for put in true ': >"$home/zuvo-companion.lock"' 'rm -f "$home/zuvo-companion.lock"' \
  'ln -s "$dir/outside" "$home/zuvo-companion.lock"'; do
  eval "$put"
  "$prog" run --user 1 --maker-id 1 --virtual-clock --home "$home" </dev/null \
    >"$dir/second.out" 2>"$dir/second.err"
  status=$?
  test "$status" -eq 1 || fail "after $put: the second process ended with status $status"
  test "$(cat "$dir/second.err")" = \
    "zuvo-companion: the home folder $home is in use by another zuvo-companion process" ||
    fail "after $put: the second process said: $(cat "$dir/second.err")"
  test ! -s "$dir/second.out" || fail "after $put: the second process ran: $(head -3 "$dir/second.out")"
  test ! -e "$dir/outside" || fail "after $put: a file outside the home was made"
done
rm -f "$home/zuvo-companion.lock"

printf 'wearable timed 2 75\nwait 6\nnetwork\nquit\n' >&3
await 'offline queue holds 2 record' || fail "the first process lost a record"
exec 3>&-
wait "$first" || fail "the first process failed"
test "$(queued)" -eq 2 || fail "the queue holds $(queued) records, not 2"

# A home whose process was killed opens again: the lock went with the process.
mkfifo "$dir/in2" "$dir/out2" || exit 1
"$prog" run --virtual-clock --no-wearable --home "$home" <"$dir/in2" >"$dir/out2" 2>&1 &
killed=$!
exec 3>"$dir/in2" 4<"$dir/out2"
await 'type help for commands' || fail "the process to kill did not start"
flock -n "$home" true && fail "the home in use was not locked"
kill -9 "$killed"
wait "$killed" 2>/dev/null
exec 3>&- 4<&-
printf 'quit\n' | "$prog" run --user 1 --maker-id 1 --virtual-clock --no-wearable \
  --home "$home" >"$dir/third.out" 2>"$dir/third.err" ||
  fail "the home did not open after a kill: $(cat "$dir/third.err")"
grep -q '^app started: home screen' "$dir/third.out" || fail "the third process did not start"
