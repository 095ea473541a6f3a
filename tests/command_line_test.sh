#!/usr/bin/env bash
# The program's command line as a teacher or a script uses it: each row is a command line,
# the exit status it must give and a pattern its output (standard output and error) must
# hold. Runs without a display unless a row names a Qt platform.
#   command_line_test.sh PROGRAM SOURCE_DIR
set -uo pipefail
program=$1
source_dir=$2
good="$source_dir/examples/bilki.zor"
bad="$source_dir/tests/data/repeated.zor"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"  # a file named like an option is looked for here

failures=0
# row NAME STATUS PATTERN [ARGUMENT...]
row() {
    local name=$1 status=$2 pattern=$3
    shift 3
    local output got
    output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@" 2>&1)
    got=$?
    if [ "$got" -ne "$status" ] || ! grep -qE -- "$pattern" <<<"$output"; then
        failures=$((failures + 1))
        printf 'FAIL  %s: zor-test %s\n      status %s (want %s), output:\n%s\n' \
            "$name" "$*" "$got" "$status" "$output"
    else
        echo "ok    $name"
    fi
}

row "help" 0 "^Употреба: zor-test \[--\] \[ФАЙЛ\]" --help
row "short help" 0 "^Употреба: zor-test" -h
row "version" 0 "^zor-test [0-9]+\.[0-9]+\.[0-9]+$" --version
row "version with Qt's options" 0 "^zor-test [0-9]" -platform offscreen -style=fusion --version
row "check a sound file" 0 "^$" --check "$good"
row "check a bad file" 1 "repeated.zor:4: Изразът „a“ вече е в левия списък" --check "$bad"
row "check a missing file" 1 "липсва\.zor" --check липсва.zor
row "argument after version" 64 "^zor-test: излишен аргумент след --version: x$" --version x
row "argument after help" 64 "излишен аргумент след -h: x" -h x
row "two requests" 64 "опциите --help, --version не се съчетават" --help --version
row "check without a file" 64 "след --check липсва файлът" --check
row "check with two files" 64 "--check проверява точно един файл" --check "$good" "$bad"
row "two files" 64 "може да се отвори само един файл" "$good" "$bad"
row "unknown long option" 64 "^zor-test: непозната опция --frob$" --frob
row "unknown short option" 64 "^zor-test: непозната опция -x$" -x
row "value on a flag" 64 "опцията --help не приема стойност" --help=yes
row "Qt's option without its value" 64 "след -style липсва стойност" -style
row "wrong command line shows the usage" 64 "^Употреба: zor-test" -x
row "no display" 69 "^zor-test: няма дисплей .*DISPLAY.*" 
row "no display for a file" 69 "xvfb-run -a zor-test" "$good"
row "a file named like an option, no display" 69 "няма дисплей" -- -x

# --import, without a display: a written file passes --check; nothing is overwritten
# without --force; a file with problems is named with its line and nothing is written.
samples="$source_dir/tests/data/import"
cp "$samples/sheet-comma.csv" "$samples/moodle.xml" "$samples/quiz.gift" "$work/"
printf 'a,b\n"c,d\ne,f\n' >"$work/open-quote.csv"
printf 'a;b\na;c\n' >"$work/repeated.csv"
printf 'x' >"$work/notes.odt"
row "import a sheet" 0 "^Записан е \./sheet-comma\.zor \(редове с изрази: 5\)\.$" \
    --import sheet-comma.csv
row "the imported sheet passes the check" 0 "^$" --check sheet-comma.zor
row "import over a file" 1 "sheet-comma\.zor вече съществува; за да бъде заменен, добавете --force" \
    --import sheet-comma.csv
row "import over a file with force" 0 "^Записан е" --import sheet-comma.csv --force
row "import one Moodle question" 0 "^Записан е reki\.zor" \
    --import moodle.xml --question 2 -o reki.zor
row "the imported question passes the check" 0 "^$" --check reki.zor
row "import a GIFT file" 0 "Пропуснати въпроси от други видове" --import quiz.gift -o quiz.zor
row "the imported GIFT file passes the check" 0 "^$" --check quiz.zor
row "import a quote never closed" 1 "^open-quote\.csv:2: Кавичката, която отваря клетка" \
    --import open-quote.csv
row "import a repeated expression" 1 \
    "^repeated\.csv:2: Изразът „a“ вече е в левия списък \(ред 1\)\." --import repeated.csv
row "a repeated expression writes nothing" 1 "repeated\.zor не е записан" --import repeated.csv
truncate -s 100M "$work/big.csv"
row "import 100 MB" 1 "big\.csv: файлът е по-голям от 16 MiB" --import big.csv
row "import an unknown format" 1 "notes\.odt: форматът не е познат" --import notes.odt
row "import a missing file" 1 "^zor-test: липсва\.csv: " --import липсва.csv
row "import without a file" 64 "след --import липсва файлът" --import
row "import two files" 64 "--import внася точно един файл" --import a.csv b.csv
row "output without import" 64 "^zor-test: --output се използва само с --import$" -o x.zor
row "question zero" 64 "--question иска номер" --import moodle.xml --question 0
row "one language twice" 64 "--languages иска два различни номера" --import a.kvtml --languages 1,1

# "--" ends Qt's options too: a file named "-style=bogus" is opened as a test, and Qt never
# hears of a style. The window's error dialog waits for a click, so the run is stopped once
# the file's problem is on standard error.
log="$work/dash.log"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
    "$program" -platform offscreen -- -style=bogus >"$log" 2>&1 &
pid=$!
for _ in $(seq 300); do
    grep -q "^-style=bogus: " "$log" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
if grep -q "^-style=bogus: " "$log" && ! grep -q "style override" "$log"; then
    echo "ok    double dash ends Qt's options"
else
    failures=$((failures + 1))
    printf 'FAIL  double dash ends Qt'"'"'s options: zor-test -platform offscreen -- -style=bogus\n%s\n' \
        "$(cat "$log")"
fi

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
