#!/bin/sh
# Installs the Debian 12 packages that building and testing need, if missing.
# ser2net is the device server that the tests and benchmarks run themselves,
# as a child process on loopback; its own service is not needed. Likewise
# postgresql: the tests make and start a server of their own in a temporary
# folder (the package's own cluster and service are not used). Qt 6 builds
# what needs no widgets beside the Qt 5 build of everything.
# Usage: scripts/ensure-deps.sh [extra package ...]
set -e
packages="cmake make g++ pkg-config qtbase5-dev libqt5serialport5-dev libqwt-qt5-dev qttools5-dev qttools5-dev-tools qttranslations5-l10n libqt5sql5-sqlite libqt5sql5-psql postgresql ser2net $*"
# Qt 6 for the build without widgets (scripts/test-qt6.sh), with the SQL
# drivers of the history store.
packages="$packages qt6-base-dev qt6-serialport-dev libqt6sql6-sqlite libqt6sql6-psql"
missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    run=""
elif command -v sudo >/dev/null 2>&1; then
    run="sudo"
else
    echo "Missing packages:$missing (run as root or install sudo)" >&2
    exit 1
fi
echo "Installing:$missing"
$run env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$run env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
