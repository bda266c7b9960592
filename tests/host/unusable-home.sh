#!/bin/sh
# A home that cannot be used is found at start: one line on stderr naming the home and why,
# nothing else, status 2. Arguments: the program, a scratch folder.
prog="$1"
dir="$2"
rm -rf "$dir"
mkdir -p "$dir/parent" || exit 1
: >"$dir/a-file"
mkdir -p "$dir/file-inside/Documents" && rmdir "$dir/file-inside/Documents" &&
  : >"$dir/file-inside/Documents" || exit 1
check() { # home, the reason expected
  printf 'wearable timed 2 72\nwait 6\nquit\n' | "$prog" run --user 1 --maker-id 1 \
    --virtual-clock --home "$1" >"$dir/out" 2>"$dir/err"
  status=$?
  want="zuvo-companion: the home folder $1 $2"
  if [ "$status" -ne 2 ] || [ "$(cat "$dir/err")" != "$want" ] || [ -s "$dir/out" ]; then
    echo "unusable-home: $1: status $status, stderr:"
    cat "$dir/err"
    echo "stdout:"
    head -5 "$dir/out"
    exit 1
  fi
}
check "$dir/a-file" "is not a folder"
check "$dir/a-file/home" "cannot be created ($dir/a-file is not a folder)"
check "$dir/file-inside" "holds Documents, which is not a folder"
# Permissions bind everyone but the superuser.
if [ "$(id -u)" -ne 0 ]; then
  chmod 500 "$dir/parent"
  check "$dir/parent/home" "cannot be created (Permission denied)"
  chmod 700 "$dir/parent"
  mkdir "$dir/parent/read-only" && chmod 500 "$dir/parent/read-only"
  check "$dir/parent/read-only" "cannot be written (Permission denied)"
  chmod 700 "$dir/parent/read-only"
  mkdir "$dir/parent/unreadable" && chmod 300 "$dir/parent/unreadable"
  check "$dir/parent/unreadable" "cannot be read (Permission denied)"
  chmod 700 "$dir/parent/unreadable"
fi
exit 0
