#!/usr/bin/env bash
# Builds and runs the demo: the app's main roads on the virtual clock against the simulated
# wearable and the fake servers. Screenshots go to demo-out/ (or --out DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build/release
exec build/release/zuvo-companion demo "$@"
