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
    local matched=yes
    grep -qE -- "$pattern" <<<"$output" || matched=no
    if [ "$got" -ne "$status" ] || [ "$matched" = no ]; then
        failures=$((failures + 1))
        printf 'FAIL  %s: zor-test %s\n      status %s (want %s); a line matching %s: %s; output:\n%s\n' \
            "$name" "$*" "$got" "$status" "$pattern" "$matched" "$output"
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
row "help names the editor" 0 "--edit \[ФАЙЛ\]" --help
row "edit, no display" 69 "няма дисплей" --edit
row "edit a file, no display" 69 "няма дисплей" --edit "$good"
row "edit two files" 64 "може да се отвори само един файл" --edit "$good" "$bad"
row "edit and check" 64 "опциите (--edit, --check|--check, --edit) не се съчетават" --edit --check "$good"
row "edit with a value" 64 "опцията --edit не приема стойност" --edit=x.zor
row "edit with an import option" 64 "--force се използва само с --import" --edit --force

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
# -o names a new file or, with --force, a regular file to replace, and nothing else: a
# folder, a symbolic link (to a regular file too, or to nothing), a FIFO or a device is
# refused with and without --force, and nothing is written through it. Run with a time
# limit: a FIFO written through would wait for a reader for ever.
mkdir "$work/papka.zor"
printf 'a = b\n' >"$work/istinski.zor"
ln -s istinski.zor "$work/vrazka.zor"
ln -s nyama.zor "$work/visyashta.zor"
mkfifo "$work/kanal.zor"
others=("papka.zor:папка" "vrazka.zor:символна връзка" "visyashta.zor:символна връзка"
    "kanal.zor:именуван канал \(FIFO\)")
