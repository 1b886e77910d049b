#!/usr/bin/env bash
# Runs the desktop tests (label "desktop") again and again at -j16 beside a CPU load, to find the failures
# that only timing brings out; first the music through a sound server alone, again and again, since a skip
# or a gap there is what a load brings out. Every run must pass; the log of each failed run is kept.
#
#   scripts/stress-desktop.sh [runs] [busy processes] [sound runs]
#       (default 30 runs, one busy process per two cores, 10 sound runs)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-30}
busy=${2:-$(( $(nproc) / 2 ))}
sound_runs=${3:-10}
scripts/deps.sh test
cmake --preset test >/dev/null
cmake --build build/test -j"$(nproc)" >/dev/null

logs=build/test/stress
rm -rf "$logs"
mkdir -p "$logs"
load=()
stop_load() { for pid in "${load[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap stop_load EXIT
for _ in $(seq "$busy"); do
  ( while :; do :; done ) &
  load+=($!)
done

failed=0
for run in $(seq "$sound_runs"); do
  log="$logs/sound$run.log"
  if ctest --test-dir build/test -R '^SoundServerTest\.' --no-tests=error --output-on-failure >"$log" 2>&1; then
    echo "sound run $run: passed ($(grep -h -o 'the music is -\?[0-9]* ms from where the loop would be' \
      build/test/Testing/Temporary/LastTest.log | head -1))"
    rm "$log"
  else
    failed=$((failed + 1))
    echo "sound run $run: FAILED ($log)"
  fi
done
for run in $(seq "$runs"); do
  if ctest --test-dir build/test -L desktop -j16 --output-on-failure >"$logs/run$run.log" 2>&1; then
    echo "run $run: passed"
    rm "$logs/run$run.log"
  else
    failed=$((failed + 1))
    echo "run $run: FAILED ($(grep -c '(Failed\|(Timeout\|(SEGFAULT\|(Subprocess' "$logs/run$run.log") tests; $logs/run$run.log)"
    grep -E '^\s+[0-9]+ - ' "$logs/run$run.log" || true
  fi
done
echo "$((runs + sound_runs - failed)) of $((runs + sound_runs)) runs passed, beside $busy busy processes"
[ "$failed" -eq 0 ]
