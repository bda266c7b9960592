#!/bin/sh
# A string file that gives a key a second text: the start says so on stderr, naming the key,
# and the app runs on; with the shipped files it says nothing of the kind. Arguments: the
# program, the shipped resources folder, a scratch folder.
prog="$1"
shipped="$2"
dir="$3"
rm -rf "$dir"
mkdir -p "$dir" || exit 1
printf 'quit\n' | "$prog" run --virtual-clock --no-wearable --home "$dir/home" \
  >"$dir/shipped.out" 2>"$dir/shipped.err" || exit 1
if grep -q 'two texts' "$dir/shipped.err"; then
  cat "$dir/shipped.err"
  exit 1
fi
cp -r "$shipped" "$dir/resources" || exit 1
printf '{"weCare_UserInfo": "Someone else"}\n' >"$dir/resources/strings/zz-extra.json"
printf 'quit\n' | ZUVO_RESOURCES="$dir/resources" "$prog" run --virtual-clock \
  --no-wearable --home "$dir/home2" >"$dir/two.out" 2>"$dir/two.err" || exit 1
grep -q '^zuvo-companion: ERROR a string key has two texts: weCare_UserInfo: ' "$dir/two.err" &&
  grep -q 'Someone else' "$dir/two.err" &&
  grep -q 'type help for commands' "$dir/two.out"
