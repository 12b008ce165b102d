#!/bin/sh
# Configures and builds into ./build (or $BUILD_DIR) with two jobs: the
# targets given as arguments, or everything. ULVARIS_QT6=ON builds what
# needs no widgets against Qt 6 (OFF goes back to Qt 5; unset keeps what the
# folder was configured with).
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} \
    ${ULVARIS_QT6:+-DULVARIS_QT6=$ULVARIS_QT6} >/dev/null
if [ $# -gt 0 ]; then
    cmake --build "$build" -j2 --target "$@"
else
    cmake --build "$build" -j2
fi
