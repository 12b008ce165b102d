#!/bin/sh
# Installs what is missing, builds, and starts the program.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/ensure-deps.sh"
"$root/scripts/build.sh"
exec "${BUILD_DIR:-$root/build}/ulvaris-configurator" "$@"