# A device of its own in the work folder, where the system lets one be made (as root).
mknod "$work/ustroystvo.zor" c 1 3 2>/dev/null && others+=("ustroystvo.zor:устройство")
for other in "${others[@]}"; do
    name=${other%%:*} kind=${other#*:}
    for force in "" --force; do
        # shellcheck disable=SC2086  # no argument without --force
        output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$program" \
            --import sheet-comma.csv -o "$name" $force 2>&1)
        got=$?
        if [ "$got" -eq 1 ] &&
            grep -qE "^zor-test: ${name//./\\.} е $kind, а не обикновен файл; тестът не е записан\." \
                <<<"$output"; then
            echo "ok    import refuses $name${force:+ with $force}"
        else
            failures=$((failures + 1))
            printf 'FAIL  import -o %s %s: status %s (want 1):\n%s\n' "$name" "$force" "$got" "$output"
        fi
    done
done
if [ -d "$work/papka.zor" ] && [ -z "$(ls -A "$work/papka.zor")" ] &&
    [ "$(readlink "$work/vrazka.zor")" = istinski.zor ] &&
    [ "$(cat "$work/istinski.zor")" = "a = b" ] &&
    [ "$(readlink "$work/visyashta.zor")" = nyama.zor ] && [ ! -e "$work/nyama.zor" ] &&
    [ -p "$work/kanal.zor" ] && [ -z "$(find "$work" -maxdepth 1 -name '.*.writing*')" ]; then
    echo "ok    nothing written through a folder, a link or a FIFO"
else
    failures=$((failures + 1))
    printf 'FAIL  nothing written through a folder, a link or a FIFO:\n%s\n' "$(ls -la "$work")"
fi
# A regular file is replaced by another file, given its name in one step: a hard link to the
# old one keeps the old text.
ln "$work/sheet-comma.zor" "$work/stariyat.zor"
printf '# old\n' >"$work/sheet-comma.zor"
row "import over a regular file with force" 0 "^Записан е" --import sheet-comma.csv --force
if [ "$(cat "$work/stariyat.zor")" = "# old" ] && grep -q " = " "$work/sheet-comma.zor"; then
    echo "ok    the replaced file is a new one"
else
    failures=$((failures + 1))
    printf 'FAIL  the replaced file is a new one:\n%s\n' "$(cat "$work/stariyat.zor")"
fi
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
# A vocabulary's pictures come along into the written test's picture folder; a missing one
# is a warning, and the test is written without it.
cp "$samples/vocabulary.kvtml" "$work/"
mkdir -p "$work/kartinki" "$work/izhod"
cp "$source_dir/examples/figuri/krag.png" "$work/kartinki/katze.png"
row "import a vocabulary with its picture" 0 "^Копирани картини в izhod/zhivotni: 1\.$" \
    --import vocabulary.kvtml -o izhod/zhivotni.zor
row "the imported vocabulary passes the check" 0 "^$" --check izhod/zhivotni.zor
if cmp -s "$work/kartinki/katze.png" "$work/izhod/zhivotni/katze.png" &&
    grep -qx "Картина: zhivotni/katze.png" "$work/izhod/zhivotni.zor"; then
    echo "ok    the vocabulary's picture is copied and named"
else
    failures=$((failures + 1))
    printf 'FAIL  the vocabulary'"'"'s picture:\n%s\n' "$(ls -R "$work/izhod"; cat "$work/izhod/zhivotni.zor")"
fi
row "import again over the same pictures" 0 "^Копирани картини в izhod/zhivotni: 0 \(вече бяха там: 1\)\.$" \
    --import vocabulary.kvtml -o izhod/zhivotni.zor --force
rm "$work/kartinki/katze.png"
row "import a vocabulary without its picture" 0 \
    "предупреждение: картината „kartinki/katze\.png“ липсва; двойката „die Katze“ е без картина" \
    --import vocabulary.kvtml -o izhod/bez.zor
row "the vocabulary without its picture passes the check" 0 "^$" --check izhod/bez.zor
# A vocabulary from someone else names the teacher's files: by a full path, up the tree, as a
# file: URL, through a link in its folder, or a letter as a picture. Each is left out with a
# warning naming its entry, the rows stay, and nothing of them reaches the test's folder.
mkdir -p "$work/chuzhd/kartinki"
printf 'a letter, not a picture\n' >"$work/chuzhd/kartinki/fake.jpg"
ln -s /etc/passwd "$work/chuzhd/kartinki/link.png"
outside="е извън папката на внесения файл"
images=(/etc/passwd "$(printf '../%.0s' $(seq 20))etc/passwd" file:///proc/self/environ
    kartinki/link.png kartinki/fake.jpg)
reasons=("$outside" "$outside" "$outside" "$outside" "не е във формат JPEG или PNG")
{
    echo '<?xml version="1.0"?><kvtml version="2.0"><identifiers>'
    echo '<identifier id="0"><name>A</name></identifier><identifier id="1"><name>B</name></identifier>'
    echo '</identifiers><entries>'
    for i in "${!images[@]}"; do
        printf '<entry><translation id="0"><text>w%d</text><image>%s</image></translation>' "$i" "${images[i]}"
        printf '<translation id="1"><text>д%d</text></translation></entry>\n' "$i"
    done
    echo '</entries></kvtml>'
} >"$work/chuzhd/chuzhd.kvtml"
output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" \
    --import chuzhd/chuzhd.kvtml -o izhod/chuzhd.zor 2>&1)
got=$?
missing=""
for i in "${!images[@]}"; do
    grep -qxF "chuzhd/chuzhd.kvtml: <entry> $((i + 1)): предупреждение: картината „${images[i]}“ ${reasons[i]}; двойката „w$i“ е без картина." <<<"$output" ||
        missing+=" ${images[i]}"
done
if [ "$got" -eq 0 ] && [ -z "$missing" ] && [ ! -e "$work/izhod/chuzhd" ] &&
    [ "$(grep -c " = д" "$work/izhod/chuzhd.zor")" -eq "${#images[@]}" ] &&
    ! grep -q "^Картина:" "$work/izhod/chuzhd.zor" && ! grep -q "Копирани картини" <<<"$output"; then
    echo "ok    a vocabulary's pictures outside its folder stay there"
else
    failures=$((failures + 1))
    printf 'FAIL  a vocabulary'"'"'s pictures outside its folder: status %s, no warning for:%s\n%s\n%s\n' \
        "$got" "$missing" "$output" "$(ls -lR "$work/izhod")"
fi
# A vocabulary's entries are named by their ids, as the file can be searched for them.
{
    echo '<?xml version="1.0"?><kvtml version="2.0"><identifiers>'
    echo '<identifier id="0"/><identifier id="1"/></identifiers><entries>'
    for id in e7 e3; do
        printf '<entry id="%s"><translation id="0"><text>Hund</text></translation>' "$id"
        printf '<translation id="1"><text>куче %s</text></translation></entry>\n' "$id"
    done
    echo '</entries></kvtml>'
} >"$work/povtoreni.kvtml"
row "a vocabulary's entry named by its id" 1 \
    '^povtoreni\.kvtml: <entry id="e3">: Изразът „Hund“ вече е в левия списък \(<entry id="e7">\)\.$' \
    --import povtoreni.kvtml
truncate -s 100M "$work/big.csv"
row "import 100 MB" 1 "big\.csv: файлът е по-голям от 16 MiB" --import big.csv
# A spreadsheet program's own file, to the importer and to the reader: how to save it.
cp "$samples/tablica.ods" "$samples/tablica.xlsx" "$work/"
cp "$samples/tablica.xlsx" "$work/tablica-bez-ime"
row "import an .ods sheet" 1 \
    "^zor-test: tablica\.ods: Файлът е таблица във формат \.ods \(OpenDocument\), а не текст\. .*„Запиши като“.*„Текст CSV“ \(\.csv\) в UTF-8" \
    --import tablica.ods
row "import an .xlsx sheet without its extension" 1 \
    "^zor-test: tablica-bez-ime: Файлът е таблица във формат \.xlsx \(Office Open XML\)" \
    --import tablica-bez-ime
row "check an .xlsx sheet" 1 \
    "^tablica\.xlsx:1: Файлът е таблица във формат \.xlsx \(Office Open XML\), а не текст\. .*„Запиши като“" \
    --check tablica.xlsx
row "import an unknown format" 1 "notes\.odt: форматът не е познат" --import notes.odt
row "import a missing file" 1 "^zor-test: липсва\.csv: " --import липсва.csv
row "import without a file" 64 "след --import липсва файлът" --import
row "import two files" 64 "--import внася точно един файл" --import a.csv b.csv
row "output without import" 64 "^zor-test: --output се използва само с --import, --print или --export-web$" -o x.zor
row "web page without its file name" 64 "^zor-test: --export-web иска -o СТРАНИЦА\.html" --export-web "$good"
row "web page without a test" 64 "след --export-web липсва файлът на теста" --export-web
row "web page and check" 64 "не се съчетават" --export-web "$good" --check "$good" -o x.html
row "web page of a bad test" 1 "repeated.zor:4: Изразът „a“ вече е в левия списък" \
    --export-web "$bad" -o bad.html
[ ! -e "$work/bad.html" ] || { failures=$((failures + 1)); echo "FAIL  a bad test was written as a web page"; }
row "question zero" 64 "--question иска номер" --import moodle.xml --question 0
row "one language twice" 64 "--languages иска два различни номера" --import a.kvtml --languages 1,1

# A sheet's first row: usual column names are a heading, left out and named; a row that
# only may be one is kept and named. A sheet of three columns is imported by two of them.
printf 'Дума;Превод\nкотка;cat\nкуче;dog\n' >"$work/dumi.csv"
printf '%s\n' 'Държава;Столица;Континент' 'България;София;Европа' 'Япония;Токио;Азия' \
    'Франция;Париж;Европа' 'Египет;Кайро;Африка' 'Перу;Лима;Южна Америка' >"$work/strani.csv"
row "import a sheet with a heading" 0 \
    "^zor-test: бележка: Първият ред „Дума; Превод“ е взет за заглавие и не е двойка\. Ако е двойка, внесете файла отново с --no-heading\.$" \
    --import dumi.csv
row "the sheet without its heading passes the check" 0 "^$" --check dumi.zor
row "import a sheet's heading as a pair" 0 "^Записан е dumi2\.zor \(редове с изрази: 3\)\.$" \
    --import dumi.csv --no-heading -o dumi2.zor
row "three columns unchosen" 1 \
    "^strani\.csv:1: Таблицата има 3 колони: 1 \(A\) „Държава“, 2 \(B\) „Столица“, 3 \(C\) „Континент“\. Изберете двете, които са двойката\.$" \
    --import strani.csv
row "three columns: how to choose" 1 \
    "^zor-test: изберете колоните на левия и десния израз с --columns, например --columns 1,2 или --columns A,B\.$" \
    --import strani.csv
row "a possible heading is kept and named" 0 \
    "^zor-test: бележка: Първият ред „Държава; Столица; Континент“ може да е заглавие, но е внесен като двойка\. Ако е заглавие, внесете файла отново с --heading\.$" \
    --import strani.csv --columns 1,2
row "two columns by letter, the heading chosen" 0 "^Записан е stolici\.zor \(редове с изрази: 5\)\.$" \
    --import strani.csv --columns B,A --heading -o stolici.zor
row "the chosen columns pass the check" 0 "^$" --check stolici.zor
if grep -qx "София = България" "$work/stolici.zor" && ! grep -q "Държава" "$work/stolici.zor"; then
    echo "ok    the chosen columns, without the heading"
else
    failures=$((failures + 1))
    printf 'FAIL  the chosen columns, without the heading:\n%s\n' "$(cat "$work/stolici.zor")"
fi
row "a column out of range" 1 \
    "^strani\.csv: Във файла няма колона 7 \(G\); колоните му са 3: 1 \(A\) „Държава“" \
    --import strani.csv --columns 1,7
row "a chosen column's repeated text names the sheet's line" 1 \
    "^strani\.csv:4: Изразът „Европа“ вече е в десния списък \(ред 2\)\.$" \
    --import strani.csv --columns 1,C --heading -o kontinenti.zor
row "one column twice" 64 "--columns иска две различни колони на таблицата, например 1,3 или A,C" \
    --import strani.csv --columns 2,B
row "column zero" 64 "--columns иска две различни колони" --import strani.csv --columns 0,1
row "one column only" 64 "--columns иска две различни колони" --import strani.csv --columns 1
row "columns without import" 64 "^zor-test: --columns се използва само с --import$" --columns 1,2
row "heading and no heading" 64 "^zor-test: --heading и --no-heading не се съчетават$" \
    --import dumi.csv --heading --no-heading
row "heading without import" 64 "^zor-test: --no-heading се използва само с --import$" --no-heading

# The results lines are checked, the folder's existence is not (it may be a share mounted
# only in class).
printf 'Резултати: няма/такава/папка\nДвойки за опит: 2\na = 1\nb = 2\nc = 3\n= 4\n' >"$work/klas.zor"
row "check the results lines" 1 "klas.zor:2: При 1 десни израза без двойка всеки опит трябва да има поне 3 двойки" --check "$work/klas.zor"
sed -i 's/Двойки за опит: 2/Двойки за опит: 3/' "$work/klas.zor"
# A sound test with results names the folder they go to, absolute and with symbolic links
# resolved, on a line without a line number: a script tells it from a problem.
real_work=$(cd "$work" && pwd -P)
row "check a results folder that is not there yet" 0 \
    "^$work/klas\.zor: резултатите се записват в „$real_work/няма/такава/папка“$" --check "$work/klas.zor"
mkdir -p "$work/istinska/rezultati" "$work/testove"
ln -s istinska "$work/vrazka"
printf 'Резултати: ../vrazka/rezultati\na = 1\n' >"$work/testove/gore.zor"
row "check a results folder up and through a link" 0 \
    "^testove/gore\.zor: резултатите се записват в „$real_work/istinska/rezultati“$" --check testove/gore.zor
printf 'Резултати: %s\na = 1\n' "$work/vrazka/rezultati" >"$work/testove/pulen.zor"
row "check an absolute results folder through a link" 0 \
    "^testove/pulen\.zor: резултатите се записват в „$real_work/istinska/rezultati“$" --check testove/pulen.zor

# Results: a folder with one file that is no record; the tables go out as CSV without a
# display, and the file is listed with its reason.
results="$work/rezultati"
mkdir -p "$results"
printf '{"format": ' >"$results/счупен.zor-result.json"
row "results without a folder" 64 "след --results липсва папката с резултати" --results
row "csv without results" 64 "^zor-test: --csv се използва само с --results$" --csv x.csv
row "results and check" 64 "опциите --check, --results не се съчетават|опциите --results, --check не се съчетават" --results "$results" --check "$good"
row "results and a file" 64 "излишен аргумент след --results" --results "$results" "$good"
row "results of a missing folder" 66 "липсва" --results "$work/липсва"
# The CSV begins with a byte-order mark, written out byte by byte: "." would match one byte
# of it in the C locale and the whole mark in a UTF-8 one.
bom=$'\xef\xbb\xbf'
row "results without a display" 0 "^${bom}Клас;Име;Тест;Начало" --results "$results"
row "results lists an unreadable file" 0 "счупен.zor-result.json: " --results "$results" --csv "$work/r.csv"
row "results CSV not written" 73 "r.csv: " --results "$results" --csv "$work/няма/r.csv"
if [ "$(head -c 3 "$work/r.csv" | od -An -tx1 | tr -d ' ')" = efbbbf ] &&
    grep -q "^Тест;Ляв израз;Десен израз" "$work/r.csv"; then
    echo "ok    results CSV: byte-order mark and both tables"
else
    failures=$((failures + 1))
    printf 'FAIL  results CSV:\n%s\n' "$(cat "$work/r.csv")"
fi

# The workbook: without a display, in place of a file of the teacher's, never half written.
row "xlsx without results" 64 "^zor-test: --xlsx се използва само с --results$" --xlsx x.xlsx
row "xlsx and csv" 64 "--csv и --xlsx не се съчетават" --results "$results" --csv r.csv --xlsx r.xlsx
row "xlsx without a file" 64 "след --xlsx липсва стойност" --results "$results" --xlsx
printf 'old' >"$work/r.xlsx"
row "results as xlsx" 0 "счупен.zor-result.json: " --results "$results" --xlsx "$work/r.xlsx"
row "results xlsx not written" 73 "r.xlsx: Файлът не може да се създаде" --results "$results" --xlsx "$work/няма/r.xlsx"
row "results xlsx of a missing folder" 66 "липсва" --results "$work/липсва" --xlsx "$work/r2.xlsx"
if [ "$(head -c 2 "$work/r.xlsx")" = PK ] && [ ! -e "$work/r2.xlsx" ] &&
    [ -z "$(find "$work" -maxdepth 1 -name '.zor-*.tmp')" ]; then
    echo "ok    results xlsx: a workbook in place of the old file, nothing else left"
else
    failures=$((failures + 1))
    printf 'FAIL  results xlsx:\n%s\n' "$(ls -la "$work")"
fi

# Records checked against their test beside the folder: Иван's record with a copy a sync
# client left, and Стоян's forged from it (two pairs rewritten to his wrong answers, every
# verdict right, 100%), which agrees with itself but not with the test.
klas="$work/klas"
mkdir -p "$klas/rezultati"
printf 'Заглавие: Столици\nБългария = София\nГърция = Атина\nРумъния = Букурещ\nСърбия = Белград\nАвстрия = Виена\nУнгария = Будапеща\n= Прага\n' >"$klas/stolici.zor"
print=$(sha256sum "$klas/stolici.zor" | cut -c1-64)
sed "s/f1830ba89bb31e448a44cbb5a99456b63a6069f0a7ab9412ed399f479bb2f8c8/$print/" \
    "$source_dir/tests/data/recorded-attempt.json" >"$klas/rezultati/7а-Иван.zor-result.json"
cp "$klas/rezultati/7а-Иван.zor-result.json" "$klas/rezultati/7а-Иван (1).zor-result.json"
sed -e 's/"attempt": "0011/"attempt": "ff11/' -e 's/"name": "Иван"/"name": "Стоян"/' \
    -e 's/{"left": "Румъния", "right": "Букурещ"/{"left": "Румъния", "right": "Виена"/' \
    -e 's/{"left": "Австрия", "right": "Виена"/{"left": "Австрия", "right": "Букурещ"/' \
    -e 's/"verdict": "wrong"/"verdict": "right"/' -e 's/"Прага", "verdict": "right"/"Прага", "verdict": "wrong"/' \
    -e 's/Верни: 67%/Верни: 100%/' \
    "$klas/rezultati/7а-Иван.zor-result.json" >"$klas/rezultati/7а-Стоян.zor-result.json"
row "a forged record is told apart" 0 "^zor-test: 7а-Стоян\.zor-result\.json: не съответства на теста: " \
    --results "$klas/rezultati" --csv -
row "a copy is named beside its attempt" 0 "^7а;Иван;Столици;.*;7а-Иван( \(1\))?\.zor-result\.json;[0-9a-f]{64};7а-Иван" \
    --results "$klas/rezultati" --csv -
row "the test named with --test" 0 "^zor-test: 7а-Стоян\.zor-result\.json: не съответства на теста: " \
    --results "$klas/rezultati" --test "$klas/stolici.zor" --csv -
row "the workbook checks against the test named" 0 "^zor-test: 7а-Стоян\.zor-result\.json: не съответства на теста: " \
    --results "$klas/rezultati" --test "$klas/stolici.zor" --xlsx "$work/klas.xlsx"
row "a test named that is not there" 0 "липсва\.zor" --results "$klas/rezultati" --test "$work/липсва.zor" --csv -
row "test without results" 64 "^zor-test: --test се използва само с --results$" --test "$klas/stolici.zor"
row "test without a file" 64 "след --test липсва файлът на теста" --results "$klas/rezultati" --test
mkdir -p "$work/bez-test"
cp "$klas/rezultati/7а-Иван.zor-result.json" "$work/bez-test/"
row "records without their test are said to be unchecked" 0 "^zor-test: 1 опит не е проверен срещу теста" \
    --results "$work/bez-test" --csv -
counted=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --results "$klas/rezultati" \
    --csv - 2>/dev/null | grep -c "^7а;")
