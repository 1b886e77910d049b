#!/usr/bin/env bash
# LoadPictures' first load in a process, over a memcpy of the decoded bytes (load_pictures_bench's
# first_ratio), which each process measures once: that many processes, one after another, and the
# median and the spread of what they give; beside it the median of the warm loads' ratios.
#
#   bench/first_load_run.sh [build folder] [processes]     (default build/bench, 10)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
processes=${2:-10}
cmake --preset bench -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target load_pictures_bench >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for run in $(seq "$processes"); do
  "$build"/bench/load_pictures_bench --benchmark_out="$work/$run.json" --benchmark_out_format=json \
    >/dev/null 2>"$work/$run.log" || { cat "$work/$run.log" >&2; exit 1; }
done
python3 - "$work" "$processes" <<'PY'
import json, statistics, sys
work, processes = sys.argv[1], int(sys.argv[2])
runs = [json.load(open(f"{work}/{r}.json"))["benchmarks"][0] for r in range(1, processes + 1)]
first = sorted(b["first_ratio"] for b in runs)
warm = sorted(b["ratio"] for b in runs)
print(f"first load over a memcpy, {processes} processes: median {statistics.median(first):.2f}, "
      f"from {first[0]:.2f} to {first[-1]:.2f}")
print(f"warm loads over a memcpy: median {statistics.median(warm):.2f}, from {warm[0]:.2f} to {warm[-1]:.2f}")
PY
