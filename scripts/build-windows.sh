#!/usr/bin/env bash
# Builds the 32-bit Windows program with the MinGW-w64 cross toolchain and prints where the .exe is:
#   scripts/build-windows.sh [build folder]      (default: build/windows, giving build/windows/zorva.exe)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build/windows}")

"$root/scripts/deps.sh" windows

cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target zorva
echo "$build/zorva.exe"
