#!/usr/bin/env bash
# Rebuilds the media generator and remakes the default media in resources/ (sprite, mask, background, music,
# icon). The output is deterministic: running it twice gives the same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S tools/mkmedia -B build/media -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/media --target media -j"$(nproc)"
