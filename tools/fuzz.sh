#!/usr/bin/env bash
# Fuzzes the readers of untrusted input with libFuzzer for a bounded total time (seconds,
# default 60), shared 3:2 between the test-file reader and the result reader. The test-file
# reader starts from the example tests and the seeds in fuzz/corpus (sheets saved as UTF-16
# text, tab rows with quoted cells, a CSV file); the result reader from the records in
# fuzz/result-corpus. A crash, a sanitizer report or a hang fails the run; the input that
# caused it is left in build/fuzz/ as crash-*, timeout-* or oom-*.
#   tools/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
test_file_seconds=$((seconds * 3 / 5))
result_seconds=$((seconds - test_file_seconds))

tools/setup-packages.sh fuzz
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZOR_FUZZ=ON >/dev/null
cmake --build build/fuzz --target zor_file_fuzzer result_reader_fuzzer

mkdir -p build/fuzz/corpus build/fuzz/result-corpus
cd build/fuzz
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
./fuzz/zor_file_fuzzer -max_total_time="$test_file_seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 corpus ../../examples ../../docs ../../fuzz/corpus
./fuzz/result_reader_fuzzer -max_total_time="$result_seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 result-corpus ../../fuzz/result-corpus
