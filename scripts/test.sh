#!/usr/bin/env bash
# Builds everything and runs every test: the layer, the program on the headless host, the real program
# under Xvfb, the Windows .exe read back by a PE reader, and short fuzz runs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
jobs=$(nproc)
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/test -j"$jobs"
ctest --test-dir build/test -j"$jobs" --output-on-failure
