#!/bin/sh
# Checks a built Debian package: its metadata, that it holds exactly the
# expected files, that the menu entry and AppStream data validate, that the
# icons have their sizes, and that the installed program starts.
# Usage: scripts/check-package.sh ulvaris-configurator_VERSION_ARCH.deb
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
deb=$1
[ -f "$deb" ] || { echo "usage: $0 PACKAGE.deb" >&2; exit 2; }

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
field() { dpkg-deb -f "$deb" "$1"; }

id=de.kavendra.UlvarisConfigurator
version=$(sed -n 's/^project([A-Za-z]* VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
sizes="16 22 24 32 48 64 128"

# Metadata.
[ "$(field Package)" = ulvaris-configurator ] || fail "package name is $(field Package)"
[ "$(field Version)" = "$version" ] || fail "version $(field Version), the project is $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture $(field Architecture)"
[ -n "$(field Maintainer)" ] || fail "no maintainer"
depends=$(field Depends)
names=$(echo "$depends" | tr ',|' '\n\n' | sed 's/^ *//; s/ .*//')
for needed in libc6 libstdc++6 libqt5core5a libqt5gui5 libqt5widgets5 libqt5serialport5 \
              libqt5xml5 libqt5sql5 libqt5sql5-sqlite libqwt-qt5-6 qttranslations5-l10n; do
    echo "$names" | grep -Fqx "$needed" || fail "Depends lacks $needed: $depends"
done

# Contents: these files and nothing else (no test programs, headers or
# static libraries).
expected=$(mktemp)
actual=$(mktemp)
tree=$(mktemp -d)
trap 'rm -rf "$expected" "$actual" "$tree"' EXIT
{
    echo ./usr/bin/ulvaris-cli
    echo ./usr/bin/ulvaris-configurator
    echo ./usr/bin/ulvaris-sim
    echo ./usr/share/applications/$id.desktop
    echo ./usr/share/metainfo/$id.metainfo.xml
    echo ./usr/share/doc/ulvaris-configurator/copyright
    echo ./usr/share/doc/ulvaris-configurator/changelog.gz
    echo ./usr/share/man/man1/ulvaris-cli.1.gz
    echo ./usr/share/man/man1/ulvaris-configurator.1.gz
    echo ./usr/share/man/man1/ulvaris-sim.1.gz
    for size in $sizes; do
        echo ./usr/share/icons/hicolor/${size}x$size/apps/$id.png
    done
} | sort >"$expected"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort >"$actual"
diff -u "$expected" "$actual" >&2 || fail "unexpected contents (- missing, + extra)"

dpkg-deb -x "$deb" "$tree"
desktop-file-validate "$tree/usr/share/applications/$id.desktop" || fail "menu entry does not validate"
appstreamcli validate --no-net "$tree/usr/share/metainfo/$id.metainfo.xml" >/dev/null \
    || fail "AppStream metadata do not validate"
grep -q "<release version=\"$version\"" "$tree/usr/share/metainfo/$id.metainfo.xml" \
    || fail "AppStream metadata have no release $version"
grep -qx "Exec=ulvaris-configurator" "$tree/usr/share/applications/$id.desktop" || fail "Exec line"
grep -qx "Icon=$id" "$tree/usr/share/applications/$id.desktop" || fail "Icon line"
for program in ulvaris-configurator ulvaris-sim ulvaris-cli; do
    zcat "$tree/usr/share/man/man1/$program.1.gz" | grep -q "^\.TH .*\"Ulvaris Configurator $version\"" \
        || fail "manual page of $program is not for version $version"
done
zcat "$tree/usr/share/doc/ulvaris-configurator/changelog.gz" | head -1 \
    | grep -q "^ulvaris-configurator ($version) " || fail "changelog does not start with version $version"
for size in $sizes; do
    file "$tree/usr/share/icons/hicolor/${size}x$size/apps/$id.png" \
        | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" || fail "icon $size is not a $size pixel RGBA PNG"
done

# The programs: stripped, every library found, and the window comes up.
for program in ulvaris-configurator ulvaris-sim ulvaris-cli; do
    file "$tree/usr/bin/$program" | grep -q ", stripped" || fail "$program is not stripped"
    if ldd "$tree/usr/bin/$program" | grep -q "not found"; then
        fail "$program misses libraries: $(ldd "$tree/usr/bin/$program" | grep 'not found')"
    fi
done
"$tree/usr/bin/ulvaris-sim" --help >/dev/null || fail "ulvaris-sim --help"
# The production program runs without a display.
env -u DISPLAY -u WAYLAND_DISPLAY "$tree/usr/bin/ulvaris-cli" --help >/dev/null || fail "ulvaris-cli --help"
env -u DISPLAY -u WAYLAND_DISPLAY "$tree/usr/bin/ulvaris-cli" --version | grep -qx "ulvaris-cli $version" \
    || fail "ulvaris-cli --version"
if ldd "$tree/usr/bin/ulvaris-cli" | grep -q "libQt5Widgets\|libQt5Gui"; then
    fail "ulvaris-cli links widgets or the GUI"
fi
config=$(mktemp -d)
status=0
XDG_CONFIG_HOME=$config QT_QPA_PLATFORM=offscreen timeout 3 "$tree/usr/bin/ulvaris-configurator" \
    >/dev/null 2>&1 || status=$?
rm -rf "$config"
# 124: still running when the time was up, as a window waiting for the user is.
[ "$status" -eq 124 ] || fail "ulvaris-configurator ended with status $status instead of running"

if [ "$failures" -gt 0 ]; then
    echo "$deb: $failures check(s) failed" >&2
    exit 1
fi
echo "$deb: package checks passed"
