#!/usr/bin/env bash
# Builds and runs the demo: the app's main roads on the virtual clock against the simulated
# wearable and the fake servers. Only the host program and its libraries are built (in
# build/demo). Screenshots go to demo-out/ (or --out DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --demo build/demo
exec build/demo/zuvo-companion demo "$@"
