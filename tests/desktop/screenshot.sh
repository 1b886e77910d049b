#!/usr/bin/env bash
# Retakes the pictures in docs/: screenshot.png, the desktop test's capture of the running program's window;
# x11-box.png, x11-window.png (under a window manager), wayland-box.png and wayland-window.png (under
# weston), the message box of a build without its sprite and the main window, each with its frame.
#   tests/desktop/screenshot.sh [build folder]     (default build/test)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/test}
test=ProgramTest.WindowShowsTheComposedFramesAndClosesWithCodeZero
cmake --build "$build" --target desktop_program_test desktop_screenshots zorva zorva_without >/dev/null
"$build"/tests/desktop/desktop_program_test --gtest_filter="$test" >/dev/null
mkdir -p docs
cp "$build/test-output/$test-screenshot.png" docs/screenshot.png
"$build"/tests/desktop/desktop_screenshots "$build/zorva" "$build/tests/desktop/zorva_without" docs
for picture in screenshot x11-box x11-window wayland-box wayland-window; do
  echo "docs/$picture.png: $(stat -c %s "docs/$picture.png") bytes"
done
