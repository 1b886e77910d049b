#!/usr/bin/env bash
# Builds everything and runs every test: the layer, the program on the headless host (a long soak and a
# valgrind run among them), the real program under Xvfb, the Windows .exe read back by a PE reader, short
# fuzz runs, the format; the page (the layer's suites as wasm under node, the program in headless chromium);
# then the same suites again under AddressSanitizer and UndefinedBehaviorSanitizer.
# The presets hold the build folders and each suite's label filter (README: "Tests and presets").
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
cmake --workflow --preset test
cmake --workflow --preset web
cmake --workflow --preset asan
