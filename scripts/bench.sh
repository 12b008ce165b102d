#!/bin/sh
# Builds and runs the benchmarks against the simulator and prints their table.
# Usage: scripts/bench.sh [SECTION ...] [--requests N] [--points N] [--poll-seconds S] [--server-runs N]
#   sections: overhead wire readings endofline servers parameters plot polling
#             startup (default: all)
#        scripts/bench.sh trend [cpu] [memory] [--seconds S] [--hours H]
#   the trend view's processor time and its memory while recording
# Widgets draw on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/ensure-deps.sh"
program=ulvaris-bench
if [ "$1" = trend ]; then
    program=ulvaris-trendbench
    shift
fi
"$root/scripts/build.sh" $program ulvaris-sim >/dev/null
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export ULVARIS_SIM=${ULVARIS_SIM:-$build/ulvaris-sim}
exec "$build/bench/$program" "$@"
