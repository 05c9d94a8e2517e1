#!/usr/bin/env bash
# Writes cmake/tymclock-code-order.txt: the functions of tymclock that a returning user's start
# and the first whole minute at rest run, one symbol a line; the user with a fresh folder and
# the user of ten generated years (tym_gen_data), each profiled with callgrind. The optimised
# build links them side by side (clock/CMakeLists.txt), so that the pages of code the start
# touches are few. Run it again when the start changed much: a function the list does not
# name links after the listed ones, and a name that is gone is skipped.
#
#   bash bench/code-order.sh            (builds build-bench/ as bench/run.sh does)
#
# TYM_BENCH_BIN names another tymclock program to profile (tym_gen_data still comes from
# build-bench/).
set -euo pipefail
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive
for p in valgrind xvfb openbox xdotool x11-utils; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    apt-get install -y -qq --no-install-recommends "$p" >/dev/null
done
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTYM_BUILD_TESTS=OFF \
  -DTYM_BUILD_BENCH=ON >/dev/null
targets=(tym_gen_data)
[ -z "${TYM_BENCH_BIN:-}" ] && targets+=(tymclock tymclient)
cmake --build build-bench -j"${TYM_BUILD_JOBS:-$(nproc)}" --target "${targets[@]}" >/dev/null
bin=$(realpath "${TYM_BENCH_BIN:-build-bench/bin/tymclock}")
out=$PWD/cmake/tymclock-code-order.txt

work=$(mktemp -d)
xpid="" wmpid="" home=""
# Every process started with the home folder of the user being profiled: the clock, its
# client, a D-Bus daemon.
members() { [ -n "$home" ] && grep -lzxF "HOME=$home" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3; }
stop_all() {
  local p
  for p in $(members); do kill "$p" 2>/dev/null; done
  for _ in $(seq 150); do [ -z "$(members)" ] && return; sleep 0.1; done
}
cleanup() {
  stop_all
  [ -n "$wmpid" ] && kill "$wmpid" 2>/dev/null
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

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

# profile NAME: the user's first start (the new user's wizard closed as a user closes it),
# then the returning user's start under callgrind, past the first whole minute at rest; the
# functions of the program's own file that ran (any cost of their own) go to NAME.functions.
profile() {
  local u=$work/$1 pid w
  home=$u/home
  mkdir -p "$u/home" "$u/config" "$u/run" "$u/data"
  chmod 700 "$u/run"
  [ "$1" = ten ] && build-bench/bench/tym_gen_data "$u/data" 10 50000 >/dev/null
  run() {
    env HOME="$u/home" XDG_CONFIG_HOME="$u/config" XDG_RUNTIME_DIR="$u/run" \
      "$@" "$bin" "/U=$u/data/" "/I=$u/data/tymclock.ini" >>"$u/log" 2>&1 &
    pid=$!
  }
  run env
  sleep 8
  for w in $(xdotool search --all --pid "$pid" --name "First Steps|Erste Schritte" 2>/dev/null); do
    xdotool windowactivate --sync "$w" key Escape 2>/dev/null
  done
  sleep 2
  stop_all
  run valgrind --tool=callgrind --demangle=no --callgrind-out-file="$u/cg.%p"
  for _ in $(seq 240); do
    [ -n "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null)" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.5
  done
  sleep 75
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "code-order: the clock ($1) ended early; its log:" >&2
    cat "$u/log" >&2
    exit 1
  fi
  callgrind_control -d "$pid" >/dev/null 2>&1
  for _ in $(seq 300); do [ -s "$u/cg.$pid.1" ] && break; sleep 0.1; done
  stop_all
  callgrind_annotate --inclusive=no --threshold=100 "$u/cg.$pid.1" |
    awk -v obj="[$bin]" '$NF == obj { f = $(NF - 1); sub(/.*:/, "", f); print f }' |
    sed 's/'"'"'[0-9]*$//' | grep -v '^0x\|^(below main)$' >"$work/$1.functions"
  [ -s "$work/$1.functions" ] || { echo "code-order: no function found ($1)" >&2; exit 1; }
}
profile fresh
profile ten
LC_ALL=C sort -u "$work/fresh.functions" "$work/ten.functions" >"$out"
echo "code-order: $(wc -l <"$out") functions in $out"
