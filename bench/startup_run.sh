#!/usr/bin/env bash
# Start to window mapped, from outside the process, in a private Xvfb (tests/desktop/startup_probe.cpp):
# with SDL's audio off (the floor), with no sound device, with ALSA failing and with a PulseAudio server of
# its own; 10 rounds of 10 starts each by default. The window must never wait for the sound device, so the
# three sound set-ups should match the floor. Exit code 1 unless every round of each is within 60 ms.
#
#   bench/startup_run.sh [build folder] [rounds] [starts per round]     (default build/bench, 10, 10)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
for tool in Xvfb pulseaudio parec; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: scripts/deps.sh test installs it" >&2; exit 1; }
done
cmake --preset bench -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target zorva startup_probe >/dev/null
"$build"/tests/desktop/startup_probe "$build"/zorva "${2:-10}" "${3:-10}"
