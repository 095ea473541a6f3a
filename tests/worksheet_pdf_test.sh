#!/usr/bin/env bash
# `zor-test --print`, without a display, read back as a reader of PDF reads it (pdffonts;
# pdftotext, with and without -layout): every variant's pages ask each drawn pair's two expressions
# exactly once and the expressions without a partner, in the order of their numbers and
# letters; its key, on a page of its own, gives each number its partner's letter; every page
# names its variant.
#   worksheet_pdf_test.sh PROGRAM SOURCE_DIR
set -uo pipefail
program=$1
source_dir=$2
export LC_ALL=C.UTF-8
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" \
    --print "$source_dir/examples/stolici-klas.zor" -o "$work/stolici.pdf" --variants 3 ||
    { echo "FAIL  zor-test --print gave status $?"; exit 1; }
failures=0
# Every font in the file, so that it prints alike on any computer.
fonts=$(pdffonts "$work/stolici.pdf" | awk 'NR > 2 { print $1, $(NF - 4) }')
if [ -n "$fonts" ] && ! grep -qv ' yes$' <<<"$fonts"; then
    echo "ok    every font embedded: $(tr '\n' ' ' <<<"$fonts")"
else
    echo "FAIL  fonts not embedded: $fonts"
    failures=$((failures + 1))
fi
for mode in "" -layout; do
    # shellcheck disable=SC2086  # no argument for the reading order
    pdftotext $mode "$work/stolici.pdf" "$work/stolici${mode}.txt" ||
        { echo "FAIL  pdftotext $mode cannot read the PDF"; failures=$((failures + 1)); continue; }
    python3 - "$source_dir/examples/stolici-klas.zor" "$work/stolici${mode}.txt" "${mode:-reading order}" <<'PY' ||
import re
import sys

test, text, mode = sys.argv[1:]
pairs, unpaired = {}, []
for line in open(test, encoding="utf-8"):
    line = line.strip()
    if line.startswith("#") or "=" not in line:
        continue
    left, right = (side.strip() for side in line.split("=", 1))
    if left:
        pairs[left] = right
    else:
        unpaired.append(right)
letters = "абвгдежзиклмнопрстуфхцчшщюя"
problems = []
sheets, keys = {}, {}
for number, page in enumerate(open(text, encoding="utf-8").read().split("\f")[:-1], 1):
    marks = set(re.findall(r"Вариант ([А-Я])", page))
    if len(marks) != 1:
        problems.append(f"page {number} names the variants {sorted(marks)}")
        continue
    (variant,) = marks
    is_key = "Ключ" in page
    (keys if is_key else sheets).setdefault(variant, []).append(page)
if sorted(sheets) != ["А", "Б", "В"] or sorted(keys) != ["А", "Б", "В"]:
    problems.append(f"worksheets of {sorted(sheets)}, keys of {sorted(keys)}")
draws = set()
for variant, pages in sorted(sheets.items()):
    sheet = "\n".join(pages)
    def count(expression):
        return len(re.findall(r"(?<!\w)" + re.escape(expression) + r"(?!\w)", sheet))
    asked = [left for left in pairs if count(left) == 1]
    draws.add(tuple(asked))
    for left, right in pairs.items():
        want = 1 if left in asked else 0
        if count(left) != want or count(right) != want:
            problems.append(f"{variant}: „{left}“ {count(left)} times, „{right}“ {count(right)}")
    for right in unpaired:
        if count(right) != 1:
            problems.append(f"{variant}: „{right}“ without a partner {count(right)} times")
    if len(asked) != 8:
        problems.append(f"{variant}: {len(asked)} pairs asked, not 8")
    # The numbered and the lettered rows, in their order.
    rows = re.findall(r"(?m)^\s*(\d+)\.\s+(\S.*?)\s*$", sheet)
    choices = re.findall(r"(?m)^\s*([а-я])\)\s+(\S.*?)\s*$", sheet)
    if [int(n) for n, _ in rows] != list(range(1, 9)):
        problems.append(f"{variant}: numbers read as {[n for n, _ in rows]}")
    if "".join(letter for letter, _ in choices) != letters[:9]:
        problems.append(f"{variant}: letters read as {[c for c, _ in choices]}")
    key = dict(re.findall(r"(\d+)\.\s+([а-я])\b", "\n".join(keys.get(variant, []))))
    if len(key) != 8:
        problems.append(f"{variant}: the key gives {len(key)} answers: {key}")
    by_letter = dict(choices)
    for n, left in rows:
        if pairs.get(left) != by_letter.get(key.get(n)):
            problems.append(f"{variant}: the key gives {n}. {left} → {key.get(n)}) "
                            f"{by_letter.get(key.get(n))}")
if len(draws) != 3:
    problems.append("the variants do not draw three different sets of pairs")
for problem in problems:
    print(f"FAIL  ({mode}) {problem}")
if not problems:
    print(f"ok    ({mode}) three variants, each pair once, keys true to the sheets")
sys.exit(1 if problems else 0)
PY
        failures=$((failures + 1))
done
exit $((failures > 0))
