#!/bin/sh
# Builds the Debian package into ./build (or $BUILD_DIR) and checks it.
# Install it with: sudo apt install ./build/ulvaris-configurator_*.deb
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/ensure-deps.sh" dpkg-dev file desktop-file-utils appstream
"$root/scripts/build.sh"
rm -f "$build"/ulvaris-configurator_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
"$root/scripts/check-package.sh" "$build"/ulvaris-configurator_*.deb
