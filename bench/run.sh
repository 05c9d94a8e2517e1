#!/usr/bin/env bash
# Benchmark (not a test): tymclock side by side with the desktop timers people use today,
# KTimeTracker and Workrave (installed from Debian), on virtual X displays with openbox.
#
#   bash bench/run.sh [idle seconds]        (default 60)
#
# TYM_BENCH_BIN names another tymclock program to measure (an older build, for a before and
# after on the same machine); `taskset -c 6,7 bash bench/run.sh` keeps the whole run on two
# cores away from other work; TYM_BUILD_JOBS bounds the build's jobs; TYM_BENCH_KEEP=1 keeps
# the run's folder with what each program wrote and callgrind's files.
#
# Measures, interleaved in one run:
#   - start to the first window, and for tymclock to the clock window (median of 3 rounds);
#   - idle CPU of every program over the same periods (TYM_BENCH_IDLE_ROUNDS of them, one for
#     each core the run may use unless told, of [idle seconds] each), all running at once, each
#     on an X display of its own, and beside them the floor of a second on this machine
#     (bench/bare_clock.cpp: a bare Qt window painting the second, four times, and the same
#     woken each second without painting); a program counts with every process it started (the
#     clock with its client, the others with their D-Bus daemon and helpers), the clocks as
#     returning users (the first start's wizard closed). Each clock shares a core with a bare
#     window of its own, the two clients share one, and two bare windows share one as the
#     control of the method; every period each pair moves on by one core, so that each spends
#     a period on every core, and a figure is the sum over all periods;
#   - resident memory (the same processes) at the end of the last period;
#   - instructions a second at rest (valgrind's callgrind, 30 s) of the bare window and of
#     the returning user's clock and client: a figure the machine's load does not move;
# for tymclock with a fresh user folder and with ten generated years of data (120 month
# files, a 50,000-row activity log), and then the micro-benchmarks (tym_bench); last, the
# ten-year user's analysis over the ten years: the clock's CPU (all threads) from the press
# of the activities window's "Calculate" until it is done, and the longest time its main
# thread did not answer meanwhile (an X _NET_WM_PING every 50 ms, answered by Qt there).
# TYM_BENCH_STEPS=analysis runs that last step alone. Results go to standard output as a
# table; bench/README.md keeps the last one.
set -euo pipefail
cd "$(dirname "$0")/.."
secs="${1:-60}"
rounds=3

bash scripts/install-deps.sh
export DEBIAN_FRONTEND=noninteractive
for p in ktimetracker workrave libbenchmark-dev valgrind x11-utils; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    apt-get install -y -qq --no-install-recommends "$p" >/dev/null
done

# The plain optimised build, as scripts/run.sh starts it, plus the benchmark programs.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTYM_BUILD_TESTS=OFF \
  -DTYM_BUILD_BENCH=ON >/dev/null
# Only what the run starts: the clock, the client it starts, and the benchmark programs.
cmake --build build-bench -j"${TYM_BUILD_JOBS:-$(nproc)}" --target tymclock tymclient tym_bare_clock \
  tym_gen_data tym_bench >/dev/null

work=$(mktemp -d)
# TYM_BENCH_KEEP=1 keeps the run's folder (the programs' output, callgrind's files) and names it.
if [ -n "${TYM_BENCH_KEEP:-}" ]; then
  trap 'echo "bench: the run'"'"'s files are in $work" >&2' EXIT
else
  trap 'rm -rf "$work"' EXIT
fi
./build-bench/bench/tym_gen_data "$work/ten/data" 10 50000 >/dev/null

# Each program gets a home and runtime folder of its own, so nothing is shared between them.
prepare_home() {
  mkdir -p "$work/$1/home" "$work/$1/config" "$work/$1/run" "$work/$1/data"
  chmod 700 "$work/$1/run"
}
for h in empty ten ktt wr bare bare2 bare3 bare4 wake ana; do prepare_home "$h"; done
# The analysis step's user: the same ten years, untouched by the other steps.
cp -a "$work/ten/data/." "$work/ana/data/"
steps=${TYM_BENCH_STEPS:-all}

cat > "$work/inner.sh" <<'INNER'
set -u
work=$1 secs=$2 rounds=$3 bin=$4 steps=$5
openbox >/dev/null 2>&1 &
sleep 1