if [ "$counted" = 1 ]; then
    echo "ok    one row: the copy and the forged record are not counted"
else
    failures=$((failures + 1))
    echo "FAIL  one row wanted, the copy and the forged record not counted: $counted rows"
fi

# --print, without a display: the worksheet beside the test or in -o; a test that cannot be
# read and a PDF that cannot be written each have their status and a message in Bulgarian.
cp -r "$source_dir/examples/figuri.zor" "$source_dir/examples/figuri" "$work/"
row "print beside the test" 0 "^Записан е \./figuri\.pdf \(варианти: 1," --print figuri.zor
row "print in -o" 0 "^Записан е листове\.pdf \(варианти: 4," --print figuri.zor -o листове.pdf \
    --variants 4
row "print a bad test" 1 "repeated\.zor:4: Изразът „a“ вече е в левия списък" --print "$bad" -o x.pdf
row "print a missing test" 1 "^zor-test: тестът от „липсва\.zor“ не може да се отпечата\.$" \
    --print липсва.zor -o x.pdf
row "print into a missing folder" 73 "^zor-test: Файлът „няма/x\.pdf“ не може да се запише: " \
    --print figuri.zor -o няма/x.pdf
mkdir "$work/papka.pdf"
row "print over a folder" 73 "^zor-test: papka\.pdf е папка, а не обикновен файл; листовете не са записани" \
    --print figuri.zor -o papka.pdf
