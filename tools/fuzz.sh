#!/usr/bin/env bash
# Fuzzes the readers of untrusted input with libFuzzer for a bounded time in all (seconds,
# default 60, shared out evenly): the test-file reader, from the example tests and the seeds
# in fuzz/corpus (sheets saved as UTF-16 text, tab rows with quoted cells, a CSV file); the
# result reader, from the records in fuzz/result-corpus; and each importer, from its sample
# files. A crash, a sanitizer report or a hang fails the run; the input that caused it is
# left in build/fuzz/ as crash-*, timeout-* or oom-*.
#   tools/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

tools/setup-packages.sh fuzz
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZOR_FUZZ=ON >/dev/null
importers=(sheet flashcards gift moodlexml kvtml)
targets=(zor_file_fuzzer result_reader_fuzzer)
for i in "${importers[@]}"; do targets+=("import_${i}_fuzzer"); done
cmake --build build/fuzz --target "${targets[@]}"

share=$(( seconds / ${#targets[@]} ))
[ "$share" -ge 1 ] || share=1
cd build/fuzz
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run() {
    local target=$1
    shift
    mkdir -p "corpus/$target"
    "./fuzz/$target" -max_total_time="$share" -timeout=10 -rss_limit_mb=2048 \
        -max_len=65536 -print_final_stats=1 "corpus/$target" "$@"
}
run zor_file_fuzzer ../../examples ../../docs ../../fuzz/corpus
run result_reader_fuzzer ../../fuzz/result-corpus
for i in "${importers[@]}"; do
    run "import_${i}_fuzzer" ../../tests/data/import ../../fuzz/corpus
done
