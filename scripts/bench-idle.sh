#!/usr/bin/env bash
# Benchmark (not a test): starts tymclock on a virtual X display with a fresh user folder,
# lets it settle, then reports its CPU use over a measuring period and its resident memory.
# Usage: scripts/bench-idle.sh [seconds]   (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
secs="${1:-60}"
bin=./build/bin/tymclock
[ -x "$bin" ] || bash scripts/build.sh
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/run" && chmod 700 "$tmp/run"
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_RUNTIME_DIR="$tmp/run"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  "$0" "/U=$1/data/" "/I=$1/data/tymclock.ini" & pid=$!
  sleep 5                                  # start-up and splash are over
  cpu_ns() { local sum=0; for f in /proc/$pid/task/*/schedstat; do sum=$((sum + $(cut -d" " -f1 "$f"))); done; echo $sum; }
  t0=$(cpu_ns); s0=$(date +%s.%N)
  sleep "$2"
  t1=$(cpu_ns); s1=$(date +%s.%N)
  rss=$(awk "/VmRSS/ {print \$2}" /proc/$pid/status)
  awk -v t="$((t1 - t0))" -v s0="$s0" -v s1="$s1" -v rss="$rss" "BEGIN {
    printf \"idle CPU: %.3f %% of one core over %.0f s\n\", 100 * t / 1e9 / (s1 - s0), s1 - s0;
    printf \"resident memory: %.1f MB\n\", rss / 1024 }"
  kill $pid; wait $pid || true
' "$bin" "$tmp" "$secs"
