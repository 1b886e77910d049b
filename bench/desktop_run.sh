#!/usr/bin/env bash
# The desktop measurements, from outside the process, each under a private Xvfb that picks its own display
# (-displayfd):
#   - the whole program at the four client sizes (tests/desktop/probe.cpp): its steady CPU as a share of
#     one core, all its processes and the X server's, in interleaved rounds, medians printed; beside it the
#     Windows .exe on Wine (all Wine's processes), when Wine is installed; and at the initial size the time
#     to its first picture and its peak resident memory;
#   - one frame's upload to the screen through the SDL host and through SDL's own window surface, each
#     beside a memcpy of the same bytes (bench/present_bench.cpp).
#
#   bench/desktop_run.sh                     (in the bench preset's build, build/bench)
#   ROUNDS=3 SECONDS_EACH=10 bench/desktop_run.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/bench
rounds=${ROUNDS:-3}
seconds=${SECONDS_EACH:-10}
sizes=(692x689 1280x1024 1920x1080 3840x2160)
for tool in Xvfb /usr/bin/time python3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: scripts/deps.sh test installs it" >&2; exit 1; }
done
cmake --preset bench >/dev/null
cmake --build "$build" -j"$(nproc)" --target zorva desktop_probe present_bench >/dev/null

work=$(mktemp -d)
xvfb=""
prefix=""
cleanup() {  # a wineserver that has gone already is no failure of the run
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  [ -n "$prefix" ] && WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

programs=(native)
if command -v wine >/dev/null; then
  scripts/build-windows.sh "$build/windows" >/dev/null
  prefix=$work/wine-prefix
  tests/windows/wine_prefix.sh "$prefix" >/dev/null 2>&1
  programs+=(wine)
else
  echo "(no Wine here: the Wine column is left out)"
fi

probe() {  # probe <program> <size>: the probe's report
  local program=$1 size=$2
  if [ "$program" = native ]; then
    "$build"/tests/desktop/desktop_probe "$seconds" "$size" "$build"/zorva
  else
    "$build"/tests/desktop/desktop_probe "$seconds" "$size" env WINEPREFIX="$prefix" WINEDEBUG=-all \
      WINEDLLOVERRIDES="mscoree,mshtml=" wine "$build/windows/zorva.exe"
    WINEPREFIX=$prefix wineserver -w
  fi
}

echo "== The whole program, ${seconds} s steady at each size, $rounds interleaved rounds =="
for round in $(seq "$rounds"); do
  for size in "${sizes[@]}"; do
    for program in "${programs[@]}"; do
      probe "$program" "$size" >"$work/$program-$size-$round.txt" 2>&1 || echo "($program at $size, round $round, failed: see below)"
    done
  done
done
python3 - "$work" "$rounds" "${programs[*]}" "${sizes[@]}" <<'PY'
import re, statistics, sys
work, rounds, programs, sizes = sys.argv[1], int(sys.argv[2]), sys.argv[3].split(), sys.argv[4:]
def field(text, pattern):
    found = re.search(pattern, text)
    return float(found.group(1)) if found else None
cells = {}
for program in programs:
    for size in sizes:
        runs = []
        for r in range(1, rounds + 1):
            text = open(f"{work}/{program}-{size}-{r}.txt").read()
            own = field(text, r"program ([\d.]+)")
            server = field(text, r"X server ([\d.]+)")
            if own is None:
                print(f"{program} {size} round {r}:\n{text}")
                continue
            runs.append((own, server, own + server))
        cells[program, size] = [statistics.median(v) for v in zip(*runs)] if runs else None
heads = [f"{p} {what}" for p in programs for what in ("alone", "+ X")]
print(f"{'client':>10}  " + "  ".join(f"{h:>12}" for h in heads) + "   (% of one core, medians)")
for size in sizes:
    row = []
    for p in programs:
        c = cells[p, size]
        row += [f"{c[0]:11.2f}%", f"{c[2]:11.2f}%"] if c else ["n/a", "n/a"]
    print(f"{size:>10}  " + "  ".join(f"{v:>12}" for v in row))
native = {s: cells["native", s] for s in sizes}
if native[sizes[0]] and native[sizes[-1]]:
    print(f"native + X at {sizes[-1]} over {sizes[0]}: {native[sizes[-1]][2] / native[sizes[0]][2]:.2f} times")
if "wine" in programs:
    below = [s for s in sizes if native[s] and cells["wine", s] and native[s][2] < cells["wine", s][2]]
    print(f"native + X below Wine + X at: {', '.join(below) or 'no size'}")
first = open(f"{work}/native-{sizes[0]}-1.txt").read()
print("".join(line + "\n" for line in first.splitlines() if line.startswith(("first", "peak"))), end="")
largest = open(f"{work}/native-{sizes[-1]}-1.txt").read()
print("".join(f"at {sizes[-1]}, {line}\n" for line in largest.splitlines() if line.startswith("peak")), end="")
PY

echo
echo "== Presentation: one upload to the screen, beside a memcpy of the same bytes =="
Xvfb -displayfd 3 -screen 0 4000x2400x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
DISPLAY=":$(head -n1 "$work/display")" "$build"/bench/present_bench --benchmark_out="$work/present.json" \
  --benchmark_out_format=json >/dev/null 2>"$work/present.log" || cat "$work/present.log" >&2
python3 - "$work/present.json" <<'PY'
import json, sys
runs = {b["name"]: b["real_time"] for b in json.load(open(sys.argv[1]))["benchmarks"] if not b.get("error_occurred")}
print(f"{'client':>10} {'drawn':>6} {'memcpy':>9} {'host':>9} {'ratio':>6} {'SDL surface':>12} {'ratio':>6}")
for tick, what in ((0, "whole"), (1, "tick")):
    for w, h in ((692, 689), (1280, 1024), (1920, 1080), (3840, 2160)):
        key = lambda name: runs.get(f"{name}/w:{w}/h:{h}/tick:{tick}/real_time")
        copy, host, sdl = key("BM_MemcpyFrame"), key("BM_HostPresent"), key("BM_SdlSurfacePresent")
        cell = lambda t: f"{t:7.0f}us" if t else "      n/a"
        ratio = lambda t: f"{t / copy:5.2f}x" if t and copy else "   n/a"
        print(f"{f'{w}x{h}':>10} {what:>6} {cell(copy)} {cell(host)} {ratio(host)} {cell(sdl):>12} {ratio(sdl)}")
PY
