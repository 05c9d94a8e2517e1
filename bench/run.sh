#!/usr/bin/env bash
# Benchmark (not a test): tymclock side by side with the desktop timers people use today,
# KTimeTracker and Workrave (installed from Debian), on one virtual X display with openbox.
#
#   bash bench/run.sh [idle seconds]        (default 60)
#
# TYM_BENCH_BIN names another tymclock program to measure (an older build, for a before and
# after on the same machine); `taskset -c 6,7 bash bench/run.sh` keeps the whole run on two
# cores away from other work.
#
# Measures, interleaved in one run:
#   - start to the first window, and for tymclock to the clock window (median of 3 rounds);
#   - idle CPU of every program over the same period, all running at once, and beside them
#     the floor of a second on this machine (bench/bare_clock.cpp: a bare Qt window painting
#     the second, and the same woken each second without painting);
#   - resident memory (the program and its children) at the end of that period;
# for tymclock with a fresh user folder and with ten generated years of data (120 month
# files, a 50,000-row activity log), and then the micro-benchmarks (tym_bench). Results go
# to standard output as a table; bench/README.md keeps the last one.
set -euo pipefail
cd "$(dirname "$0")/.."
secs="${1:-60}"
rounds=3

bash scripts/install-deps.sh
export DEBIAN_FRONTEND=noninteractive
for p in ktimetracker workrave libbenchmark-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    apt-get install -y -qq --no-install-recommends "$p" >/dev/null
done

# The plain optimised build, as scripts/run.sh starts it, plus the benchmark programs.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTYM_BUILD_TESTS=OFF \
  -DTYM_BUILD_BENCH=ON >/dev/null
cmake --build build-bench -j"$(nproc)" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
./build-bench/bench/tym_gen_data "$work/ten/data" 10 50000 >/dev/null

# Each program gets a home and runtime folder of its own, so nothing is shared between them.
prepare_home() {
  mkdir -p "$work/$1/home" "$work/$1/config" "$work/$1/run" "$work/$1/data"
  chmod 700 "$work/$1/run"
}
for h in empty ten ktt wr bare wake; do prepare_home "$h"; done

cat > "$work/inner.sh" <<'INNER'
set -u
work=$1 secs=$2 rounds=$3 bin=$4
openbox >/dev/null 2>&1 &
sleep 1

now_ms() { date +%s%3N; }
# start NAME -> sets pid; runs the program with its own home folder.
start() {
  local h=$work/$1
  case $1 in
    empty|ten) env HOME="$h/home" XDG_CONFIG_HOME="$h/config" XDG_RUNTIME_DIR="$h/run" \
                 "$bin" "/U=$h/data/" "/I=$h/data/tymclock.ini" >/dev/null 2>&1 & ;;
    ktt) env HOME="$h/home" XDG_CONFIG_HOME="$h/config" XDG_RUNTIME_DIR="$h/run" \
           dbus-run-session -- ktimetracker >/dev/null 2>&1 & ;;
    wr) env HOME="$h/home" XDG_CONFIG_HOME="$h/config" XDG_RUNTIME_DIR="$h/run" \
          dbus-run-session -- workrave >/dev/null 2>&1 & ;;
    bare) env HOME="$h/home" XDG_CONFIG_HOME="$h/config" XDG_RUNTIME_DIR="$h/run" \
            "$(dirname "$bin")/../bench/tym_bare_clock" >/dev/null 2>&1 & ;;
    wake) env HOME="$h/home" XDG_CONFIG_HOME="$h/config" XDG_RUNTIME_DIR="$h/run" \
            "$(dirname "$bin")/../bench/tym_bare_clock" --no-paint >/dev/null 2>&1 & ;;
  esac
  pid=$!
}
# All processes below pid (dbus-run-session starts the program as its child).
tree() {
  local p=$1 c
  echo "$p"
  for c in $(pgrep -P "$p"); do tree "$c"; done
}
# Visible windows of any process in the tree.
windows() {
  local p
  for p in $(tree "$1"); do xdotool search --onlyvisible --pid "$p" 2>/dev/null; done | sort -u
}
stop() {
  local p
  for p in $(tree "$1" | tac); do kill "$p" 2>/dev/null; done
  wait "$1" 2>/dev/null || true
}

# Start-up times: the first visible window, and (tymclock) a second one = the clock window
# after the splash. Up to 20 s each.
for r in $(seq "$rounds"); do
  for name in empty ten ktt wr; do
    t0=$(now_ms); start "$name"; first="" second="" firstwin=""
    while [ $(( $(now_ms) - t0 )) -lt 20000 ]; do
      ws=$(windows "$pid")
      if [ -n "$ws" ] && [ -z "$first" ]; then first=$(( $(now_ms) - t0 )); firstwin=$(echo "$ws" | head -1); fi
      if [ -n "$first" ]; then
        case $name in
          empty|ten) if echo "$ws" | grep -qv "^$firstwin$"; then second=$(( $(now_ms) - t0 )); break; fi ;;
          *) second=$first; break ;;
        esac
      fi
      sleep 0.02
    done
    echo "start $name $r ${first:-NA} ${second:-NA}"
    sleep 1; stop "$pid"; sleep 0.5
  done
