#!/usr/bin/env bash
# Benchmark (not a test): the clock at rest. Starts one or more tymclock programs at the same
# time on one virtual X display with openbox, each as a returning user (its folder was
# started and ended once before, so no first-start wizard), lets them settle, then reports
# over the same measuring period for each: the CPU of all its threads in microseconds per
# second (/proc/<pid>/task/*/schedstat), its wake-ups per second (voluntary context
# switches of all threads) and its resident memory. Threads are compared by id, so a thread
# that ends meanwhile does not count negative.
#
# Usage: scripts/bench-idle.sh [seconds] [program ...]   (default 60 s, ./build/bin/tymclock)
#   TYM_BENCH_DATA=<folder>   copies that data folder (e.g. ten years of tym_gen_data) for each
#   `taskset -c 6,7 scripts/bench-idle.sh 60 old/tymclock new/tymclock` compares two builds.
set -euo pipefail
cd "$(dirname "$0")/.."
secs="${1:-60}"
shift || true
bins=("$@")
if [ ${#bins[@]} -eq 0 ]; then
  bins=(./build/bin/tymclock)
  [ -x "${bins[0]}" ] || bash scripts/build.sh
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for i in "${!bins[@]}"; do
  bins[$i]=$(realpath "${bins[$i]}")
  mkdir -p "$tmp/$i/home" "$tmp/$i/config" "$tmp/$i/run"
  chmod 700 "$tmp/$i/run"
  if [ -n "${TYM_BENCH_DATA:-}" ]; then cp -r "$TYM_BENCH_DATA" "$tmp/$i/data"; else mkdir -p "$tmp/$i/data"; fi
done

cat > "$tmp/inner.sh" <<'INNER'
set -u
tmp=$1 secs=$2; shift 2
bins=("$@")
openbox >/dev/null 2>&1 &
sleep 1
start() { # index -> pid
  local h=$tmp/$1
  env HOME="$h/home" XDG_CONFIG_HOME="$h/config" XDG_RUNTIME_DIR="$h/run" \
    "${bins[$1]}" "/U=$h/data/" "/I=$h/data/tymclock.ini" >/dev/null 2>&1 &
  echo $!
}
tree() { local p=$1 c; echo "$p"; for c in $(pgrep -P "$p"); do tree "$c"; done; }
stop() { local p; for p in $(tree "$1" | tac); do kill "$p" 2>/dev/null; done; wait "$1" 2>/dev/null || true; }
# One line per thread: id, CPU nanoseconds, voluntary switches.
sample() {
  local p t
  for p in $(tree "$1"); do
    for t in /proc/$p/task/*; do
      [ -r "$t/schedstat" ] || continue
      echo "${t##*/} $(cut -d' ' -f1 "$t/schedstat") $(awk '/^voluntary_ctxt_switches/ {print $2}' "$t/status")"
    done
  done
}
rss_kb() { local s=0 p v; for p in $(tree "$1"); do v=$(awk '/VmRSS/ {print $2}' /proc/$p/status 2>/dev/null); s=$((s + ${v:-0})); done; echo $s; }
# The first start of each folder (the wizard of a new user), ended; then the returning user.
declare -a pids
for i in "${!bins[@]}"; do pids[$i]=$(start "$i"); done
sleep 8
# The wizard of the first start is closed as a user would (Esc), so that the next start is
# a returning user's with no window but the clock; ended by the signal, it would come again.
for i in "${!bins[@]}"; do
  for w in $(xdotool search --all --pid "${pids[$i]}" --name "First Steps|Erste Schritte" 2>/dev/null); do
    xdotool windowactivate --sync "$w" key Escape 2>/dev/null
  done
done
sleep 2
for i in "${!bins[@]}"; do stop "${pids[$i]}"; done
for i in "${!bins[@]}"; do pids[$i]=$(start "$i"); done
# As bench/run.sh: the clock does a start's one-time work at its first whole minute.
sleep 75
for i in "${!bins[@]}"; do sample "${pids[$i]}" > "$tmp/s0.$i"; done
t0=$(date +%s%3N)
sleep "$secs"
t1=$(date +%s%3N)
for i in "${!bins[@]}"; do
  sample "${pids[$i]}" > "$tmp/s1.$i"
  awk -v ms=$((t1 - t0)) -v rss="$(rss_kb "${pids[$i]}")" -v name="${bins[$i]}" '
    NR == FNR { c[$1] = $2; w[$1] = $3; next }
    ($1 in c) { cpu += $2 - c[$1]; wake += $3 - w[$1] }
    END { printf "%s: CPU %.0f µs/s, %.2f wake-ups/s, resident %.1f MB\n", name, cpu / 1e3 / (ms / 1e3), wake / (ms / 1e3), rss / 1024 }
  ' "$tmp/s0.$i" "$tmp/s1.$i"
done
for i in "${!bins[@]}"; do stop "${pids[$i]}"; done
kill %1 2>/dev/null
INNER

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$tmp/inner.sh" "$tmp" "$secs" "${bins[@]}"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