row "print over the test itself" 73 "^zor-test: \./figuri\.zor е самият тест; листовете не са записани" \
    --print figuri.zor -o ./figuri.zor
row "print without a file" 64 "след --print липсва файлът на теста" --print
row "print two tests" 64 "--print отпечатва точно един тест" --print figuri.zor "$good"
row "too many variants" 64 "--variants иска брой варианти от 1 до 27" --print figuri.zor --variants 28
row "variants not a number" 64 "--variants иска брой варианти от 1 до 27" --print figuri.zor --variants два
row "variants without print" 64 "^zor-test: --variants се използва само с --print$" --variants 2
row "print and check" 64 "не се съчетават" --print figuri.zor --check figuri.zor
if [ -f "$work/figuri.pdf" ] && [ -f "$work/листове.pdf" ] && [ ! -e "$work/x.pdf" ] &&
    [ -z "$(ls -A "$work/papka.pdf")" ] && cmp -s figuri.zor "$source_dir/examples/figuri.zor"; then
    echo "ok    the worksheets written, and nothing where printing failed"
else
    failures=$((failures + 1))
    printf 'FAIL  the worksheets written, and nothing where printing failed:\n%s\n' "$(ls -la "$work")"
fi

# Without an argument, and for a test file that keeps no results, nothing is written in the
# user's folders: each run is stopped after its window has been up for a while.
home="$work/home"
mkdir -p "$home"
for args in "" "$good"; do
    # shellcheck disable=SC2086  # no argument at all for the built-in test
    env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" XDG_DATA_HOME="$home/data" \
        XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" XDG_STATE_HOME="$home/state" \
        QT_QPA_PLATFORM=offscreen "$program" $args >/dev/null 2>&1 &
    pid=$!
    sleep 2
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
done
written=$(find "$home" -mindepth 1)
if [ -z "$written" ]; then
    echo "ok    nothing written without results"
