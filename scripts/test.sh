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
(cd build-san && ctest --output-on-failure -j"$(nproc)" --timeout 600) 2>&1 | tee build-san/ctest.log
ctest_rc=${PIPESTATUS[0]}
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
grep -E '^[0-9]+% tests passed' build-san/ctest.log || echo "ctest did not finish"
[ "$ctest_rc" = 0 ] && [ "$fuzz_rc" = 0 ] && [ "$sanitizer_rc" = 0 ]
