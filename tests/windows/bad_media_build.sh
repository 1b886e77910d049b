#!/usr/bin/env bash
# The Windows build stops before its resource compiler on a picture the program could not load, with the
# packer's message naming the script's line:
#   bad_media_build.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source=$1
work=$2
rm -rf "$work"
mkdir -p "$work/media"
# The shipped sprite cut in the middle of its rows, beside the real mask.
head -c 700000 "$source/resources/sprite.bmp" >"$work/media/sprite.bmp"
cp "$source/resources/mask.bmp" "$work/media/mask.bmp"
printf '// a picture cut short\n101 BITMAP "sprite.bmp"\n102 BITMAP "mask.bmp"\n' >"$work/media/app.rc"

cmake -S "$source" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$source/cmake/mingw-i686.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DZORVA_RESOURCE_SCRIPT="$work/media/app.rc" >"$work/configure.log"
if cmake --build "$work/build" --target zorva >"$work/build.log" 2>&1; then
  echo "the build went through with a cut picture"
  exit 1
fi
expected="$work/media/app.rc:2: \"sprite.bmp\": the pixel rows run past the end of the data"
if ! grep -qF "$expected" "$work/build.log"; then
  echo "the build failed without saying: $expected"
  cat "$work/build.log"
  exit 1
fi
if [ -e "$work/build/zorva.exe" ]; then
  echo "zorva.exe was made anyway"
  exit 1
fi
echo "stopped: $expected"
