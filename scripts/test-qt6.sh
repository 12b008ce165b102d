#!/bin/sh
# Builds what needs no widgets against Qt 6 into ./build-qt6 (or
# $QT6_BUILD_DIR) and runs its tests there: the core's, the production
# program's and the soak. The window waits for Qwt built for Qt 6.
# Extra arguments go to ctest.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QT6_BUILD_DIR:-$root/build-qt6}
"$root/scripts/ensure-deps.sh"
BUILD_DIR=$build ULVARIS_QT6=ON "$root/scripts/build.sh"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 "$@"
