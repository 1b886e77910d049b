#!/usr/bin/env bash
# Builds the Linux program and runs it in a window on this desktop.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
cmake --preset release >/dev/null
cmake --build build/release -j"$(nproc)" --target zorva
exec build/release/zorva
