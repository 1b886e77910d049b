#!/usr/bin/env bash
# Rebuilds the media generator and remakes the default media in resources/ (sprite, mask, background, music,
# the icon and the desktop's PNG icons). The output is deterministic: running it twice gives the same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
cmake --preset release >/dev/null
cmake --build --preset media
