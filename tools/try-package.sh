#!/usr/bin/env bash
# Tries the Debian package on a clean Debian 12 system, as a school's computer gets it:
#
#   1. makes a fresh, minimal Debian 12 root with mmdebstrap (essential packages and apt);
#   2. installs the package there with `apt install ./zor-test_<version>_<arch>.deb`,
#      which fetches its dependencies from Debian;
#   3. checks that a double click on a test file opens the learner's window (xdg-mime and
#      gio, as desktops ask); runs zor-test --version and --check on the installed examples
#      there; starts zor-test on a virtual display (Xvfb on this machine, its socket shared
#      with the root), with the built-in test and with an installed example, checks that
#      the test window shows, and takes a screenshot of each;
#   4. purges the package, and the packages it pulled in, and checks that no file of ours
#      is left: the root's files are compared with those it had before the install.
#
# Usage (as root; needs the network to deb.debian.org and takes several minutes, so it is
# not part of CI):
#
#     tools/try-package.sh [PACKAGE.deb]      (without an argument: tools/package.sh)
#
# The screenshots, logs and file lists are left in build/try-package/.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/fresh-debian-root.sh

[ "$(id -u)" -eq 0 ] || { echo "try-package: run as root (it mounts and chroots)" >&2; exit 1; }
tools/setup-packages.sh try-package
deb="$(realpath "${1:-$(tools/package.sh | tail -n 1)}")"
out="$PWD/build/try-package"
rm -rf "$out" && mkdir -p "$out"
root="$(mktemp -d /tmp/zor-test-root.XXXXXX)"
xvfb_pid=""
program_pid=""
stop_program() {
    pkill -TERM -P "$program_pid" || true
    wait "$program_pid" 2>/dev/null || true
    program_pid=""
}
cleanup() {
    [ -n "$program_pid" ] && stop_program
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf --one-file-system "$root"
}
trap cleanup EXIT

step() { printf '== %s (%ds)\n' "$*" "$SECONDS"; }
fail() { echo "try-package: $*" >&2; exit 1; }

# Runs a command in the root with /proc, /dev, /sys and the X sockets mounted; the mounts
# live in a private mount namespace and vanish with the command. (unshare ignores SIGTERM
# while it waits, so stop_program ends its child, the program.)
mount_and_chroot='
    root=$1; shift
    mount -t proc proc "$root/proc"
    for dir in /dev /sys /tmp/.X11-unix; do mount --bind "$dir" "$root$dir"; done
    exec chroot "$root" env DEBIAN_FRONTEND=noninteractive HOME=/root "$@"'
in_root() {
    unshare --mount --fork --kill-child -- sh -euc "$mount_and_chroot" in_root "$root" "$@"
}

# The root's files, apart from the package manager's own records and caches and the
# virtual file systems.
list_files() {
    (cd "$root" && find . -xdev \( -path ./proc -o -path ./sys -o -path ./dev -o -path ./tmp \
        -o -path ./run -o -path ./var/lib/dpkg -o -path ./var/lib/apt -o -path ./var/cache \
        -o -path ./var/log \) -prune -o -print | LC_ALL=C sort)
}

step "making a fresh Debian 12 root with mmdebstrap"
make_fresh_debian_root "$root"
mkdir -p "$root/tmp/.X11-unix"
# What any desktop has, so that the file type's default is asked as a file manager asks it.
in_root sh -c "apt-get update -qq && apt-get install -y -qq --no-install-recommends \
    desktop-file-utils shared-mime-info xdg-utils libglib2.0-bin" >"$out/apt-desktop.log" 2>&1 ||
    { cat "$out/apt-desktop.log"; fail "installing the desktop's tools failed"; }
list_files >"$out/files-before.txt"

step "installing $(basename "$deb") with apt"
cp "$deb" "$root/tmp/"
in_root sh -c "cd /tmp && apt-get update -qq && apt install -y ./$(basename "$deb")" \
    >"$out/apt-install.log" 2>&1 || { cat "$out/apt-install.log"; fail "apt install failed"; }
echo "   $(grep -c '^Setting up' "$out/apt-install.log") packages set up"
in_root dpkg -L zor-test >"$out/package-files.txt"
[ -e "$root/usr/share/mime/application/x-zor-test.xml" ] &&
    echo "   the MIME database knows application/x-zor-test"

step "a double click on a test file"
default="$(in_root xdg-mime query default application/x-zor-test)"
[ "$default" = zor-test.desktop ] || fail "xdg-mime: the default for test files is '$default'"
gio_says="$(in_root gio mime application/x-zor-test)"
case "$(head -n 1 <<<"$gio_says")" in
    *": zor-test.desktop") ;;
    *) fail "gio mime: $gio_says" ;;
