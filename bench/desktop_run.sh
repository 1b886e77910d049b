#!/usr/bin/env bash
# The desktop measurements, from outside the process, under private Xvfb displays:
#   - the whole program for 10 seconds (tests/desktop/probe.cpp): time from start to its first picture and
#     to its first composed frame, CPU as a share of one core, peak resident memory (/usr/bin/time -v);
#   - one frame's upload to the screen through the SDL host (X shared memory) and through SDL's GL-texture
#     framebuffer, each beside a memcpy of the frame (bench/present_bench.cpp).
#
#   bench/desktop_run.sh [build folder]        (default build/bench, optimised)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
for tool in Xvfb /usr/bin/time python3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: scripts/deps.sh test installs it" >&2; exit 1; }
done
cmake --preset bench -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target zorva desktop_probe present_bench >/dev/null

echo "== The whole program, 10 s in Xvfb (sound through SDL's disk driver at the device's pace) =="
"$build"/tests/desktop/desktop_probe "$build"/zorva 10

echo
echo "== Presentation: one frame to the screen, beside a memcpy of it =="
work=$(mktemp -d)
xvfb=""
cleanup() { [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 2000x1200x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
DISPLAY=":$(head -n1 "$work/display")" "$build"/bench/present_bench --benchmark_out="$work/present.json" \
  --benchmark_out_format=json >/dev/null
python3 - "$work/present.json" <<'PY'
import json, sys
runs = {b["name"]: b["real_time"] for b in json.load(open(sys.argv[1]))["benchmarks"] if not b.get("error_occurred")}
print(f"{'frame':>10} {'memcpy':>10} {'host (X shm)':>14} {'ratio':>6} {'GL texture':>12} {'ratio':>6}")
for size in ("692/689", "1280/1024", "1920/1080"):
    copy = runs.get(f"BM_MemcpyFrame/{size}/real_time")
    host = runs.get(f"BM_HostPresent/{size}/real_time")
    gl = runs.get(f"BM_SdlTexturePresent/{size}/real_time")
    cell = lambda t: f"{t:9.0f}us" if t else "       n/a"
    ratio = lambda t: f"{t / copy:5.1f}x" if t and copy else "   n/a"
    print(f"{size.replace('/', 'x'):>10} {cell(copy)} {cell(host):>14} {ratio(host)} {cell(gl):>12} {ratio(gl)}")
PY
