#!/usr/bin/env bash
# Configures and builds the suite (Ninja, ccache). Usage: scripts/build.sh [kind]
#   plain      build/       optimised, no instrumentation: what scripts/run.sh starts (default)
#   sanitized  build-san/   every library, program and test under ASan + UBSan (the test build)
#   fuzz       build-fuzz/  clang, the logic libraries and the libFuzzer targets of tests/fuzz
set -euo pipefail
cd "$(dirname "$0")/.."
kind="${1:-plain}"
bash scripts/install-deps.sh
# Clones in other folders share the compiler cache: paths below the checkout count relative.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
jobs="${TYM_BUILD_JOBS:-$(nproc)}"
case "$kind" in
  plain)
    dir=build
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null ;;
  sanitized)
    dir=build-san
    # -O1 keeps the sanitized tests quick to build and readable in a report; asserts stay on.
    cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DTYM_SANITIZE=ON >/dev/null ;;
  fuzz)
    dir=build-fuzz
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DTYM_FUZZ=ON >/dev/null ;;
  *)
    echo "usage: scripts/build.sh [plain|sanitized|fuzz]" >&2
    exit 2 ;;
esac
cmake --build "$dir" -j"$jobs"
