#!/usr/bin/env bash
# Builds the Debian package (tools/package.sh) and checks it as Debian's tools do:
# lintian on the .deb (no error may remain), then desktop-file-validate and
# appstreamcli on the files as installed, after unpacking the .deb. Also checks that the
# package holds every file a user needs, and that the version agrees everywhere it is
# written down. Installs what is missing. Run by CI after the test suite.
set -euo pipefail
cd "$(dirname "$0")/.."

status=0
fail() { echo "check-package: $*" >&2; status=1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"

tools/setup-packages.sh check-package
tools/package.sh | tee "$work/package.log"
deb="$(tail -n 1 "$work/package.log")"
version="$(dpkg-deb -f "$deb" Version)"

echo "== lintian $(lintian --version | cut -d' ' -f2) on $(basename "$deb")"
# Lintian advises against running as root; a root CI runs it as nobody.
cp "$deb" "$work/"
lintian_cmd=(lintian --fail-on error --display-info "$work/$(basename "$deb")")
if [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1; then
    chmod 644 "$work/$(basename "$deb")"
    lintian_cmd=(setpriv --reuid=nobody --regid=nogroup --clear-groups
                 env HOME="$work" "${lintian_cmd[@]}")
fi
"${lintian_cmd[@]}" || fail "lintian reports an error"

root="$work/root"
dpkg-deb -x "$deb" "$root"

echo "== desktop-file-validate"
for entry in zor-test.desktop zor-test.editor.desktop; do
    desktop-file-validate "$root/usr/share/applications/$entry" ||
        fail "the desktop entry $entry does not validate"
done

echo "== a double click on a test opens the learner's window"
# As a desktop sees the installed tree once the package's triggers have run, with nobody's
# own choice of default: the file type's default is the test, and the editor is offered.
update-mime-database "$root/usr/share/mime" >/dev/null
update-desktop-database "$root/usr/share/applications"
in_desktop() {
    env -i PATH="$root/usr/bin:/usr/bin:/bin" HOME="$work/home" XDG_DATA_DIRS="$root/usr/share" \
        XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" \
        XDG_CONFIG_DIRS="$work/no-config" "$@"
}
default="$(in_desktop xdg-mime query default application/x-zor-test)"
[ "$default" = zor-test.desktop ] || fail "xdg-mime: the default for test files is '$default'"
gio_says="$(in_desktop gio mime application/x-zor-test)"
grep -q "^Default application for .*: zor-test.desktop$" <<<"$gio_says" &&
    grep -q "^	zor-test.editor.desktop$" <<<"$gio_says" ||
    fail "gio mime: the default is not zor-test.desktop, or the editor is not offered:
$gio_says"
type="$(in_desktop gio info -a standard::content-type "$root/usr/share/zor-test/examples/bilki.zor")"
grep -q "content-type: application/x-zor-test$" <<<"$type" ||
    fail "gio does not know a .zor file as a test: $type"

echo "== appstreamcli validate"
metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
appstreamcli validate --no-net --pedantic "${metainfo[@]}" ||
    fail "the AppStream metainfo does not validate"
appstreamcli validate-tree --no-net "$root" || fail "the installed tree does not validate"

echo "== files a user needs"
for file in usr/bin/zor-test \
    usr/share/applications/zor-test.desktop \
    usr/share/applications/zor-test.editor.desktop \
    usr/share/mime/packages/zor-test.xml \
    usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/zor-test.png \
    usr/share/icons/hicolor/scalable/apps/zor-test.svg \
    usr/share/man/man1/zor-test.1.gz \
    usr/share/man/bg/man1/zor-test.1.gz \
    usr/share/doc/zor-test/copyright \
    usr/share/doc/zor-test/changelog.gz \
    usr/share/doc/zor-test/test-file.md \
    usr/share/zor-test/examples/bilki.zor \
    usr/share/zor-test/examples/figuri.zor \
    usr/share/zor-test/examples/stolici-klas.zor; do
    [ -f "$root/$file" ] || fail "the package lacks /$file"
done
for page in usr/share/man/man1/zor-test.1.gz usr/share/man/bg/man1/zor-test.1.gz; do
    warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$root/$page" 2>&1 >/dev/null)"
    [ -z "$warnings" ] || fail "/$page: $warnings"
done

# The installed examples are whole: every picture they name is there and decodes.
for example in "$root"/usr/share/zor-test/examples/*.zor; do
    "$root/usr/bin/zor-test" --check "$example" ||
        fail "the installed example ${example#"$root"} does not check"
done

echo "== version $version everywhere"
newest_release="$(grep -o '<release version="[^"]*"' "${metainfo[@]}" | head -n 1 | cut -d'"' -f2)"
[ "$newest_release" = "$version" ] || fail "newest AppStream release is $newest_release"
changelog_version="$(zcat "$root/usr/share/doc/zor-test/changelog.gz" | head -n 1 |
    sed -n 's/^zor-test (\([^)]*\)).*/\1/p')"
[ "$changelog_version" = "$version" ] || fail "newest changelog entry is $changelog_version"
program_version="$("$root/usr/bin/zor-test" --version)"
[ "$program_version" = "zor-test $version" ] || fail "zor-test --version says $program_version"
for page in usr/share/man/man1/zor-test.1.gz usr/share/man/bg/man1/zor-test.1.gz; do
    zgrep -q "^\.TH .* \"zor-test $version\"" "$root/$page" ||
        fail "/$page is not for version $version"
done

if [ "$status" -eq 0 ]; then
    echo "check-package: $(basename "$deb") passes"
fi
exit "$status"
