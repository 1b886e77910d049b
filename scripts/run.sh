#!/usr/bin/env bash
# Builds the Linux program and runs it in a window on this desktop.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DZORVA_TESTS=OFF >/dev/null
cmake --build build/release -j"$(nproc)" --target zorva
exec build/release/zorva
