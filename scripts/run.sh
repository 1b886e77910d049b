#!/usr/bin/env bash
# Builds the Linux program (the release preset) and runs it in a window on this desktop.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
cmake --preset release >/dev/null
cmake --build --preset release --target zorva
exec build/release/zorva
