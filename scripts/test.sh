#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test; then builds
# the fuzz targets with clang and runs each for a short, fixed number of runs.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=build/asan
scripts/setup.sh "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Debug -DZUVO_SANITIZE=ON
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$BUILD_DIR" -j"$(nproc)" --output-on-failure --timeout 300

if ls fuzz/*_fuzz.cpp >/dev/null 2>&1; then
  FUZZ_DIR=build/fuzz
  CC=clang CXX=clang++ cmake -S . -B "$FUZZ_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DZUVO_SANITIZE=ON -DZUVO_FUZZ=ON -DZUVO_TESTS=OFF -DZUVO_WERROR=ON >/dev/null
  cmake --build "$FUZZ_DIR" -j"$(nproc)" --target fuzz_targets
  # Each target runs a fixed number of inputs from its seed corpus in fuzz/corpus (new inputs
  # go to a scratch folder, so the repository's corpus stays as it is). The targets run side by
  # side; each one's last lines are printed when all are done, and any failure fails the script.
  logs=$(mktemp -d)
  pids=()
  for f in "$FUZZ_DIR"/fuzz/*_fuzz; do
    name=$(basename "$f")
    case "$name" in
      packet_handlers_fuzz | json_replies_fuzz) runs=800 max_len=1024 ;;
      stored_files_fuzz | advertisement_fuzz) runs=1500 max_len=2048 ;;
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
  exit "$failed"
fi
