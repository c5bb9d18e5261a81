#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given seconds (default 30)
# on its seed corpus, all at once. Fails when any target finds a crash, hang or leak.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-30}
build=${ZANT_FUZZ_BUILD_DIR:-$root/build/fuzz}

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZANT_FUZZ=ON -DZANT_SANITIZE=ON -DZANT_BUILD_GUI=OFF -DZANT_BUILD_TESTS=OFF -DZANT_BUILD_BENCH=OFF
cmake --build "$build" -j "${ZANT_JOBS:-$(nproc)}"

targets=$(cat "$build/fuzz-targets.txt" 2>/dev/null || true)
if [ -z "$targets" ]; then
    echo "fuzz: no targets"
    exit 0
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
mkdir -p "$build/runs"
pids=()
names=()
for t in $targets; do
    corpus="$build/runs/$t-corpus"
    mkdir -p "$corpus"
    seeds="$root/fuzz/corpus/$t"
    args=("$corpus")
    [ -d "$seeds" ] && args+=("$seeds")
    ( cd "$build/runs" && "$build/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 "${args[@]}" > "$build/runs/$t.log" 2>&1 ) &
    pids+=($!)
    names+=("$t")
done

failed=0
passed=0
for i in "${!pids[@]}"; do
    if wait "${pids[$i]}"; then
        passed=$((passed + 1))
        echo "fuzz ${names[$i]}: ok ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$build/runs/${names[$i]}.log" | grep -o '[0-9]*$') runs)"
    else
        failed=$((failed + 1))
        echo "fuzz ${names[$i]}: FAILED"
        tail -n 60 "$build/runs/${names[$i]}.log"
    fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
