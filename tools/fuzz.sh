#!/usr/bin/env bash
# Fuzzes the test-file reader with libFuzzer for a bounded time (seconds, default 60),
# starting from the example tests and the seeds in fuzz/corpus (sheets saved as UTF-16 text,
# tab rows with quoted cells, a CSV file). A crash, a sanitizer report or a hang fails the run;
# the input that caused it is left in build/fuzz/ as crash-*, timeout-* or oom-*.
#   tools/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

tools/setup-packages.sh fuzz
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZOR_FUZZ=ON >/dev/null
cmake --build build/fuzz --target zor_file_fuzzer

corpus=build/fuzz/corpus
mkdir -p "$corpus"
cd build/fuzz
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
./fuzz/zor_file_fuzzer -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 "$(basename "$corpus")" ../../examples ../../docs \
    ../../fuzz/corpus
