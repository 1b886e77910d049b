#!/usr/bin/env bash
# From the close request to the process's end with the music playing, from outside the process, in a
# private Xvfb (tests/desktop/close_probe.cpp): on PulseAudio and ALSA (into a sound server of its own),
# SDL's file writer and SDL's dummy device; 20 closes each by default. Exit code 1 unless each driver's
# 95th percentile is within 50 ms and every close ended with code 0.
#
#   bench/close_run.sh [build folder] [closes]     (default build/bench, 20)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
for tool in Xvfb pulseaudio pactl; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: scripts/deps.sh test installs it" >&2; exit 1; }
done
cmake --preset bench -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target zorva close_probe >/dev/null
"$build"/tests/desktop/close_probe "$build"/zorva "${2:-20}"
