#!/usr/bin/env bash
# Builds the 32-bit Windows program with the MinGW-w64 cross toolchain (the windows preset) and prints where
# the .exe is:
#   scripts/build-windows.sh [build folder]      (default: build/windows, giving build/windows/zorva.exe)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build/windows}")

"$root/scripts/deps.sh" windows
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
cd "$root"
cmake --preset windows -B "$build" >/dev/null
cmake --build "$build" --target zorva
echo "$build/zorva.exe"
