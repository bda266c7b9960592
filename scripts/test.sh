#!/usr/bin/env bash
# Builds once with clang, AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test
# and every fuzz target from that one build: the libraries carry the fuzzer's coverage
# instrumentation, and only the fuzz targets link the fuzzer's main. Then g++ checks every source as well, warnings as errors, so the code stays clean for
# both compilers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/check-layers.sh # every include points down the layers (before anything is built)

# Both builds compile several sources of a target as one (a unity build: half the time), and the
# sanitizer build keeps line tables only as debug information (enough for the sanitizers'
# reports, a tenth of the time).
BUILD_DIR=build/check
CC=clang CXX=clang++ scripts/setup.sh "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Debug -DZUVO_SANITIZE=ON \
  -DZUVO_FUZZ=ON -DCMAKE_UNITY_BUILD=ON -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$BUILD_DIR" -j"$(nproc)" --output-on-failure --timeout 300

# Each fuzz target runs a fixed number of inputs from its seed corpus in fuzz/corpus (new inputs
# go to a scratch folder, so the repository's corpus stays as it is). The targets run side by
# side; each one's last lines are printed when all are done, and any failure fails the script.
logs=$(mktemp -d)
pids=()
for f in "$BUILD_DIR"/fuzz/*_fuzz; do
  name=$(basename "$f")
  case "$name" in
    packet_handlers_fuzz | json_replies_fuzz) runs=800 max_len=1024 ;;
    stored_files_fuzz | advertisement_fuzz) runs=1500 max_len=2048 ;;
    # Each input writes the queue's files and folds them, flushed to disk.
    queue_files_fuzz) runs=1500 max_len=2048 ;;
    # Later inputs carry many records each, and each record is stored on its own.
    ble_receive_fuzz) runs=8000 max_len=512 ;;
    *) runs=30000 max_len=512 ;;
  esac
  mkdir "$logs/$name.corpus"
  "$f" -runs="$runs" -seed=1 -max_len="$max_len" "$logs/$name.corpus" "fuzz/corpus/$name" \
    >"$logs/$name.log" 2>&1 &
  pids+=("$!:$name:$runs")
done
failed=0
for entry in "${pids[@]}"; do
  IFS=: read -r pid name runs <<<"$entry"
  if wait "$pid"; then
    echo "fuzzing $name ($runs runs): $(grep -E '^Done' "$logs/$name.log" | tail -n 1)"
  else
    echo "fuzzing $name ($runs runs) FAILED:"
    tail -n 60 "$logs/$name.log"
    failed=1
  fi
done
rm -rf "$logs"
[ "$failed" -eq 0 ] || exit 1

# g++: every file of the libraries, the host, the tests and the benchmarks is checked (no code
# is generated, nothing is linked).
GCC_DIR=build/gcc-check
CC=gcc CXX=g++ cmake -S . -B "$GCC_DIR" -G Ninja -DCMAKE_BUILD_TYPE= -DZUVO_WERROR=ON \
  -DZUVO_BENCH=ON -DCMAKE_UNITY_BUILD=ON -DCMAKE_CXX_COMPILER_LAUNCHER="$PWD/scripts/syntax-only.sh" \
  >/dev/null
mapfile -t objects < <(ninja -C "$GCC_DIR" -t targets all | sed -n 's/^\([^:]*\.o\): .*/\1/p')
ninja -C "$GCC_DIR" -j"$(nproc)" --quiet "${objects[@]}"
echo "g++ checked every source (${#objects[@]} compilations): no warning"
