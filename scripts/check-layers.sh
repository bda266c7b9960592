#!/usr/bin/env bash
# Checks that every #include "..." in app/, platform/, sim/ and host/ points down the layers:
#   scripts/check-layers.sh [ROOT]     (ROOT: the source tree to check; default: this repository)
# Prints each include that points up (file:line, the include, which room points up to which),
# then a count per pair of rooms, and ends with status 1 if there is any.
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"

# What each top-level folder may include (besides itself). host wires the app to the simulated
# peers; sim and app never see each other.
declare -A TOP_BELOW=(
  [platform]=""
  [sim]="platform"
  [app]="platform"
  [host]="platform sim app"
)
# The rooms of each top-level folder, bottom to top: a file includes its own room and the rooms
# below it. host is one room. app/resources holds data only.
declare -A ROOMS=(
  [platform]="base store text net system draw ble ui desktop"
  [sim]="wearable servers"
  [app]="core device measurement charts account sos wecare dashboard reports shell"
  [host]=""
)
# Includes allowed to point up, one a line: "including/file included/path  the reason".
EXCEPTIONS=(
)

for entry in "${EXCEPTIONS[@]}"; do
  read -r _ _ reason <<<"$entry"
  if [ -z "${reason:-}" ]; then
    echo "check-layers: the exception \"$entry\" gives no reason" >&2
    exit 2
  fi
done

dirs=()
for top in platform sim app host; do
  [ -d "$top" ] && dirs+=("$top")
done
[ "${#dirs[@]}" -gt 0 ] || { echo "check-layers: no app/, platform/, sim/ or host/ in $PWD" >&2; exit 2; }

tops="" rooms="" below=""
for top in "${!TOP_BELOW[@]}"; do
  tops+="$top;"
  below+="$top=${TOP_BELOW[$top]};"
  rooms+="$top=${ROOMS[$top]};"
done

{ grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' \
    '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "${dirs[@]}" || true; } |
  LC_ALL=C sort -t: -k1,1 -k2,2n |
  awk -v tops="$tops" -v below="$below" -v rooms="$rooms" \
      -v exceptions="$(printf '%s\n' "${EXCEPTIONS[@]}")" '
    function parse(spec, dest,    n, i, parts, kv) {
      n = split(spec, parts, ";")
      for (i = 1; i <= n; i++) {
        if (parts[i] == "") continue
        split(parts[i], kv, "=")
        dest[kv[1]] = kv[2]
      }
    }
    # a/b/../c -> a/c, ./a -> a
    function normalise(path,    n, i, k, parts, out, result) {
      n = split(path, parts, "/")
      k = 0
      for (i = 1; i <= n; i++) {
        if (parts[i] == "" || parts[i] == ".") continue
        if (parts[i] == ".." && k > 0 && out[k] != "..") { k--; continue }
        out[++k] = parts[i]
      }
      result = ""
      for (i = 1; i <= k; i++) result = result (i > 1 ? "/" : "") out[i]
      return result
    }
    function dirname(path) {
      if (path !~ /\//) return ""
      sub(/\/[^\/]*$/, "", path)
      return path
    }
    # The room of a path: "app/core" for app/core/X.h, "host" for host/X.cpp; "" outside the four.
    function room(path,    parts, n) {
      n = split(path, parts, "/")
      if (!(parts[1] in isTop)) return ""
      if (roomList[parts[1]] == "") return parts[1]
      if (n < 3) return parts[1] "/"
      return parts[1] "/" parts[2]
    }
    # The position of a room in its top-level folder, 0 if it is not in the order.
    function rank(r,    parts, names, n, i) {
      split(r, parts, "/")
      if (roomList[parts[1]] == "") return 1
      n = split(roomList[parts[1]], names, " ")
      for (i = 1; i <= n; i++) if (names[i] == parts[2]) return i
      return 0
    }
    function topOf(r,    parts) { split(r, parts, "/"); return parts[1] }
    function allowedTop(from, to,    names, n, i) {
      if (from == to) return 1
      n = split(topBelow[from], names, " ")
      for (i = 1; i <= n; i++) if (names[i] == to) return 1
      return 0
    }
    function report(where, inc, why, pair) {
      print where ": #include \"" inc "\": " why
      count[pair]++
      total++
    }
    BEGIN {
      n = split(tops, t, ";")
      for (i = 1; i <= n; i++) if (t[i] != "") isTop[t[i]] = 1
      parse(below, topBelow)
      parse(rooms, roomList)
      n = split(exceptions, lines, "\n")
      for (i = 1; i <= n; i++) {
        if (split(lines[i], f, " ") < 2) continue
        allowed[f[1] " " f[2]] = 1
        used[f[1] " " f[2]] = 0
      }
      total = 0
    }
    {
      # file:line:text
      file = $0; sub(/:.*/, "", file)
      rest = substr($0, length(file) + 2)
      line = rest; sub(/:.*/, "", line)
      inc = rest; sub(/^[^"]*"/, "", inc); sub(/".*$/, "", inc)
      target = normalise(inc)
      split(target, first, "/")
      if (!(first[1] in isTop)) target = normalise(dirname(file) "/" inc)
      to = room(target)
      if (to == "") next
      from = room(file)
      key = file " " inc
      where = file ":" line
      fromTop = topOf(from); toTop = topOf(to)
      if (!allowedTop(fromTop, toTop)) {
        if (key in allowed) { used[key] = 1; next }
        report(where, inc, fromTop " points up to " toTop " (" fromTop " includes only " \
               (topBelow[fromTop] == "" ? "itself" : "itself, " topBelow[fromTop]) ")",
               fromTop " -> " toTop)
        next
      }
      if (fromTop != toTop) next
      if (rank(from) == 0) {
        report(where, inc, from " is not in the order of " fromTop "/ rooms (" roomList[fromTop] ")",
               from " (not in the order)")
        next
      }
      if (rank(to) == 0) {
        report(where, inc, to " is not in the order of " toTop "/ rooms (" roomList[toTop] ")",
               to " (not in the order)")
        next
      }
      if (rank(to) > rank(from)) {
        if (key in allowed) { used[key] = 1; next }
        report(where, inc, from " points up to " to, from " -> " to)
      }
    }
    END {
      status = 0
      for (key in used) if (!used[key]) {
        split(key, f, " ")
        print "check-layers: the exception for " f[1] " including \"" f[2] "\" is no longer needed"
        status = 1
      }
      if (total > 0) {
        fflush()
        print total " include(s) point up:"
        fflush()
        for (pair in count) printf "%5d  %s\n", count[pair], pair | "sort -k2"
        close("sort -k2")
        status = 1
      }
      exit status
    }'
