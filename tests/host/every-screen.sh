#!/bin/sh
# Every screen and view that `open` lists, opened in the host one after the other in the states
# it reaches cheaply (a fresh install; a user with three seeded days; the log-out question up):
# `layout` finds nothing on any of them beyond the allow-list beside this script, whose every
# entry gives its reason. Arguments: the program, a home folder.
prog="$1"
home="$2"
allow="$(dirname "$0")/every-screen-allow.txt"
rm -rf "$home" "$home-seeded" "$home.out" "$home-seeded.out"
printf 'check-screens %s\nquit\n' "$allow" |
  "$prog" run --virtual-clock --no-wearable --home "$home" >"$home.out" 2>&1 || exit 1
printf 'tap Close\ncheck-screens %s\nopen SettingsViewController\nwait 1\ntap Log out\nwait 1\nlayout\nquit\n' "$allow" |
  "$prog" run --virtual-clock --no-wearable --user 1 --maker-id 1 --seed-days 3 \
    --home "$home-seeded" >"$home-seeded.out" 2>&1 || exit 1
status=0
for out in "$home.out" "$home-seeded.out"; do
  if ! grep -q '^check-screens: 0 findings' "$out"; then
    echo "== $out"
    grep -E '^[A-Za-z_]+: (cut|contrast|outside|covered|placeholder|could not)|^check-screens:' "$out"
    status=1
  fi
done
if ! grep -q '^layout: 0 findings' "$home-seeded.out"; then
  echo "== the log-out question"
  grep -E '^(cut|contrast|outside|covered|placeholder):|^layout:' "$home-seeded.out"
  status=1
fi
exit $status
