#!/usr/bin/env bash
# Time and peak memory of `zor-test --import`, and of `--check` on test files, on generated
# worst cases of every format, each just under the largest file accepted (16 MiB): a huge
# number of rows, one huge line, deeply nested XML, many tiny entries. Each must be refused
# or read in under a second and 128 MB; every run's first message is shown, so that it can
# be read for truth.
#   benchmarks/import_limits.sh PROGRAM [CASE...]
# Run it on a Release build (a Debug build is several times slower); exit status 1 when a
# case goes over a limit.
set -uo pipefail
program=$1
shift
max_seconds=1.0
max_kib=$((128 * 1024))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2

# The cases: name, then a Python expression for the file's bytes (`n`: the byte budget).
python3 - "$work" <<'EOF'
import sys, os
work = sys.argv[1]
n = 16 * 1024 * 1024 - 4096  # room for the heads and tails below

def fill(unit, budget=n):
    return unit * (budget // len(unit))

def rows(fmt, budget=n):
    out, i, size = [], 0, 0
    while True:
        line = fmt.replace("%d", str(i))
        size += len(line.encode("utf-8"))
        if size > budget:
            return "".join(out)
        out.append(line)
        i += 1

cases = {
    "rows.csv": rows("l%d;r%d\n"),
    "newlines.csv": "a;b\n" + fill("\n"),
    "one-line.csv": "a;b\n" + fill("x,"),
    "separators.csv": "a;b\n" + fill(";"),
    "one-cell.csv": "a;" + fill("x") + "\n",
    "quoted-lines.csv": 'a;"' + fill("\n") + '"\n',
    "cards.txt": "#separator:tab\n#html:true\n" + rows("<b>l%d</b>\tr%d\n"),
    "tags.txt": "#separator:tab\n#html:true\n" + "a\t" + fill("<b>") + "\n",
    "gift-answers.gift": "::T:: Свържете { " + rows("=l%d -> r%d ") + "}\n",
    "gift-questions.gift": rows("::q%d:: въпрос {=a%d -> b }\n\n"),
    "gift-one-line.gift": "Q { =a -> b " + fill("=") + "}\n",
    "gift-html.gift": "[html] Q { =a -> b =" + fill("<i>") + " -> c }\n",
    "moodle-nested.xml": '<?xml version="1.0"?><quiz>' + fill("<a>") + "</quiz>",
    "moodle-tiny.xml": '<?xml version="1.0"?><quiz>' + fill("<a/>") + "</quiz>",
    "moodle-text.xml": '<?xml version="1.0"?><quiz>' + fill("<a>x</a>") + "</quiz>",
    "moodle-attributes.xml": '<?xml version="1.0"?><quiz><q ' +
        rows('a%d="%d" ', n - 100) + "/></quiz>",
    "moodle-subquestions.xml": '<?xml version="1.0"?><quiz><question type="matching">'
        '<name><text>T</text></name>' +
        rows("<subquestion><text>l%d</text><answer><text>r%d</text></answer></subquestion>")
        + "</question></quiz>",
    "kvtml-entries.kvtml": '<?xml version="1.0"?><kvtml version="2.0"><identifiers>'
        '<identifier id="0"/><identifier id="1"/></identifiers><entries>' +
        rows('<entry id="%d"><translation id="0"><text>w%d</text></translation></entry>') +
        "</entries></kvtml>",
    # The test-file reader (`--check`), which the import's written file goes through too.
    "pairs.zor": rows("l%d = r%d\n"),
    "tab-pairs.zor": rows("l%d\tr%d\n"),
    "left-only.zor": rows("l%d =\n"),
    "tabs.zor": "a = b\n" + fill("\t"),
    "quotes.zor": "a = b\n" + fill('"\t'),
    "one-line.zor": "a = " + fill("x") + "\n",
    "newlines.zor": "a = b\n" + fill("\n"),
    "kvtml-nested.kvtml": '<?xml version="1.0"?><kvtml version="2.0"><entries>' +
        fill("<entry>") + "</entries></kvtml>",
}
for name, text in cases.items():
    data = text.encode("utf-8")
    assert len(data) <= 16 * 1024 * 1024, name
    with open(os.path.join(work, name), "wb") as f:
        f.write(data)
EOF

failures=0
printf '%-24s %6s %6s %8s %6s  %s\n' case "cpu s" "wall s" "peak MB" status "first message"
for file in "$work"/*.*; do
    name=$(basename "$file")
    [ $# -gt 0 ] && [[ " $* " != *" $name "* ]] && continue
    rm -f out.zor
    command=(--import "$name" -o out.zor)
    [[ "$name" == *.csv ]] && command+=(--columns 1,2)  # a sheet's width is no excuse
    [[ "$name" == *.zor ]] && command=(--check "$name")
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/time -v -o time.txt \
        "$program" "${command[@]}" >output.txt 2>&1
    status=$?
    # The processor's time (user and system): on a busy machine the wall clock says more of
    # the other programs than of this one.
    seconds=$(awk -F': ' '/User time|System time/ {s += $2} END {print s}' time.txt)
    wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, t, ":"); s = 0;
        for (i = 1; i <= n; ++i) s = s * 60 + t[i]; print s}' time.txt)
    kib=$(awk -F': ' '/Maximum resident set size/ {print $2}' time.txt)
    message=$(grep -v '^$' output.txt | head -1 | cut -c1-110)
    printf '%-24s %6s %6s %8s %6s  %s\n' "$name" "$seconds" "$wall" "$((kib / 1024))" "$status" "$message"
    if awk -v s="$seconds" -v m="$max_seconds" 'BEGIN { exit !(s >= m) }' || [ "$kib" -ge "$max_kib" ]; then
        failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ] || { echo "$failures over the limits (${max_seconds} s, $((max_kib / 1024)) MB)"; exit 1; }
