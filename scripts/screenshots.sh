#!/bin/sh
# Makes the README's pictures of the window, doc/calibration.png and
# doc/import-review.png, from the running program against the unit
# simulator on Qt's offscreen platform: no display needed, and they can be
# made again whenever the window changes. Arguments go to the tool, for
# example "--language de" for German pictures (doc/*-de.png) or "--size
# 1600x1100"; "--help" lists them.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

# The tool sets DejaVu Sans, so that the pictures look the same everywhere.
"$root/scripts/ensure-deps.sh" fonts-dejavu-core
# The tool needs the simulator, which it starts itself with a taught user
# curve and a fixed seed.
"$root/scripts/build.sh" screenshots ulvaris-sim

cd "$root"
QT_QPA_PLATFORM=offscreen "$build/tools/screenshots" "$@" doc
