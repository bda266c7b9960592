#!/usr/bin/env bash
# Installs the Debian packages a build needs (only those missing), configures and builds.
#   scripts/setup.sh [--demo] [BUILD_DIR] [extra cmake args...]
# With --demo: only the packages and the targets the demo needs (the host program and its
# libraries); without: every package and every target.
set -euo pipefail
cd "$(dirname "$0")/.."

DEMO_PACKAGES=(cmake ninja-build g++ ccache pkg-config nlohmann-json3-dev libsimdjson-dev libcurl4-openssl-dev
  libssl-dev libcairo2-dev libpng-dev libpango1.0-dev libicu-dev libcpp-httplib-dev libbrotli-dev libcli11-dev
  libedit-dev librsvg2-dev fonts-dejavu-core libglib2.0-dev libjpeg62-turbo-dev libsdl2-dev libx11-dev)
# The tests, the fuzz targets and the benchmarks, the BlueZ radio's tests and the window's.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev lld
  dbus-daemon python3-dbusmock xvfb xdotool xclip)

demo=0
if [ "${1:-}" = "--demo" ]; then
  demo=1
  shift
fi
PACKAGES=("${DEMO_PACKAGES[@]}")
[ "$demo" -eq 1 ] || PACKAGES+=("${TEST_PACKAGES[@]}")

BUILD_DIR=${1:-build/release}
shift || true
mkdir -p "$BUILD_DIR"
# Each step prints one line; what its tools print goes to this file, shown when a step fails.
LOG="$BUILD_DIR/setup.log"
: >"$LOG"
step() {
  local what=$1
  shift
  printf '%s ... ' "$what"
  if "$@" >>"$LOG" 2>&1; then
    echo done
  else
    echo "failed; the last lines of $LOG:"
    tail -n 60 "$LOG"
    exit 1
  fi
}

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=()
  [ "$(id -u)" -ne 0 ] && SUDO=(sudo)
  step "updating the package lists" "${SUDO[@]}" apt-get update
  step "installing ${#missing[@]} packages (${missing[*]})" \
    "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
fi

if [ "$demo" -eq 1 ]; then
  # Optimised as RelWithDebInfo is, without its debug information (a quarter of the build's
  # time): the demo is run, not debugged. Several sources are compiled as one (a unity build).
  step "configuring $BUILD_DIR" cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DZUVO_WERROR=ON -DZUVO_TESTS=OFF \
    -DCMAKE_UNITY_BUILD=ON "$@"
  step "building the app (a minute or two)" cmake --build "$BUILD_DIR" -j"$(nproc)" --target zuvo-companion
else
  step "configuring $BUILD_DIR" cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZUVO_WERROR=ON "$@"
  step "building everything" cmake --build "$BUILD_DIR" -j"$(nproc)"
fi
# A warning that is not an error still reaches the person.
grep -A3 'warning:' "$LOG" || true
