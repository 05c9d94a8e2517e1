#!/usr/bin/env bash
# Configures and builds the suite (Ninja, ccache). Usage: scripts/build.sh [kind]
#   plain      build/       optimised, no instrumentation: what scripts/run.sh starts (default)
#   sanitized  build-san/   clang: every library, program and test under ASan + UBSan, and the
#                           libFuzzer targets of tests/fuzz from the same objects (the test build)
#   fuzz       the same as sanitized (the fuzz targets are part of the test build)
set -euo pipefail
cd "$(dirname "$0")/.."
kind="${1:-plain}"
bash scripts/install-deps.sh
# Clones in other folders share the compiler cache: paths below the checkout count relative.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
# The test build's precompiled headers: ccache takes them when told to compare by content.
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
jobs="${TYM_BUILD_JOBS:-$(nproc)}"
case "$kind" in
  plain)
    dir=build
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTYM_BUILD_TESTS=OFF >/dev/null ;;
  sanitized | fuzz)
    dir=build-san
    # A test build configured with another compiler (before it moved to clang) starts afresh.
    if [ -f build-san/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang' build-san/CMakeCache.txt; then
      rm -rf build-san
    fi
    # -O1 keeps the sanitized tests quick to build; line tables name file and line in a
    # report at a fraction of full debug information's compile and link time; asserts stay
    # on. Precompiled headers: the Qt headers are most of a file's compile time.
    CC=clang CXX=clang++ cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
      -DTYM_SANITIZE=ON -DTYM_FUZZ=ON -DTYM_PCH=ON -DTYM_TEST_PCH=ON >/dev/null ;;
  *)
    echo "usage: scripts/build.sh [plain|sanitized|fuzz]" >&2
    exit 2 ;;
esac
cmake --build "$dir" -j"$jobs"
