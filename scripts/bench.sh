#!/usr/bin/env bash
# Builds the benchmarks optimised and runs them: each reports its goal as a ratio to a floor measured in the
# same run. The whole-program figures under Xvfb come from bench/desktop_run.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/bench -j"$(nproc)"
for bench in build/bench/bench/*_bench; do
  case "$bench" in */present_bench) continue ;; esac  # needs a display: desktop_run.sh runs it
  echo "== $(basename "$bench")"
  "$bench" --benchmark_counters_tabular=true "$@"
done
