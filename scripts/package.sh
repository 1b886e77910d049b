#!/usr/bin/env bash
# Makes both packages from clean release builds and prints where they are: the Debian package
# (build/release/package/zorva_<version>_<arch>.deb) and the Windows zip
# (build/windows/package/zorva-<version>-win32.zip). The version is the CMake project's.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh package
scripts/deps.sh windows
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
cmake --workflow --preset release >/dev/null
cmake --workflow --preset windows >/dev/null
ls "$PWD"/build/release/package/*.deb "$PWD"/build/windows/package/*.zip
