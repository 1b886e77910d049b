#!/usr/bin/env bash
# Builds everything and runs every test: the layer, the program on the headless host (a long soak and a
# valgrind run among them), the real program under Xvfb, the Windows .exe read back by a PE reader, short
# fuzz runs; then the same suites again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
jobs=$(nproc)

cmake --preset test >/dev/null
cmake --build build/test -j"$jobs"
ctest --test-dir build/test -j"$jobs" --output-on-failure

# The Windows build and the fuzzers bring their own compilers and sanitizers; the soak would take long.
cmake --preset asan >/dev/null
cmake --build build/asan -j"$jobs"
ctest --test-dir build/asan -j"$jobs" --output-on-failure -LE 'soak|windows|wine|fuzz'
