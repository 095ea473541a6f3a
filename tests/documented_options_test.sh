#!/usr/bin/env bash
# Every document names the same command lines and the same examples: the options that
# `zor-test --help` prints, both manual pages and the README's "Command line" section, and
# each example test in both manual pages and the README. A new option or example that one
# of them leaves out fails here, with what is missing where.
#   documented_options_test.sh PROGRAM SOURCE_DIR
set -uo pipefail
program=$1
source_dir=$2
export LC_ALL=C.UTF-8

# The long and short options named in a text: "--name" and "-o"; in a manual page every
# dash is written "\-".
options_in() {
    sed 's/\\-/-/g' | grep -oE -- '(^|[^-[:alnum:]])--?[a-z][a-z-]*' | sed -E 's/^[^-]//' |
        grep -vxE -- '-(platform|style|reverse|display|geometry|session|stylesheet|plugin|platformpluginpath|platformtheme|qwindowgeometry|qwindowicon|qwindowtitle|widgetcount|fusion)' |
        grep -xE -- '--[a-z-]+|-[a-z]' | sort -u
}

help_text=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --help) ||
    { echo "FAIL  zor-test --help gave no help"; exit 1; }
# The README's "Command line" section, up to the next heading.
readme_section=$(awk '/^## Command line/ {on = 1; next} /^## / {on = 0} on' "$source_dir/README.md")
[ -n "$readme_section" ] || { echo "FAIL  README.md has no \"## Command line\" section"; exit 1; }

declare -A documents=(
    ["zor-test --help"]="$help_text"
    ["man/zor-test.1"]="$(sed -n '/^\.SH SYNOPSIS/,/^\.SH EXIT STATUS/p' "$source_dir/man/zor-test.1")"
    ["man/bg/zor-test.1"]="$(sed -n '/^\.SH СИНТАКСИС/,/^\.SH "КОД ПРИ ЗАВЪРШВАНЕ"/p' "$source_dir/man/bg/zor-test.1")"
    ["README.md"]="$readme_section"
)
all=$(for name in "${!documents[@]}"; do options_in <<<"${documents[$name]}"; done | sort -u)
failures=0
for name in "${!documents[@]}"; do
    [ -n "${documents[$name]}" ] || { echo "FAIL  $name: the part naming the options is empty"; failures=$((failures + 1)); continue; }
    missing=$(comm -23 <(echo "$all") <(options_in <<<"${documents[$name]}") | tr '\n' ' ')
    if [ -n "$missing" ]; then
        failures=$((failures + 1))
        echo "FAIL  $name leaves out: $missing(named elsewhere)"
    else
        echo "ok    $name names every option: $(echo "$all" | tr '\n' ' ')"
    fi
done

for example in "$source_dir"/examples/*.zor; do
    file=$(basename "$example")
    for document in man/zor-test.1 man/bg/zor-test.1 README.md packaging/description; do
        # Read whole first: "grep -q" would end the pipe early, and pipefail call it a failure.
        text=$(sed 's/\\-/-/g' "$source_dir/$document")
        if grep -qF -- "$file" <<<"$text"; then
            echo "ok    $document names the example $file"
        else
            failures=$((failures + 1))
            echo "FAIL  $document does not name the example $file"
        fi
    done
done

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