done

# Idle: all at once, over the same period; beside them the floor of a second on this machine
# (a bare Qt window painting the second, and a timer waking as often that paints nothing).
idle_names="empty ten ktt wr bare wake"
declare -A pids
for name in $idle_names; do start "$name"; pids[$name]=$pid; done
# Past the clock's first whole minute: the one-time work of a start done there (the monthly
# archiving, the log written after the first show) is not the second at rest.
sleep 75
cpu_ns() {
  local sum=0 p f
  for p in $(tree "$1"); do
    for f in /proc/$p/task/*/schedstat; do [ -r "$f" ] && sum=$((sum + $(cut -d" " -f1 "$f"))); done
  done
  echo $sum
}
# Wake-ups: the voluntary context switches of every thread (each is one sleep ended).
wakeups() {
  local sum=0 p f v
  for p in $(tree "$1"); do
    for f in /proc/$p/task/*/status; do
      v=$(awk '/^voluntary_ctxt_switches/ {print $2}' "$f" 2>/dev/null)
      sum=$((sum + ${v:-0}))
    done
  done
  echo $sum
}
rss_kb() {
  local sum=0 p v
  for p in $(tree "$1"); do v=$(awk '/VmRSS/ {print $2}' /proc/$p/status 2>/dev/null); sum=$((sum + ${v:-0})); done
  echo $sum
}
declare -A c0 w0
for name in $idle_names; do c0[$name]=$(cpu_ns "${pids[$name]}"); w0[$name]=$(wakeups "${pids[$name]}"); done
s0=$(now_ms)
sleep "$secs"
s1=$(now_ms)
for name in $idle_names; do
  c1=$(cpu_ns "${pids[$name]}"); w1=$(wakeups "${pids[$name]}")
  echo "idle $name $(( c1 - ${c0[$name]} )) $(( s1 - s0 )) $(rss_kb "${pids[$name]}") $(( w1 - ${w0[$name]} ))"
done
for name in $idle_names; do stop "${pids[$name]}"; done
INNER

raw="$work/raw.txt"
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/inner.sh" "$work" "$secs" "$rounds" \
  "${TYM_BENCH_BIN:-$PWD/build-bench/bin/tymclock}" > "$raw"

python3 - "$raw" <<'PY'
import statistics, sys
label = {"empty": "tymclock, fresh folder", "ten": "tymclock, ten years",
         "ktt": "KTimeTracker", "wr": "Workrave",
         "bare": "bare Qt window painting the second", "wake": "a timer waking each second, no paint"}
start, idle = {}, {}
for line in open(sys.argv[1]):
    f = line.split()
    if f[0] == "start":
        start.setdefault(f[1], []).append((f[3], f[4]))
    elif f[0] == "idle":
        secs = int(f[3]) / 1000
        # CPU of all threads in microseconds per second, wake-ups per second, MB resident.
        idle[f[1]] = (int(f[2]) / 1e3 / secs, int(f[4]) / 1024, int(f[5]) / secs)
def med(vals):
    v = [int(x) for x in vals if x != "NA"]
    return statistics.median(v) if v else float("nan")
nan = float("nan")
print("| program | first window (ms) | main window (ms) | CPU at rest (µs/s, all threads) | wake-ups (/s) | resident (MB) |")
print("|---|---|---|---|---|---|")
for k in ["empty", "ten", "ktt", "wr", "bare", "wake"]:
    s = start.get(k, [])
    cpu, rss, wake = idle.get(k, (nan, nan, nan))
    first = f"{med(a for a, _ in s):.0f}" if s else "–"
    main = f"{med(b for _, b in s):.0f}" if s else "–"
    print(f"| {label[k]} | {first} | {main} | {cpu:.0f} | {wake:.1f} | {rss:.1f} |")
if "ktt" in idle and "empty" in idle:
    kcpu, krss, _ = idle["ktt"]
    wcpu, wrss, _ = idle.get("wr", idle["ktt"])
    for k in ["empty", "ten"]:
        cpu, rss, _ = idle[k]
        print(f"\n{label[k]}: CPU at rest {cpu / kcpu:.2f} x KTimeTracker's ({cpu / wcpu:.2f} x Workrave's); "
              f"memory {rss / min(krss, wrss):.2f} x the smaller anchor's")
    if "bare" in idle:
        bcpu = idle["bare"][0]
        print(f"{label['empty']}: CPU at rest {idle['empty'][0] / bcpu:.2f} x the bare window's; "
              f"the bare window {bcpu / kcpu:.2f} x KTimeTracker's, the timer alone "
              f"{idle['wake'][0] / kcpu:.2f} x")
    e = med(b for _, b in start["empty"]); t = med(b for _, b in start["ten"])
    kf = med(a for a, _ in start["ktt"])
    print(f"clock window with ten years: {t / e:.2f} x the empty start, {t / kf:.2f} x KTimeTracker's first window")
PY

echo
./build-bench/bench/tym_bench --benchmark_min_time=0.5 2>/dev/null | sed -n '/^Benchmark/,$p'
