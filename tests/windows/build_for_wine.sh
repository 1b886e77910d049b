#!/usr/bin/env bash
# Cross-builds what runs under Wine besides the shipped .exe:  build_for_wine.sh <wine/ sources> <folder>
# The toolchain is the test command's to install, before any test runs.
set -euo pipefail
cmake -S "$1" -B "$2" -DCMAKE_TOOLCHAIN_FILE="$1/mingw-i686-posix.cmake" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$2" -j"$(nproc)"
