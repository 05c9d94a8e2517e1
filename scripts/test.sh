#!/usr/bin/env bash
# Builds the test build (clang, ASan + UBSan, the fuzz targets with it), runs every test
# under the sanitizers, then every fuzz target for a bounded time (scripts/fuzz.sh), and
# shows the crash-point tables.
# Any failed test, sanitizer report (also from a child process) or fuzz finding fails it.
# The last line is CTest's summary.
set -uo pipefail
cd "$(dirname "$0")/.."
now() { date +%s; }
t0=$(now)
# The test build takes about 2 GB; a build that fails on a full disk need not say so.
free_kb=$(df -Pk . | awk 'NR == 2 { print $4 }')
if [ "${free_kb:-0}" -lt 3000000 ]; then
  echo "warning: only $((free_kb / 1024)) MB free on $(df -P . | awk 'NR == 2 { print $6 }'): the test build needs about 2 GB" >&2
fi
bash scripts/build.sh sanitized || { echo "the test build failed (free: $(df -Ph . | awk 'NR == 2 { print $4 }'))" >&2; exit 1; }
t1=$(now)

# Sanitizer reports are collected as files, so that one from a child process whose exit
# code no test looks at still fails the run.
reports="$PWD/build-san/sanitizer-reports"
rm -rf "$reports" build-san/crash-points
mkdir -p "$reports"
for v in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
  export "$v=log_path=$reports/report"
done
export QT_QPA_PLATFORM=offscreen
t2=$(now)
# The sessions under a window manager spend most of their time waiting for windows, so
# they run beside the other tests rather than in their slots (on 2 cores that is minutes).
# Their output follows the others'; the summary counts both.
cores=$(nproc)
(cd build-san && ctest -L '^session$' --output-on-failure -j"$(( cores < 4 ? 2 : cores / 2 ))" \
  --timeout 600 >ctest-session.log 2>&1) &
session_pid=$!
(cd build-san && ctest -LE '^session$' --output-on-failure -j"$cores" --timeout 600) 2>&1 |
  tee build-san/ctest-other.log
other_rc=${PIPESTATUS[0]}
wait "$session_pid"
session_rc=$?
echo "---- the sessions under a window manager"
cat build-san/ctest-session.log
cat build-san/ctest-other.log build-san/ctest-session.log >build-san/ctest.log
ctest_rc=$(( other_rc || session_rc ))
# One summary line for both runs, in CTest's words.
summary=$(awk '/tests passed, [0-9]+ tests failed out of/ {
    for (i = 1; i <= NF; i++) { if ($i == "failed") f += $(i - 2); if ($i == "of") n += $(i + 1) }
    c++ } END { if (c >= 1) printf "%d%% tests passed, %d tests failed out of %d\n",
    n ? int(100 * (n - f) / n) : 0, f, n }' build-san/ctest.log)
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS
t3=$(now)

bash scripts/fuzz.sh
fuzz_rc=$?
t4=$(now)

echo
for table in build-san/crash-points/*.txt; do
  [ -f "$table" ] && cat "$table" && echo
done
sanitizer_rc=0
if compgen -G "$reports/report*" >/dev/null; then
  sanitizer_rc=1
  echo "Sanitizer reports:"
  for r in "$reports"/report*; do
    echo "---- $r"
    head -60 "$r"
  done
fi
echo "Times: build $((t1 - t0)) s, tests $((t3 - t2)) s, fuzzing $((t4 - t3)) s, total $((t4 - t0)) s"
if [ "$fuzz_rc" != 0 ]; then
  echo "FAILED: fuzz findings (see above; inputs in build-san/fuzz-runs/findings/)"
  cat build-san/fuzz-runs/summary.txt 2>/dev/null
fi
[ "$sanitizer_rc" = 0 ] || echo "FAILED: sanitizer reports (see above)"
[ -n "$summary" ] && echo "$summary" || echo "ctest did not finish"
[ "$ctest_rc" = 0 ] && [ "$fuzz_rc" = 0 ] && [ "$sanitizer_rc" = 0 ]
