#!/usr/bin/env bash
# Writes cmake/tymclock-code-order.txt: the functions of tymclock that a returning user's start
# and the first whole minute at rest run (fresh user folder, callgrind), one symbol a line.
# The optimised build links them side by side (clock/CMakeLists.txt), so that the pages of
# code the start touches are few. Run it again when the start changed much: a function the
# list does not name links after the listed ones, and a name that is gone is skipped.
#
#   bash bench/code-order.sh            (builds build-bench/ as bench/run.sh does)
#
# TYM_BENCH_BIN names another tymclock program to profile.
set -euo pipefail
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive
for p in valgrind xvfb openbox xdotool x11-utils; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    apt-get install -y -qq --no-install-recommends "$p" >/dev/null
done
if [ -z "${TYM_BENCH_BIN:-}" ]; then
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTYM_BUILD_TESTS=OFF \
    -DTYM_BUILD_BENCH=ON >/dev/null
  cmake --build build-bench -j"${TYM_BUILD_JOBS:-$(nproc)}" --target tymclock tymclient >/dev/null
fi
bin=$(realpath "${TYM_BENCH_BIN:-build-bench/bin/tymclock}")
out=$PWD/cmake/tymclock-code-order.txt

work=$(mktemp -d)
xpid="" wmpid=""
cleanup() {
  for p in $(members); do kill "$p" 2>/dev/null; done
  [ -n "$wmpid" ] && kill "$wmpid" 2>/dev/null
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/home" "$work/config" "$work/run" "$work/data"
chmod 700 "$work/run"
# Every process started with this run's home folder: the clock, its client, a D-Bus daemon.
members() { grep -lzxF "HOME=$work/home" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3; }
stop_all() {
  local p
  for p in $(members); do kill "$p" 2>/dev/null; done
  for _ in $(seq 150); do [ -z "$(members)" ] && return; sleep 0.1; done
}
run() {
  env HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" \
    "$@" "$bin" "/U=$work/data/" "/I=$work/data/tymclock.ini" >>"$work/log" 2>&1 &
  pid=$!
}

: >"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xpid=$!
d=""
for _ in $(seq 300); do
  d=$(sed -n '1{/^[0-9][0-9]*$/p;q}' "$work/display")
  [ -n "$d" ] && break
  sleep 0.1
done
[ -n "$d" ] || { echo "code-order: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$d"
openbox >/dev/null 2>&1 &
wmpid=$!
sleep 1

# The first start of the folder shows the new user's wizard, closed as a user closes it.
run env
sleep 8
for w in $(xdotool search --all --pid "$pid" --name "First Steps|Erste Schritte" 2>/dev/null); do
  xdotool windowactivate --sync "$w" key Escape 2>/dev/null
done
sleep 2
stop_all

# The returning user's start under callgrind, past the first whole minute at rest.
run valgrind --tool=callgrind --demangle=no --callgrind-out-file="$work/cg.%p"
for _ in $(seq 240); do
  [ -n "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null)" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.5
done
sleep 75
kill -0 "$pid" 2>/dev/null || { echo "code-order: the clock ended early; its log:" >&2; cat "$work/log" >&2; exit 1; }
callgrind_control -d "$pid" >/dev/null 2>&1
for _ in $(seq 300); do [ -s "$work/cg.$pid.1" ] && break; sleep 0.1; done
stop_all

# The functions of the program's own file that ran (any cost of their own), by name.
callgrind_annotate --inclusive=no --threshold=100 "$work/cg.$pid.1" |
  awk -v obj="[$bin]" '$NF == obj { f = $(NF - 1); sub(/.*:/, "", f); print f }' |
  sed 's/'"'"'[0-9]*$//' | grep -v '^0x\|^(below main)$' | LC_ALL=C sort -u >"$out.new"
[ -s "$out.new" ] || { echo "code-order: no function found" >&2; rm -f "$out.new"; exit 1; }
mv "$out.new" "$out"
echo "code-order: $(wc -l <"$out") functions in $out"
