#!/usr/bin/env bash
# `zor-test --print`, without a display, read back as a reader of PDF reads it (pdffonts;
# pdftotext, with and without -layout): every variant's pages ask each drawn pair's two
# expressions exactly once and the expressions without a partner, in the order of their
# numbers and letters; its key, on a page of its own, gives each number its partner's letter;
# every page names its variant; every font is embedded.
#   worksheet_pdf_test.sh PROGRAM SOURCE_DIR
set -uo pipefail
program=$1
source_dir=$2
export LC_ALL=C.UTF-8
for tool in pdftotext pdffonts python3; do
    command -v "$tool" >/dev/null || { echo "FAIL  $tool is missing (tools/setup-packages.sh test)"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# checker TEST TEXT VARIANTS NAME: the text pdftotext read against the test file.
checker=$(
    cat <<'PY'
import re
import sys

test, text, variants, mode = sys.argv[1:]
variants = int(variants)
pairs, unpaired, per_attempt = {}, [], 0
for line in open(test, encoding="utf-8"):
    line = line.strip()
    if line.startswith("Двойки за опит:"):
        per_attempt = int(line.split(":")[1])
    if line.startswith("#") or "=" not in line:
        continue
    left, right = (side.strip() for side in line.split("=", 1))
    if left:
        pairs[left] = right
    else:
        unpaired.append(right)
letters = "абвгдежзиклмнопрстуфхцчшщюя"
asked_count = per_attempt or len(pairs)
names = list("АБВГДЕЖЗИ"[:variants])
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
if sorted(sheets) != names or sorted(keys) != names:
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
    if len(asked) != asked_count:
        problems.append(f"{variant}: {len(asked)} pairs asked, not {asked_count}")
    # The numbered and the lettered rows, in their order.
    rows = re.findall(r"(?m)^\s*(\d+)\.\s+(\S.*?)\s*$", sheet)
    choices = re.findall(r"(?m)^\s*([а-я])\)\s+(\S.*?)\s*$", sheet)
    if [int(n) for n, _ in rows] != list(range(1, asked_count + 1)):
        problems.append(f"{variant}: numbers read as {[n for n, _ in rows]}")
    if "".join(letter for letter, _ in choices) != letters[: asked_count + len(unpaired)]:
        problems.append(f"{variant}: letters read as {[c for c, _ in choices]}")
    key = dict(re.findall(r"(\d+)\.\s+([а-я])\b", "\n".join(keys.get(variant, []))))
    if len(key) != asked_count:
        problems.append(f"{variant}: the key gives {len(key)} answers: {key}")
    by_letter = dict(choices)
    for n, left in rows:
        if pairs.get(left) != by_letter.get(key.get(n)):
            problems.append(f"{variant}: the key gives {n}. {left} → {key.get(n)}) "
                            f"{by_letter.get(key.get(n))}")
if per_attempt and len(draws) != variants:
    problems.append("the variants do not each draw their own set of pairs")
for problem in problems:
    print(f"FAIL  ({mode}) {problem}")
if not problems:
    print(f"ok    ({mode}) {variants} variants, each pair once, keys true to the sheets")
sys.exit(1 if problems else 0)
PY
)

failures=0
# The class's test (8 of its 12 pairs in each variant) and the one with pictures.
for case in stolici-klas:3 figuri:2; do
    name=${case%:*} variants=${case#*:}
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" \
        --print "$source_dir/examples/$name.zor" -o "$work/$name.pdf" --variants "$variants" || {
        echo "FAIL  zor-test --print $name.zor gave status $?"
        failures=$((failures + 1))
        continue
    }
    fonts=$(pdffonts "$work/$name.pdf" | awk 'NR > 2 { print $1, $(NF - 4) }')
    if [ -n "$fonts" ] && ! grep -qv ' yes$' <<<"$fonts"; then
        echo "ok    $name: every font embedded: $(tr '\n' ' ' <<<"$fonts")"
    else
        echo "FAIL  $name: fonts not embedded: $fonts"
        failures=$((failures + 1))
    fi
    for mode in "" -layout; do
        # shellcheck disable=SC2086  # no argument for the reading order
        if ! pdftotext $mode "$work/$name.pdf" "$work/$name${mode}.txt"; then
            echo "FAIL  pdftotext $mode cannot read $name.pdf"
            failures=$((failures + 1))
        elif ! python3 -c "$checker" "$source_dir/examples/$name.zor" "$work/$name${mode}.txt" \
            "$variants" "$name, ${mode:-reading order}"; then
            failures=$((failures + 1))
        fi
    done
done
exit $((failures > 0))
