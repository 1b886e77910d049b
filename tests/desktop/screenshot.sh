#!/usr/bin/env bash
# Retakes docs/screenshot.png: the desktop test's capture of the running program's window, recompressed.
#   tests/desktop/screenshot.sh [build folder]     (default build/test)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/test}
test=ProgramTest.WindowShowsTheComposedFramesAndClosesWithCodeZero
cmake --build "$build" --target desktop_program_test >/dev/null
"$build"/tests/desktop/desktop_program_test --gtest_filter="$test" >/dev/null
mkdir -p docs
python3 - "$build/test-output/$test-screenshot.png" docs/screenshot.png <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
chunks, at, idat = [], 8, b""
while at < len(data):
    length, kind = struct.unpack(">I4s", data[at:at + 8])
    body = data[at + 8:at + 8 + length]
    if kind == b"IDAT":
        idat += body
    else:
        chunks.append((kind, body))
    at += 12 + length
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
out = data[:8] + chunk(*chunks[0]) + chunk(b"IDAT", zlib.compress(zlib.decompress(idat), 9))
out += b"".join(chunk(k, b) for k, b in chunks[1:])
open(sys.argv[2], "wb").write(out)
PY
echo "docs/screenshot.png: $(stat -c %s docs/screenshot.png) bytes"