now_ms() { date +%s%3N; }
# start NAME -> sets pid; runs the program with its own home folder. What it writes goes to
# log.NAME, shown when it ends before its time.
start() {
  local h=$work/$1 log=$work/log.$1
  echo "== $(date -u +%T) start on ${DISPLAY:-no display}" >>"$log"
  case $1 in
    empty|ten|ana) env HOME="$h/home" XDG_CONFIG_HOME="$h/config" XDG_RUNTIME_DIR="$h/run" \
                 "$bin" "/U=$h/data/" "/I=$h/data/tymclock.ini" >>"$log" 2>&1 & ;;
    ktt) env HOME="$h/home" XDG_CONFIG_HOME="$h/config" XDG_RUNTIME_DIR="$h/run" \
           dbus-run-session -- ktimetracker >>"$log" 2>&1 & ;;
    wr) env HOME="$h/home" XDG_CONFIG_HOME="$h/config" XDG_RUNTIME_DIR="$h/run" \
          dbus-run-session -- workrave >>"$log" 2>&1 & ;;
    bare|bare2|bare3|bare4) env HOME="$h/home" XDG_CONFIG_HOME="$h/config" XDG_RUNTIME_DIR="$h/run" \
            "$(dirname "$bin")/../bench/tym_bare_clock" >>"$log" 2>&1 & ;;
    wake) env HOME="$h/home" XDG_CONFIG_HOME="$h/config" XDG_RUNTIME_DIR="$h/run" \
            "$(dirname "$bin")/../bench/tym_bare_clock" --no-paint >>"$log" 2>&1 & ;;
  esac
  pid=$!
}
# alive NAME PID STEP: says (on the run's output and standard error) when a program measured
# in STEP is no longer running, with the last lines it wrote.
declare -A dead
alive() {
  kill -0 "$2" 2>/dev/null && return 0
  [ -n "${dead[$1]:-}" ] && return 1
  dead[$1]=1
  local rc=0
  wait "$2" 2>/dev/null || rc=$?
  echo "died $1 $3 $rc"
  { echo "bench: $1 ended in step $3 (exit status $rc); its last lines:"; tail -5 "$work/log.$1"; } >&2
  return 1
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
members() { # every process started with the home folder of NAME (one look over /proc)
  grep -lzxF "HOME=$work/$1/home" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3
}
# Ends a program with everything it started (a client, helpers that left its process tree).
stop() {
  local p
  for p in $(tree "$1" | tac); do kill "$p" 2>/dev/null; done
  wait "$1" 2>/dev/null || true
  for p in $(members "$name"); do kill "$p" 2>/dev/null; done
}
# Ends every process of NAME and waits (up to 15 s) until they are gone: a clock started again
# while the last one still ends would hand its start to it and leave.
stop_all() {
  local p left
  for p in $(members "$1"); do kill "$p" 2>/dev/null; done
  for _ in $(seq 150); do
    left=$(members "$1"); [ -z "$left" ] && return
    sleep 0.1
  done
}
# The clock's own process: without its client, and without the D-Bus daemon that a program
# started where no session bus runs (as here) starts for itself.
clock_of() { local p; for p in $1; do grep -qx tymclock "/proc/$p/comm" 2>/dev/null && echo "$p"; done; }

# The ten-year user's analysis over the ten years, on the display of the start-up rounds.
# First start of its folder: the new user's wizard closed with Esc, and the clock left
# running until its first whole minute has moved the older records into the year archives,
# as they lie for a user of ten years. Then, as a returning user with the period set to the
# ten years up to today, the activities window is opened (the remote command OPEN=), its
# analysis page chosen (F8) and "Calculate" pressed (its Alt key) three times, each once the
# last is done. For each press the probe gives the clock's CPU (all threads) until it is
# quiet again and the longest wait for an answer of its main thread.
analysis_step() {
  local h=$work/ana p w key press
  local ini=$h/data/tymclock.ini
  local -a envs=(env HOME="$h/home" XDG_CONFIG_HOME="$h/config" XDG_RUNTIME_DIR="$h/run")
  name=ana
  start ana; p=$pid
  for _ in $(seq 100); do [ -n "$(windows "$p")" ] && break; sleep 0.2; done
  sleep 3
  for w in $(xdotool search --all --pid "$p" --name "First Steps|Erste Schritte" 2>/dev/null); do
    xdotool windowactivate --sync "$w" key Escape 2>/dev/null
  done
  for _ in $(seq 450); do
    compgen -G "$h/data/[0-9][0-9][0-9][0-9]/Aktivit*.log" >/dev/null && break
    sleep 0.2
  done
  sleep 3
  alive ana "$p" analysis-first-start || return 0
  stop_all ana
  python3 "$work/period.py" "$ini"
  start ana; p=$pid
  for _ in $(seq 100); do [ -n "$(windows "$p")" ] && break; sleep 0.2; done
  sleep 10
  "${envs[@]}" "$bin" "/U=$h/data/" "/I=$ini" OPEN=ACTIVITIES >>"$work/log.ana" 2>&1
  w=""
  for _ in $(seq 100); do
    for c in $(xdotool search --all --onlyvisible --pid "$p" --name "Aktivit|Activit" 2>/dev/null); do
      xdotool getwindowname "$c" 2>/dev/null | grep -qE "Aktivitäten|Activities" && w=$c
    done
    [ -n "$w" ] && break
    sleep 0.2
  done
  sleep 3
  if [ -z "$w" ] || ! alive ana "$p" analysis-open; then
    echo "bench: the activities window did not open for the analysis" >&2
    stop_all ana
    return 0
  fi
  key=alt+c
  xdotool getwindowname "$w" | grep -q "Aktivit" && key=alt+r
  xdotool windowactivate --sync "$w" key F8 2>/dev/null
  sleep 2
  for press in 1 2 3; do
    xdotool windowactivate --sync "$w" 2>/dev/null
    echo "analysis $press $(python3 "$work/probe.py" "$(clock_of "$(members ana)")" "$w" "$key")"
    sleep 2
  done
  [ -n "${TYM_BENCH_KEEP:-}" ] && import -window root "$work/analysis.png" 2>/dev/null
  stop_all ana
}
if [ "$steps" = analysis ]; then
  analysis_step
  exit 0
fi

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
# Each program has an X display of its own (Xvfb with openbox), so that none repaints for
# another's window. A program counts with every process of its own: the clock with the client
# it starts, KTimeTracker and Workrave with the D-Bus daemon and the helpers they start, found
# by the home folder each was given.
idle_names="empty ten ktt wr bare bare2 bare3 bare4 wake"
declare -A pids displays xpids
# start_display NAME: an Xvfb display of its own with openbox, its screen saver off (it would
# start after ten minutes without input, and the client hides its bar while it runs, as it
# should: the figures at rest are of the bar that shows). Xvfb writes the number of the
# free display it took into a file, read once the line is whole (a read with a timeout from a
# pipe can come back empty: the program then got the display ":" and Qt aborted at its start);
# a display that does not answer is started again.
start_display() {
  local f=$work/display.$1 d="" try
  for try in 1 2 3; do
    : >"$f"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -s 0 -nolisten tcp 3>"$f" >>"$work/log.xvfb.$1" 2>&1 &
    xpids[$1]=$!
    for _ in $(seq 300); do
      d=$(sed -n '1{/^[0-9][0-9]*$/p;q}' "$f")
      [ -n "$d" ] && [ "$(wc -c <"$f")" -eq $(( ${#d} + 1 )) ] && break
      d=""
      sleep 0.1
    done
    if [ -n "$d" ] && DISPLAY=":$d" xdpyinfo >/dev/null 2>&1; then
      displays[$1]=":$d"
      DISPLAY=":$d" openbox >/dev/null 2>&1 &
      return 0
    fi
    kill "${xpids[$1]}" 2>/dev/null
    echo "bench: the display for $1 did not start (try $try)" >&2
  done
  return 1
}
for name in $idle_names; do start_display "$name" || exit 1; done
sleep 1
# A returning user: the first start of each clock's folder shows the wizard of a new user,
# closed as a user closes it (Esc); the clock is then ended and started again.
for name in empty ten; do DISPLAY=${displays[$name]} start "$name"; pids[$name]=$pid; done
sleep 8
for name in empty ten; do
  alive "$name" "${pids[$name]}" first-start || continue
  for w in $(DISPLAY=${displays[$name]} xdotool search --all --pid "${pids[$name]}" --name "First Steps|Erste Schritte" 2>/dev/null); do
    DISPLAY=${displays[$name]} xdotool windowactivate --sync "$w" key Escape 2>/dev/null
  done
done
sleep 2
for name in empty ten; do stop_all "$name"; done
for name in $idle_names; do DISPLAY=${displays[$name]} start "$name"; pids[$name]=$pid; done
# Past the clock's first whole minute: the one-time work of a start done there (the monthly
# archiving, the log written after the first show) is not the second at rest.
sleep 75
for name in $idle_names; do alive "$name" "${pids[$name]}" settling || true; done
# The processes of each program, found once (the client and helpers are up by now).
declare -A procs
for name in $idle_names; do procs[$name]=$(members "$name"); done
cpu_ns() {
  local sum=0 p f
  for p in $1; do
    for f in /proc/$p/task/*/schedstat; do [ -r "$f" ] && sum=$((sum + $(cut -d" " -f1 "$f"))); done
  done
  echo $sum
}
# Wake-ups: the voluntary context switches of every thread (each is one sleep ended).
wakeups() {
  local sum=0 p f v
  for p in $1; do
    for f in /proc/$p/task/*/status; do
      v=$(awk '/^voluntary_ctxt_switches/ {print $2}' "$f" 2>/dev/null)
      sum=$((sum + ${v:-0}))
    done
  done
  echo $sum
}
rss_kb() {
  local sum=0 p v
  for p in $1; do v=$(awk '/VmRSS/ {print $2}' /proc/$p/status 2>/dev/null); sum=$((sum + ${v:-0})); done
  echo $sum
}
# The client the clock started, on its own (its share of the clock's figures).
client_of() { local p; for p in $1; do grep -q tymclient "/proc/$p/comm" 2>/dev/null && echo "$p"; done; }
declare -A c0 w0 k0 clients
for name in $idle_names; do clients[$name]=$(client_of "${procs[$name]}"); done
# What a process costs at rest depends on the core it runs on and on what else runs there at
# the time, as much as on the process: two copies of the bare window, left where the system
# put them, differed by up to twice in one period on this machine (the machine's own services
# and the other programs' X servers share the cores, and a process stays on one core for
# minutes). So each clock is pinned to one core together with a bare window of its own, which
# meets what the clock meets there; the two clients share a core, and two more bare windows
# share one as the control: their ratio shows what the method can tell apart. Each period
# every pair moves on by one core; over as many periods as there are cores each pair has spent
# one period on every core. The other programs and all X servers stay free.
cores=($(awk '/^Cpus_allowed_list/ {print $2}' /proc/self/status | tr ',' '\n' |
  awk -F- '{for (c = $1; c <= ($2 == "" ? $1 : $2); c++) print c}'))
pairs=("$(clock_of "${procs[empty]}") ${pids[bare]}" "$(clock_of "${procs[ten]}") ${pids[bare2]}"
  "${clients[empty]} ${clients[ten]}" "${pids[bare3]} ${pids[bare4]}")
pin_round() {
  local i=0 pair p
  for pair in "${pairs[@]}"; do
    for p in $pair; do
      taskset -a -p -c "${cores[$(( (i + $1) % ${#cores[@]} ))]}" "$p" >/dev/null 2>&1
    done
    i=$((i + 1))
  done
}
echo "load idle-start $(cut -d' ' -f1-3 /proc/loadavg)"
for round in $(seq 0 $(( ${TYM_BENCH_IDLE_ROUNDS:-${#cores[@]}} - 1 ))); do
  pin_round "$round"
  # A process moved to another core finds its caches cold there once; that is not the rest.
  sleep 3
  for name in $idle_names; do
    c0[$name]=$(cpu_ns "${procs[$name]}"); w0[$name]=$(wakeups "${procs[$name]}")
    k0[$name]=$(cpu_ns "${clients[$name]}")
  done
  s0=$(now_ms)
  sleep "$secs"
  s1=$(now_ms)
  for name in $idle_names; do
    alive "$name" "${pids[$name]}" idle || continue
    c1=$(cpu_ns "${procs[$name]}"); w1=$(wakeups "${procs[$name]}"); k1=$(cpu_ns "${clients[$name]}")
    echo "idle $name $(( c1 - ${c0[$name]} )) $(( s1 - s0 )) $(rss_kb "${procs[$name]}") $(( w1 - ${w0[$name]} )) $(( k1 - ${k0[$name]} )) $(rss_kb "${clients[$name]}") $(rss_kb "$(clock_of "${procs[$name]}")")"
  done
done
echo "load idle-end $(cut -d' ' -f1-3 /proc/loadavg)"
for name in $idle_names; do stop_all "$name"; done

# Instructions a second at rest (callgrind, user space; independent of the machine's load):
# the bare window, and the returning user's clock with the client it starts. Each process is
# counted from the end of its settling (its first window shown and then 75 s, past the clock's
# first whole minute) for `cg_secs` seconds: its counts are zeroed and then dumped through
# callgrind_control, and its own period runs from the zeroing to the dump.
cg_secs=30
for name in bare empty; do
  h=$work/$name
  case $name in
    bare) prog=("$(dirname "$bin")/../bench/tym_bare_clock") ;;
    empty) prog=("$bin" "/U=$h/data/" "/I=$h/data/tymclock.ini") ;;
  esac
  echo "== $(date -u +%T) callgrind on ${displays[$name]}" >>"$work/log.$name"
  env DISPLAY=${displays[$name]} HOME="$h/home" XDG_CONFIG_HOME="$h/config" XDG_RUNTIME_DIR="$h/run" \
    valgrind --tool=callgrind --trace-children=yes --dump-instr=yes --callgrind-out-file="$work/cg.$name.%p" \
    "${prog[@]}" >>"$work/log.$name" 2>&1 &
  pid=$!
  for _ in $(seq 240); do
    [ -n "$(DISPLAY=${displays[$name]} windows "$pid")" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.5
  done
  sleep 75
  if alive "$name" "$pid" callgrind; then
    declare -A z=()
    cgpids=$(members "$name")
    for p in $cgpids; do
      z[$p]=$(now_ms)
      callgrind_control -z "$p" >/dev/null 2>&1 || unset "z[$p]"
    done
    sleep "$cg_secs"
    for p in $cgpids; do
      [ -n "${z[$p]:-}" ] || continue
      t1=$(now_ms)
      callgrind_control -d "$p" >/dev/null 2>&1 || continue
      for _ in $(seq 100); do [ -s "$work/cg.$name.$p.1" ] && break; sleep 0.1; done
      f=$work/cg.$name.$p.1
      [ -s "$f" ] || continue
      cmd=$(awk '/^cmd:/ {print $2; exit}' "$f")
      ir=$(awk '/^(summary|totals):/ {print $2; exit}' "$f")
      lines=$(python3 bench/code_footprint.py "$f" 2>/dev/null | head -1)
      echo "instr $name $(basename "$cmd") ${ir:-0} $(( t1 - ${z[$p]} )) ${lines:-0}"
    done
    unset z
  fi
  stop_all "$name"
done
for name in $idle_names; do kill "${xpids[$name]}" 2>/dev/null; done
analysis_step
INNER

# The analysis step's helpers. period.py sets the analysis period of a settings file to the
# ten years up to today (dates kept as day numbers from 30 December 1899).
cat > "$work/period.py" <<'PERIOD'
import datetime, sys
path = sys.argv[1]
today = datetime.date.today()
day = lambda d: str((d - datetime.date(1899, 12, 30)).days)
keys = {"dtpVon_Date": day(today.replace(year=today.year - 10, day=1)), "dtpBis_Date": day(today)}
text = open(path, encoding="utf-8", errors="surrogateescape").read() if __import__("os").path.exists(path) else ""
nl = "\r\n" if "\r\n" in text or not text else "\n"
lines, out, inside, done = text.splitlines(), [], False, False
for line in lines:
    if line.startswith("["):
        inside = line.strip() == "[Aktivitaeten]"
        out.append(line)
        if inside and not done:
            out += [f"{k}={v}" for k, v in keys.items()]
            done = True
        continue
    if inside and line.split("=", 1)[0] in keys:
        continue
    out.append(line)
if not done:
    out += ["[Aktivitaeten]"] + [f"{k}={v}" for k, v in keys.items()]
open(path, "w", encoding="utf-8", errors="surrogateescape").write(nl.join(out) + nl)
PERIOD
# probe.py PID WINDOW KEY: presses KEY (xdotool) in the active window, then every 50 ms reads
# the CPU of PID (all its threads, /proc/PID/stat) and sends WINDOW an X _NET_WM_PING, which
# Qt answers from the main thread. Ends when PID has used no more than two clock ticks in a
# second (or after 60 s) and prints: the CPU in ms from the press until the last second
# before that quiet one began, that time in ms, the longest wait for a ping's answer in ms
# (a ping still unanswered counts until the end), pings sent, pings answered.
cat > "$work/probe.py" <<'PROBE'
import ctypes, os, select, subprocess, sys, time
pid, window, key = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
tick = 1000 / os.sysconf("SC_CLK_TCK")
def cpu_ticks():
    f = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return int(f[11]) + int(f[12])
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XPending.argtypes = [ctypes.c_void_p]
x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(Event)]
x.XConnectionNumber.argtypes = [ctypes.c_void_p]
d = x.XOpenDisplay(None)
root = x.XDefaultRootWindow(d)
protocols, ping = x.XInternAtom(d, b"WM_PROTOCOLS", 0), x.XInternAtom(d, b"_NET_WM_PING", 0)
x.XSelectInput(d, root, 1 << 17)  # StructureNotifyMask: Qt sends its answer to the root window so
CLIENT_MESSAGE = 33
sent, answered, worst, serial = {}, 0, 0.0, 0
def send():
    global serial
    serial += 1
    e = Event()
    e.xclient.type, e.xclient.window, e.xclient.message_type, e.xclient.format = CLIENT_MESSAGE, window, protocols, 32
    e.xclient.l[0], e.xclient.l[1], e.xclient.l[2] = ping, serial, window
    x.XSendEvent(d, window, 0, 0, ctypes.byref(e))
    x.XFlush(d)
    sent[serial] = time.monotonic()
def receive(until):
    global answered, worst
    fd = x.XConnectionNumber(d)
    while True:
        while x.XPending(d):
            e = Event()
            x.XNextEvent(d, ctypes.byref(e))
            c = e.xclient
            if e.type == CLIENT_MESSAGE and c.message_type == protocols and c.l[0] == ping and c.l[1] in sent:
                worst = max(worst, time.monotonic() - sent.pop(c.l[1]))
                answered += 1
        left = until - time.monotonic()
        if left <= 0:
            return
        select.select([fd], [], [], left)
c0 = cpu_ticks()
t0 = time.monotonic()
subprocess.run(["xdotool", "key", key], check=False)
samples = [(t0, c0)]
while time.monotonic() - t0 < 60:
    send()
    receive(time.monotonic() + 0.05)
    now, c = time.monotonic(), cpu_ticks()
    samples.append((now, c))
    # quiet: the last second cost at most two ticks
    old = [s for s in samples if s[0] <= now - 1.0]
    if old and now - t0 > 1.5 and c - old[-1][1] <= 2:
        end = old[-1]
        break
else:
    end = samples[-1]
receive(time.monotonic() + 0.2)
now = time.monotonic()
for t in sent.values():
    worst = max(worst, now - t)
print(f"{(end[1] - c0) * tick:.0f} {(end[0] - t0) * 1000:.0f} {worst * 1000:.0f} {serial} {answered}")
PROBE

raw="$work/raw.txt"
{
  echo "when $(date -u '+%Y-%m-%d %H:%M UTC')"
  echo "state $(git describe --always --dirty 2>/dev/null || echo unknown) $(git rev-parse --abbrev-ref HEAD 2>/dev/null)"
  echo "machine $(nproc --all) cores, $(awk -F': ' '/^model name/ {print $2; exit}' /proc/cpuinfo)"
  echo "cores $(awk '/^Cpus_allowed_list/ {print $2}' /proc/self/status)"
  echo "load run-start $(cut -d' ' -f1-3 /proc/loadavg)"
} > "$raw"
xvfb-run -a -s "-screen 0 1280x1024x24 -s 0" bash "$work/inner.sh" "$work" "$secs" "$rounds" \
  "${TYM_BENCH_BIN:-$PWD/build-bench/bin/tymclock}" "$steps" >> "$raw" ||
  echo "bench: the measuring ended early (exit status $?); the table shows what was measured" >&2
echo "load run-end $(cut -d' ' -f1-3 /proc/loadavg)" >> "$raw"

python3 - "$raw" <<'PY'
import statistics, sys
label = {"empty": "tymclock, fresh folder", "ten": "tymclock, ten years",
         "ktt": "KTimeTracker", "wr": "Workrave",
         "bare": "bare Qt window painting the second, on the fresh clock's core",
         "bare2": "the same, on the ten-year clock's core",
         "bare3": "the same, the control's first",
         "bare4": "the same, the control's second",
         "wake": "a timer waking each second, no paint",
         "ana": "tymclock, ten years, analysis"}
BARES = ("bare", "bare2", "bare3", "bare4")
nan = float("nan")
start, periods, instr, code, loads, info, died, own, presses = {}, {}, {}, {}, {}, {}, [], {}, []
for line in open(sys.argv[1]):
    f = line.split()
    if not f:
        continue
    if f[0] == "start":
        start.setdefault(f[1], []).append((f[3], f[4]))
    elif f[0] == "idle":
        secs = int(f[3]) / 1000
        # CPU of all processes and threads in microseconds per second, MB resident, wake-ups
        # per second, the CPU and resident memory of the client the clock started.
        # One line a program for each period at rest; the memory is the last period's.
        periods.setdefault(f[1], []).append(
            (int(f[2]) / 1e3 / secs, int(f[4]) / 1024, int(f[5]) / secs, int(f[6]) / 1e3 / secs, int(f[7]) / 1024))
        own[f[1]] = int(f[8]) / 1024 if len(f) > 8 else nan
    elif f[0] == "instr":
        instr.setdefault(f[1], {})[f[2]] = int(f[3]) / (int(f[4]) / 1000)
        code.setdefault(f[1], {})[f[2]] = int(f[5]) if len(f) > 5 else nan
    elif f[0] == "load":
        loads[f[1]] = " ".join(f[2:5])
    elif f[0] == "analysis" and len(f) == 7:
        # press, CPU (ms), until quiet (ms), longest wait for the main thread (ms), pings sent, answered
        presses.append(tuple(int(v) for v in f[1:]))
    elif f[0] == "died":
        died.append(f"{label.get(f[1], f[1])} ended in the step `{f[2]}` (exit status {f[3]})")
    elif f[0] in ("when", "state", "machine", "cores"):
        info[f[0]] = " ".join(f[1:])
# A program's figures at rest: the mean of its periods, which for a pinned process is its
# figure over every core (its memory: the last period's).
idle = {k: (statistics.fmean(p[0] for p in v), v[-1][1], statistics.fmean(p[2] for p in v),
            statistics.fmean(p[3] for p in v), v[-1][4]) for k, v in periods.items()}
def med(vals):
    v = [int(x) for x in vals if x != "NA"]
    return statistics.median(v) if v else nan
def num(x, fmt=".0f"):
    return "–" if x != x else format(x, fmt)
def ratio(a, b):
    return nan if a != a or b != b or b == 0 else a / b
def ips(name, prog):
    return instr.get(name, {}).get(prog, nan) / 1000
print(f"{info.get('when', '?')}, state {info.get('state', '?')}, {info.get('machine', '?')}, "
      f"measured on cores {info.get('cores', '?')}")
print("load average (1, 5, 15 min): " + "; ".join(
    f"{k} {loads[k]}" for k in ("run-start", "idle-start", "idle-end", "run-end") if k in loads))
print()
full = bool(start or idle)
if full:
    print("| program | first window (ms) | main window (ms) | CPU at rest (µs/s, all processes) | x the bare window | of it the client (µs/s) | wake-ups (/s) | resident (MB) | of it the client (MB) |")
    print("|---|---|---|---|---|---|---|---|---|")
    # The column's yardstick: the four bare windows together.
    bares = [idle[b][0] for b in BARES if b in idle]
    bare = statistics.fmean(bares) if bares else nan
    for k in ["empty", "ten", "ktt", "wr", *BARES, "wake"]:
        s = start.get(k, [])
        cpu, rss, wake, client, crss = idle.get(k, (nan, nan, nan, nan, nan))
        first = num(med(a for a, _ in s)) if s else "–"
        main = num(med(b for _, b in s)) if s else "–"
        clock = k in ("empty", "ten")
        print(f"| {label[k]} | {first} | {main} | {num(cpu)} | {num(ratio(cpu, bare), '.2f')} | "
              f"{num(client) if clock else '–'} | {num(wake, '.1f')} | {num(rss, '.1f')} | {num(crss, '.1f') if clock else '–'} |")
if instr:
    # The lines of code: distinct 64-byte lines of machine code run in the period. A tick
    # after a second's sleep finds the caches mostly cold, so its cost follows them more
    # closely than the instructions (bench/code_footprint.py).
    print("\n| instructions a second at rest (callgrind, 30 s) | k/s | lines of code run in the 30 s |\n|---|---|---|")
    for k, progs in instr.items():
        for prog, v in sorted(progs.items()):
            name = "bare Qt window painting the second" if k == "bare" else label[k]
            print(f"| {name}: {prog} | {v / 1000:.0f} | {num(code.get(k, {}).get(prog, nan))} |")
# The figures the clock is held to, side by side.
rounds = []
if "empty" in start and "ten" in start:
    rounds = [int(b2) / int(b1) for (_, b1), (_, b2) in zip(start["empty"], start["ten"]) if "NA" not in (b1, b2)]
print("\n| figure | measured | goal |\n|---|---|---|")
if full:
    # Over all periods, in which each pair has been on every core; beside it the ratio of
    # each period.
    def over_all(mine, yard):
        rs = [ratio(a, b) for a, b in zip(mine, yard)]
        return f"{num(ratio(sum(mine), sum(yard)), '.2f')} × the bare window (periods: " + \
            ", ".join(num(r, '.2f') for r in rs) + f"); {num(statistics.fmean(mine) if mine else nan)} " \
            f"against {num(statistics.fmean(yard) if yard else nan)} µs/s"
    def cpu_of(k):
        return [p[0] for p in periods.get(k, [])]
    # The clients share a core with each other, not with a bare window: they are held against
    # the four bare windows of the same period.
    all_bares = [statistics.fmean(v) for v in zip(*(cpu_of(b) for b in BARES))]
    for k, own_bare in (("empty", "bare"), ("ten", "bare2")):
        clock = [p[0] - p[3] for p in periods.get(k, [])]
        cli = [p[3] for p in periods.get(k, [])]
        print(f"| {label[k]}, returning user: the clock's CPU at rest, all threads, without the client, "
              f"against the bare window on its core | {over_all(clock, cpu_of(own_bare))} | ≤ 1.1 × |")
        print(f"| {label[k]}: the client it starts, against the four bare windows | {over_all(cli, all_bares)} | ≤ 1.1 × |")
    print(f"| the method's control: two bare windows on one core, the second against the first | "
          f"{over_all(cpu_of('bare4'), cpu_of('bare3'))} | 1 × |")
    print(f"| instructions a second at rest | bare window {num(ips('bare', 'tym_bare_clock'))} k; "
          f"clock {num(ips('empty', 'tymclock'))} k; client {num(ips('empty', 'tymclient'))} k | clock ≤ 115 k, client ≤ 115 k |")
    for k in ("empty", "ten"):
        _, rss, _, _, crss = idle.get(k, (nan, nan, nan, nan, nan))
        print(f"| resident memory, returning user's clock ({label[k].split(', ')[1]}), its own process | "
              f"{num(own.get(k, nan), '.1f')} MB (the client {num(crss, '.1f')} MB, with the D-Bus daemon it started "
              f"{num(rss, '.1f')} MB in all) | ≤ 42 MB |")
if rounds:
    e = med(b for _, b in start["empty"]); t = med(b for _, b in start["ten"])
    print(f"| ten-year start, clock window against the empty start | {num(ratio(t, e), '.2f')} × "
          f"(rounds: " + ", ".join(f"{r:.2f}" for r in rounds) + ") | ≤ 1.1 × in every round |")
if presses:
    cpus = [p[1] for p in presses]
    waits = [p[3] for p in presses]
    sent = sum(p[4] for p in presses); got = sum(p[5] for p in presses)
    print(f"| ten-year analysis over ten years, the press of Calculate until done: the clock's CPU, all threads | "
          f"{statistics.median(cpus):.0f} ms (presses: " + ", ".join(f"{c}" for c in cpus) + ") | ≤ 300 ms |")
    print(f"| the same presses: the longest wait for an answer of the clock's main thread (a ping every 50 ms) | "
          f"{max(waits)} ms ({got} of {sent} pings answered; until done: " + ", ".join(f"{p[2]}" for p in presses) +
          " ms) | answers throughout (every ping, none past 100 ms) |")
for d in died:
    print(f"\nNot measured in full: {d}.")
PY

[ "$steps" = analysis ] && exit 0
echo
./build-bench/bench/tym_bench --benchmark_min_time=0.5 2>/dev/null | sed -n '/^Benchmark/,$p'
