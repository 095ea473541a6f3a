#!/bin/bash
# Keeps docs/architecture.md true of the sources:
#   - the core folders (standard C++) include no Qt header and nothing of the window code;
#   - a room of the window code (ui/ROOM/) includes its own headers and ui/common/, and a
#     sibling room's only where it opens that window (the table below); its library links
#     the same rooms;
#   - every folder of sources is known here, so that a new one is placed on purpose.
# Prints every file and line that breaks a rule; fails when there is one.
#
#   tests/architecture_test.sh SOURCE_DIR
set -uo pipefail

root=${1:?usage: architecture_test.sh SOURCE_DIR}
cd "$root" || exit 2

core=(content test_window appearance results import editing launch worksheet web)
# Folders of sources that are neither core nor window code.
others=(app ui tests benchmarks fuzz packaging tools)
rooms=(common appearance_window learner_window results_window editor commands)
# The rooms each room may include besides itself and common/: the windows it opens.
declare -A opens=(
    [common]=""
    [appearance_window]=""
    [learner_window]="appearance_window"  # the "Color" menu
    [results_window]=""
    [editor]="learner_window"             # a try of the test
    [commands]="appearance_window learner_window results_window editor"
)
# Folders of ui/ that hold no sources.
artwork=(icons pictures)

failures=0
fail() {
    echo "$1"
    failures=$((failures + 1))
}

sources() {
    find "$@" -type f \( -name '*.h' -o -name '*.cpp' \) | sort
}

# The core: no Qt, no window code.
for folder in "${core[@]}"; do
    [[ -d $folder ]] || fail "$folder/: a core folder named here is missing"
done
while IFS= read -r hit; do
    fail "$hit: a core folder includes Qt (the core is standard C++; Qt goes in ui/)"
done < <(sources "${core[@]}" | xargs grep -nE '^\s*#\s*include\s*[<"]Qt?[A-Za-z]*[/>"]' /dev/null)
while IFS= read -r hit; do
    fail "$hit: a core folder includes the window code"
done < <(sources "${core[@]}" | xargs grep -nE '^\s*#\s*include\s*"ui/' /dev/null)

# Every top-level folder with a CMakeLists.txt is core or named among the others.
for list in */CMakeLists.txt; do
    folder=${list%/CMakeLists.txt}
    [[ " ${core[*]} ${others[*]} " == *" $folder "* ]] ||
        fail "$folder/: a folder of sources this check does not know; add it to the core or the others"
done

# The rooms: their own headers, common/, and the rooms of the windows they open.
for folder in ui/*/; do
    folder=${folder%/}
    name=${folder#ui/}
    [[ " ${rooms[*]} ${artwork[*]} " == *" $name "* ]] ||
        fail "$folder/: a room this check does not know; add it to the rooms and what it opens"
done
for room in "${rooms[@]}"; do
    [[ -d ui/$room ]] || { fail "ui/$room/: a room named here is missing"; continue; }
    allowed=" $room common ${opens[$room]} "
    while IFS=: read -r file line text; do
        used=$(sed -nE 's|.*#\s*include\s*"ui/([^/"]+)/.*|\1|p' <<<"$text")
        if [[ -z $used ]]; then
            fail "$file:$line: includes a header of ui/ outside the rooms: $text"
        elif [[ $allowed != *" $used "* ]]; then
            fail "$file:$line: the room $room includes the room $used (only ui/common/ is shared)"
        fi
    done < <(sources "ui/$room" | xargs grep -nE '^\s*#\s*include\s*"ui/' /dev/null)
    # Its library links the same rooms, and no other.
    for used in $(grep -o 'ui_[a-z_]*' "ui/$room/CMakeLists.txt" | sort -u); do
        used=${used#ui_}
        [[ $allowed == *" $used "* ]] ||
            fail "ui/$room/CMakeLists.txt: the room $room links the room $used (only ui_common is shared)"
    done
done

if ((failures > 0)); then
    echo "$failures place(s) break the layout of docs/architecture.md"
    exit 1
fi
echo "The core is standard C++, and each room of the window code keeps to itself."
