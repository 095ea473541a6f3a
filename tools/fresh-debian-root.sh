# Sourced by tools/try-package.sh and tools/try-fresh-root.sh: a fresh, minimal Debian 12
# root (essential packages and apt, nothing else) made with mmdebstrap, with the host's
# name servers so that apt inside it reaches Debian.
make_fresh_debian_root() {
    local root=$1
    mmdebstrap --quiet --variant=apt --components=main bookworm "$root" \
        "deb http://deb.debian.org/debian bookworm main" \
        "deb http://deb.debian.org/debian bookworm-updates main" \
        "deb http://deb.debian.org/debian-security bookworm-security main"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
}
