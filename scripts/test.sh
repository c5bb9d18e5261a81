#!/usr/bin/env bash
# Installs what is missing, builds everything with the sanitizers on and runs every test,
# then builds the fuzz targets with clang and runs each for a short, fixed time.
#   ZANT_FUZZ_SECONDS  seconds per fuzz target (default 30; 0 skips fuzzing)
#   ZANT_JOBS          parallel jobs (default: all cores)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/install-deps.sh

jobs=${ZANT_JOBS:-$(nproc)}
build=${ZANT_BUILD_DIR:-$root/build/test}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZANT_SANITIZE=ON
cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$jobs"

fuzz_seconds=${ZANT_FUZZ_SECONDS:-30}
if [ "$fuzz_seconds" != "0" ]; then
    bash scripts/fuzz.sh "$fuzz_seconds"
fi