else
    failures=$((failures + 1))
    printf 'FAIL  nothing written without results:\n%s\n' "$written"
fi

# A record that waits in a user's data folder for a results folder that was away is delivered
# by any start of the program with a window, beside it; while the folder is still away it
# stays, untouched.
# waiting_record HOME FOLDER: an unfinished attempt kept for FOLDER, not delivered yet.
record_name="7а-Иван_Петров-20240304T091502Z-3f9c2a7b10d4e685.zor-result.json"
waiting_record() {
    local attempts="$1/data/zor-test/attempts"
    mkdir -p "$attempts"
    printf '%s\n' '{' '"format": "zor-result", "version": 1,' \
        '"attempt": "9d41c0e2b7a35f68a1e04c3b2d7f9e15",' \
        '"test": {"title": "Столици", "sha256": "f1830ba89bb31e448a44cbb5a99456b63a6069f0a7ab9412ed399f479bb2f8c8", "pairs_in_file": 2},' \
        '"learner": {"name": "Иван Петров", "class": "7а"},' \
        '"started": "2024-03-04T11:15:02+02:00", "ended": "2024-03-04T11:16:10+02:00",' \
        '"pairs": [{"left": "България", "right": "София", "file_pair": 1}, {"left": "Гърция", "right": "Атина", "file_pair": 2}],' \
        '"unpaired": {"left": [], "right": []},' \
        '"steps": [{"action": "recorded", "button": "Избрах", "left": "България", "right": "София", "verdict": "right", "at": "2024-03-04T11:16:10+02:00"}],' \
        '"grade": "unfinished"' '}' >"$attempts/$record_name"
    printf '{"format": "zor-result-state", "version": 1, "file_name": "%s", "results_folder": "%s", "created": false, "delivered": false, "resumable": true}\n' \
        "$record_name" "$2" >"$attempts/$record_name.state"
}
# start_a_while HOME ARGUMENT...: the program on a virtual screen, stopped after a while.
start_a_while() {
    local home=$1
    shift
    env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" XDG_DATA_HOME="$home/data" \
        XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" XDG_STATE_HOME="$home/state" \
        QT_QPA_PLATFORM=offscreen "$program" "$@" >/dev/null 2>&1 &
    local pid=$!
    sleep 2
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}
delivery() {
    local name=$1 condition=$2
    if eval "$condition"; then
        echo "ok    $name"
    else
        failures=$((failures + 1))
        printf 'FAIL  %s: %s\n%s\n' "$name" "$condition" "$(find "$work/deliveries" | sort)"
    fi
}
mkdir -p "$work/deliveries"
for start in editor built-in plain-test results-window; do
    home="$work/deliveries/$start"
    away="$home/share/rezultati"
    waiting_record "$home" "$away"
    kept="$home/data/zor-test/attempts/$record_name"
    cp "$kept" "$home/record"  # as it was
    case $start in
        editor) arguments=(--edit) ;;
        built-in) arguments=() ;;
        plain-test) arguments=("$good") ;;
        results-window) arguments=(--results "$results") ;;
    esac
    start_a_while "$home" "${arguments[@]}"
    delivery "delivery, $start: nothing lost while the folder is away" \
        "[ ! -e '$home/share' ] && cmp -s '$kept' '$home/record' && grep -q '\"delivered\": false' '$kept.state'"
    mkdir -p "$away"
    start_a_while "$home" "${arguments[@]}"
    delivery "delivery, $start: delivered once the folder is back" \
        "[ -f '$away/$record_name' ] && grep -q '\"delivered\": true' '$kept.state' &&
         '$program' --results '$away' --csv - 2>&1 | grep -q '^7а;Иван Петров;Столици;2024-03-04 11:15;68;'"
done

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
