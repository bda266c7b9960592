#!/usr/bin/env bash
# The layer check on small source trees: a tree whose includes all point down passes; each
# include planted to point up (across rooms, across top-level folders, through a relative path,
# into a room that is not in the order) fails, naming the file and line; an exception with a
# reason lets one through, and one that matches nothing or gives no reason fails.
# Arguments: the check script, a scratch folder.
set -u
check="$1"
scratch="$2"
rm -rf "$scratch"
mkdir -p "$scratch"
failed=0

# A tree whose includes all point down: each room includes its own room and lower ones, host
# includes the rest.
clean_tree() {
  local t="$1"
  mkdir -p "$t"/{platform/base,platform/ui,sim/wearable,sim/servers,app/core,app/device,app/shell,host}
  echo '#pragma once' >"$t/platform/base/Log.h"
  printf '#include "platform/base/Log.h"\n' >"$t/platform/ui/View.h"
  printf '#include "platform/base/Log.h"\n' >"$t/sim/wearable/Wearable.h"
  printf '#include "sim/wearable/Wearable.h"\n#include "platform/base/Log.h"\n' >"$t/sim/servers/Servers.h"
  printf '#include "platform/ui/View.h"\n' >"$t/app/core/Base.h"
  printf '#include "Base.h"\n#include "app/core/Base.h"\n' >"$t/app/core/Base.cpp"
  printf '#include "app/core/Base.h"\n#include <string>\n#include "../core/Base.h"\n' >"$t/app/device/Tool.h"
  printf '#include "app/device/Tool.h"\n  #  include "app/core/Base.h"\n' >"$t/app/shell/Menu.cpp"
  printf '#include "app/shell/Menu.h"\n#include "sim/servers/Servers.h"\n#include "platform/ui/View.h"\n' >"$t/host/main.cpp"
  # Not code: never read.
  echo '#include "app/shell/Menu.h"' >"$t/app/core/notes.txt"
}

# expect NAME STATUS PATTERN...: runs the check on the tree NAME, expects the status and a line
# of output matching each pattern.
expect() {
  local name="$1" status="$2" out got
  shift 2
  out=$("$check" "$scratch/$name" 2>&1)
  got=$?
  if [ "$got" -ne "$status" ]; then
    echo "FAIL $name: status $got, expected $status"
    echo "$out"
    failed=1
    return
  fi
  for pattern in "$@"; do
    if ! grep -Eq -- "$pattern" <<<"$out"; then
      echo "FAIL $name: no line matches: $pattern"
      echo "$out"
      failed=1
    fi
  done
}

clean_tree "$scratch/clean"
expect clean 0

# Each planted include: tree name, file, line to append, the expected report.
while IFS='|' read -r name file include report; do
  clean_tree "$scratch/$name"
  echo "#include \"$include\"" >>"$scratch/$name/$file"
  line=$(wc -l <"$scratch/$name/$file")
  expect "$name" 1 "^$file:$line: #include \"$include\": $report\$" '^1 include\(s\) point up:$'
done <<'EOF'
core-up|app/core/Base.cpp|app/device/Tool.h|app/core points up to app/device
relative-up|app/device/Tool.h|../shell/Menu.h|app/device points up to app/shell
platform-room-up|platform/base/Log.h|platform/ui/View.h|platform/base points up to platform/ui
sim-room-up|sim/wearable/Wearable.h|sim/servers/Servers.h|sim/wearable points up to sim/servers
app-to-sim|app/core/Base.h|sim/wearable/Wearable.h|app points up to sim .*
sim-to-app|sim/servers/Servers.h|app/core/Base.h|sim points up to app .*
app-to-host|app/shell/Menu.cpp|host/Commands.h|app points up to host .*
platform-to-app|platform/ui/View.h|app/core/Base.h|platform points up to app .*
unknown-room|app/core/Base.cpp|app/extras/Thing.h|app/extras is not in the order of app/ rooms .*
EOF

# Several upward includes: every one is listed, with a count per pair of rooms.
clean_tree "$scratch/several"
printf '#include "app/shell/Menu.h"\n#include "app/device/Tool.h"\n' >>"$scratch/several/app/core/Base.h"
echo '#include "app/shell/Menu.h"' >>"$scratch/several/app/core/Base.cpp"
expect several 1 '^app/core/Base.h:2: ' '^app/core/Base.h:3: ' '^app/core/Base.cpp:3: ' \
  '^3 include\(s\) point up:$' '^ +2  app/core -> app/shell$' '^ +1  app/core -> app/device$'

# Exceptions live in the script: a copy of it with one entry added checks the same tree.
real_check="$check"
with_exception() {
  local copy="$scratch/check-$1.sh"
  awk -v entry="$2" '{ print } /^EXCEPTIONS=\($/ { print "  \"" entry "\"" }' "$real_check" >"$copy"
  chmod +x "$copy"
  echo "$copy"
}
clean_tree "$scratch/excepted"
echo '#include "app/device/Tool.h"' >>"$scratch/excepted/app/core/Base.cpp"
check=$(with_exception reason "app/core/Base.cpp app/device/Tool.h  the reason it may")
expect excepted 0
check=$(with_exception other-file "app/core/Base.h app/device/Tool.h  the reason it may")
expect excepted 1 '^app/core/Base.cpp:3: ' 'exception for app/core/Base.h including "app/device/Tool.h" is no longer needed'
check=$(with_exception no-reason "app/core/Base.cpp app/device/Tool.h")
expect excepted 2 'gives no reason'
check="$real_check"

# The default root is the repository the script is in (its output is not checked here: only that
# it ran on a tree with the four folders).
"$check" >/dev/null 2>&1
case $? in 0 | 1) ;; *) echo "FAIL the check does not run on its own repository"; failed=1 ;; esac

[ "$failed" -eq 0 ] && echo "layer check: every case as expected"
exit "$failed"
