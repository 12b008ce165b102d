#!/bin/sh
# Builds and runs the benchmarks against the simulator and prints their table.
# Usage: scripts/bench.sh [SECTION ...] [--requests N] [--points N] [--poll-seconds S] [--server-runs N]
#   sections: overhead wire servers parameters plot polling startup (default: all)
# Widgets draw on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/ensure-deps.sh"
"$root/scripts/build.sh" ulvaris-bench ulvaris-sim >/dev/null
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export ULVARIS_SIM=${ULVARIS_SIM:-$build/ulvaris-sim}
exec "$build/bench/ulvaris-bench" "$@"
