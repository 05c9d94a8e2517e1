#!/usr/bin/env bash
# Runs every fuzz target of tests/fuzz for a bounded time from its seed corpus and prints
# how many inputs each one ran. A finding (crash, sanitizer report, broken round trip,
# leak, time-out) fails the script; its input is kept in build-san/fuzz-runs/findings/:
# fix the fault and add the input to the target's seed folder as a regression seed.
# The targets are built by the test build (scripts/build.sh sanitized) into build-san/fuzzers/.
# The run's time is shared out: FUZZ_TOTAL_SECONDS (default 150) bounds the whole run,
# so each target gets FUZZ_TOTAL_SECONDS x FUZZ_JOBS / targets seconds (at least 5);
# FUZZ_SECONDS sets each target's time instead. FUZZ_JOBS (default: the cores) say how
# many run at once.
# Each target starts from a fixed seed (FUZZ_SEED, default 1), so that a run is repeatable:
# what CI finds, the same command finds on a developer's machine. FUZZ_SEED=0 lets libFuzzer
# pick a new seed every run, for longer exploratory runs. An input counts as hung after 30 s:
# on a machine busy with other work the slowest targets take seconds for a large input.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${FUZZ_JOBS:-$(nproc)}"
total="${FUZZ_TOTAL_SECONDS:-150}"
seed="${FUZZ_SEED:-1}"
[ -d build-san/fuzzers ] || bash scripts/build.sh sanitized
# For the fuzz runs only, a freed block waits in a quarantine of 16 MB instead of ASan's
# 256 MB before its memory is used again. One input frees far less than that, so a use after
# free within an input is still caught; with the large quarantine nearly every allocation
# took fresh pages, and page faults were a good part of each run of the larger targets.
# The built-in settings (tests/sanitizer/SanitizerOptions.cpp), which the unit tests run
# with, stay as they are; ASAN_OPTIONS given to this script still has the last word.
export ASAN_OPTIONS="quarantine_size_mb=16${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
out=build-san/fuzz-runs
rm -rf "$out"
mkdir -p "$out/corpus" "$out/findings"
names=$(cd tests/fuzz && for d in */; do [ -x "../../build-san/fuzzers/fuzz_${d%/}" ] && echo "${d%/}"; done)
count=$(echo "$names" | grep -c . || true)
[ "$count" -gt 0 ] || { echo "no fuzz targets in build-san/fuzzers/" >&2; exit 1; }
secs=$(( total * jobs / count ))
[ "$secs" -ge 5 ] || secs=5
secs="${FUZZ_SECONDS:-$secs}"
echo "Fuzzing $count targets for $secs s each, $jobs at once, seed $seed"

run_one() {
  local name=$1 out=$2 secs=$3 seed=$4
  mkdir -p "$out/corpus/$name"
  # New inputs go to the scratch corpus; the seeds in the repository are only read.
  set +e
  "build-san/fuzzers/fuzz_$name" -max_total_time="$secs" -seed="$seed" -timeout=30 -rss_limit_mb=2048 \
    -artifact_prefix="$out/findings/$name-" "$out/corpus/$name" "tests/fuzz/$name" \
    >"$out/$name.log" 2>&1
  echo $? >"$out/$name.rc"
}
export -f run_one
echo "$names" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "$out" "$secs" "$seed"

failed=0
printf '%-22s %10s %8s  %s\n' "fuzz target" "runs" "seconds" "result"
for name in $names; do
  rc=$(cat "$out/$name.rc")
  done_line=$(grep -E '^Done [0-9]+ runs' "$out/$name.log" || true)
  runs=$(echo "$done_line" | awk '{print $2}')
  took=$(echo "$done_line" | awk '{print $5}')
  if [ "$rc" = 0 ]; then
    printf '%-22s %10s %8s  %s\n' "$name" "${runs:-?}" "${took:-?}" "ok"
  else
    failed=1
    printf '%-22s %10s %8s  %s\n' "$name" "${runs:-?}" "${took:-?}" "FINDING (exit $rc)"
  fi
done
if [ "$failed" != 0 ]; then
  # What each finding was, in short, for the last lines of the test command's output.
  for name in $names; do
    [ "$(cat "$out/$name.rc")" = 0 ] && continue
    echo "$name: $(grep -m1 -E 'ERROR: |runtime error|check failed|timeout|out-of-memory' "$out/$name.log" | cut -c1-200)"
  done >"$out/summary.txt"
  for log in "$out"/*.log; do
    name=$(basename "$log" .log)
    [ "$(cat "$out/$name.rc")" = 0 ] && continue
    echo "---- $name"
    grep -E -A25 'ERROR|check failed|runtime error|Test unit written' "$log" | head -60
  done
  echo "Findings kept in $out/findings/: fix the fault, then add the input to tests/fuzz/<target>/." >&2
  exit 1
fi
