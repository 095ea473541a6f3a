#!/usr/bin/env bash
# Tries the README's test command as a newcomer meets it: on a fresh, minimal Debian 12 root
# (essential packages and apt, nothing else) with no locale set at all, as a container or a
# fresh server has it. The committed tree (git HEAD) is copied into the root and
# `tools/test.sh` runs there, installing what it needs through apt-get.
#
# Usage (as root; needs the network to deb.debian.org and takes as long as a full build, so
# it is not part of CI):
#
#     tools/try-fresh-root.sh
#
# The log is left in build/try-fresh-root/test.log.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/fresh-debian-root.sh

[ "$(id -u)" -eq 0 ] || { echo "try-fresh-root: run as root (it mounts and chroots)" >&2; exit 1; }
command -v mmdebstrap >/dev/null || tools/setup-packages.sh try-package
out="$PWD/build/try-fresh-root"
rm -rf "$out" && mkdir -p "$out"
root="$(mktemp -d /tmp/zor-test-fresh.XXXXXX)"
trap 'rm -rf --one-file-system "$root"' EXIT

step() { printf '== %s (%ds)\n' "$*" "$SECONDS"; }

step "making a fresh Debian 12 root with mmdebstrap"
make_fresh_debian_root "$root"

step "copying the committed tree to /src"
mkdir "$root/src"
git archive HEAD | tar -x -C "$root/src"

# Where this machine reaches the web through a proxy with a certificate of its own
# (NODE_EXTRA_CA_CERTS set), npm in the root is given the same certificates; a machine with a
# direct connection needs none.
extra_ca=
if [ -n "${NODE_EXTRA_CA_CERTS:-}" ] && [ -r "$NODE_EXTRA_CA_CERTS" ]; then
    cp "$NODE_EXTRA_CA_CERTS" "$root/root/machine-ca.crt"
    extra_ca=NODE_EXTRA_CA_CERTS=/root/machine-ca.crt
fi

# /proc, /dev and /sys in a private mount namespace that vanishes with the command; the
# environment holds no LANG, LANGUAGE or LC_* at all.
step "running tools/test.sh with no locale set"
status=0
unshare --mount --fork --kill-child -- sh -euc '
    root=$1
    mount -t proc proc "$root/proc"
    for dir in /dev /dev/shm /sys; do mount --bind "$dir" "$root$dir"; done
    exec chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root $2 \
        sh -c "cd /src && locale; tools/test.sh"' try-fresh-root "$root" "$extra_ca" \
    >"$out/test.log" 2>&1 || status=$?
grep -E '^(LANG=|LC_ALL=)|tests passed|tests failed|The following tests' "$out/test.log" || true
step "tools/test.sh ended with status $status (log: $out/test.log)"
exit "$status"
