#!/usr/bin/env bash
# Retakes docs/screenshot.png: the desktop test's capture of the running program's window.
#   tests/desktop/screenshot.sh [build folder]     (default build/test)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/test}
test=ProgramTest.WindowShowsTheComposedFramesAndClosesWithCodeZero
cmake --build "$build" --target desktop_program_test >/dev/null
"$build"/tests/desktop/desktop_program_test --gtest_filter="$test" >/dev/null
mkdir -p docs
cp "$build/test-output/$test-screenshot.png" docs/screenshot.png
echo "docs/screenshot.png: $(stat -c %s docs/screenshot.png) bytes"
