#!/usr/bin/env bash
# Builds the benchmarks optimised and runs them one after another: each reports its goal as a ratio to a
# floor measured in the same run. Google Benchmark's flags go in its environment variables, for instance
# BENCHMARK_FILTER=FrameTick scripts/bench.sh. The whole-program figures under Xvfb come from
# bench/desktop_run.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
cmake --workflow --preset bench