esac
grep -q "zor-test.editor.desktop" <<<"$gio_says" || fail "gio mime does not offer the editor"
echo "   xdg-mime and gio open a .zor file with zor-test.desktop; the editor is offered"

sans="$(in_root sh -c 'command -v fc-match >/dev/null && fc-match sans-serif' || true)"
case "$sans" in
    *Mono*) fail "sans-serif is a monospace font: $sans" ;;
    "") echo "   (no fc-match in the root to ask for sans-serif)" ;;
    *) echo "   sans-serif: $sans" ;;
esac

step "the installed program without a display"
echo "   $(in_root zor-test --version)"
in_root sh -c 'for f in /usr/share/zor-test/examples/*.zor; do zor-test --check "$f"; done' ||
    fail "the installed examples do not check"
echo "   zor-test --check passes every installed example"

# Starts zor-test in the root with the given arguments, waits for its test window, takes
# screenshots of the display and of the window into $out/NAME.png and NAME-window.png, and
# ends the program.
show_window() {
    local name=$1 window=""
    shift
    (exec unshare --mount --fork --kill-child -- sh -euc "$mount_and_chroot" in_root "$root" \
        env DISPLAY="$display" LANG=C.UTF-8 zor-test "$@") >"$out/$name.log" 2>&1 &
    program_pid=$!
    for _ in $(seq 60); do
        window="$(xwininfo -display "$display" -root -children |
            grep '("zor-test" "zor-test")' | grep -E ' [0-9]{3,}x[0-9]{3,}\+' || true)"
        [ -n "$window" ] && break
        kill -0 "$program_pid" 2>/dev/null || { cat "$out/$name.log"; fail "zor-test ended early"; }
        sleep 0.5
    done
    [ -n "$window" ] || { cat "$out/$name.log"; fail "no test window appeared in 30 s"; }
    sleep 1  # let it paint
    echo "   window:$window"
    import -display "$display" -window root "$out/$name.png"
    import -display "$display" -window "$(echo "$window" | awk '{print $1}')" "$out/$name-window.png"
    echo "   screenshots: $out/$name.png, $name-window.png"
    stop_program
}

step "starting zor-test on a virtual display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$out/display" 2>"$out/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$out/display" ] && break; sleep 0.1; done
display=":$(cat "$out/display")"
show_window built-in-test
show_window example-test /usr/share/zor-test/examples/figuri.zor
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=""

step "purging zor-test"
list_files >"$out/files-installed.txt"
in_root apt purge -y zor-test >"$out/apt-purge.log" 2>&1 ||
    { cat "$out/apt-purge.log"; fail "apt purge failed"; }
list_files >"$out/files-purged.txt"

# Ours: the package's files, and anything that names the program, such as what the
# triggers of the MIME and desktop databases made of its files. Purging makes nothing new.
left="$(cd "$root" && while read -r path; do
    [ -e "$path" ] && [ ! -d "$path" ] && echo "$path"; done <"$out/package-files.txt" || true)"
[ -z "$left" ] || fail "files of the package are left: $left"
named="$(grep -iE 'zor[-_]test' "$out/files-purged.txt" || true)"
[ -z "$named" ] || fail "files named after the program are left: $named"
mentioning="$(cd "$root" && grep -rIl --exclude-dir={proc,sys,dev,tmp,run} \
    --exclude-dir={apt,log} -e 'zor-test' -e 'x-zor-test' . || true)"
[ -z "$mentioning" ] || fail "files that mention the program are left: $mentioning"
added="$(comm -13 "$out/files-installed.txt" "$out/files-purged.txt")"
[ -z "$added" ] || fail "purging added files: $added"
echo "   $(comm -23 "$out/files-installed.txt" "$out/files-purged.txt" | wc -l) paths removed;" \
    "no file of the package, or naming or mentioning it, is left"

step "purging the packages it pulled in (apt autoremove --purge)"
in_root apt autoremove --purge -y >>"$out/apt-purge.log" 2>&1 ||
    { cat "$out/apt-purge.log"; fail "apt autoremove failed"; }
rm "$root/tmp/$(basename "$deb")"
list_files >"$out/files-after.txt"
# What Debian's own packages leave behind is not ours; say what it is.
comm -13 "$out/files-before.txt" "$out/files-after.txt" >"$out/files-left.txt"
if [ -s "$out/files-left.txt" ]; then
    echo "   left by Debian's packages, not by ours ($(wc -l <"$out/files-left.txt") paths):"
    while read -r path; do
        path="${path#.}"
        owner="$(in_root dpkg -S "$path" 2>/dev/null || in_root dpkg -S "${path#/usr}" 2>/dev/null ||
            true)"  # /usr/sbin/x may be known to dpkg as /sbin/x
        owner="${owner%%:*}"
        echo "${owner:-(made by a maintainer script)}"
    done <"$out/files-left.txt" | sort | uniq -c | sed 's/^/     /'
fi
step "done"
