#!/bin/sh
# Every road finished from standard input alone: `key escape` closes the side menu (and `help`
# says so), `key` erases and moves the caret while `type` takes no control character, a field
# with no placeholder is tapped by its label and `screen` lists the tags of fields, and a shot
# shows the keyboard where it covers the screen.
# Arguments: the program, a scratch folder.
prog="$1"
work="$2"
here=$(dirname "$0")
rm -rf "$work"
mkdir -p "$work" || exit 1
failed=0
fail() {
  echo "FAILED: $1"
  failed=1
}

# COMMAND | a line of its answer (grep -xF: the whole line; nothing: not looked at).
grep -v '^#' <<'EOF' >"$work/table"
tap Close|tapped Close: Button [Close]
menu|
tap @mainMenu2|nothing to tap: @mainMenu2
key escape|closed the side menu
help|                      being edited), return, or escape (closes the side menu, else taps
menu|
tap Settings|tapped Settings: TableViewCell | Settings
wait 1|
tap Maker account|tapped Maker account: TableViewCell | Maker account
wait 1|
tap Password|tapped Password: TextField {|}
type pw|typed
type 1|type: the text holds a control character; erase with key backspace
key backspace|pressed backspace: {****|}
key left|pressed left: {****|}
tap name@example.com|tapped name@example.com: TextField {(name@example.com)|}
type ab|typed
key left|pressed left: {a|b}
key backspace|pressed backspace: {|b}
key end|pressed end: {b|}
key delete|pressed delete: {b|}
key return|pressed return
key escape|tapped the back button
wait 1|
key escape|tapped the back button
open careFindController|opened careFindController
wait 1|
tap E-mail|tapped E-mail: Button [E-mail]
screen|{} #5111
keyboard 400|keyboard down, 400 points high
tap #5111|tapped #5111: TextField {|}
key bogus|usage: key backspace|delete|left|right|home|end|return|escape
EOF
# The second `type` carries a backspace byte, as a terminal without line editing sends it.
awk -F'|' '{ print ($1 == "type 1" ? "type 1\b" : $1) }' "$work/table" >"$work/in"
printf 'shot %s\nquit\n' "$work/keyboard.png" >>"$work/in"
"$prog" run --virtual-clock --no-wearable --user 1 --maker-id 1 --home "$work/home" \
  <"$work/in" >"$work/out" 2>&1 || fail "the session did not end well"
while IFS='|' read -r command says; do
  [ -z "$says" ] || grep -qxF -- "$says" "$work/out" || fail "'$command' did not say: $says"
done <"$work/table"
# No control character reached a field, so none reached the screen or a request.
! LC_ALL=C grep -q "$(printf '\b')" "$work/out" || fail "a control character was echoed"

# The keyboard (400 points high) is drawn over the bottom of the shot.
python3 - "$here/window-pixels.py" "$work/keyboard.png" <<'PY' || fail "the shot does not show the keyboard"
import importlib.util, sys
spec = importlib.util.spec_from_file_location("pixels", sys.argv[1])
pixels = importlib.util.module_from_spec(spec)
spec.loader.exec_module(pixels)
width, height, bpp, rows = pixels.read_png(sys.argv[2])
grey = (209, 212, 217)
# 2 pixels a point: 400 points of 667 from the bottom are grey at their left edge.
for y in (height - 10, height - 790):
    if tuple(rows[y][10 * bpp:10 * bpp + 3]) != grey:
        sys.exit(1)
if tuple(rows[height - 820][10 * bpp:10 * bpp + 3]) == grey:
    sys.exit(1)
PY

[ "$failed" -eq 0 ] || { cat "$work/out"; exit 1; }
exit 0
