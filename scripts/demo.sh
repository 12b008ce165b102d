#!/bin/sh
# Installs what is missing, builds, and starts the program against the unit
# simulator, with settings, snapshots and the simulated unit's saved state of
# its own under ./.demo (the user's stay untouched). The simulator stops when
# the window closes.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
demo=$root/.demo
link=$demo/unit

"$root/scripts/ensure-deps.sh"
"$root/scripts/build.sh" ulvaris-configurator ulvaris-sim

mkdir -p "$demo/config/Kavendra GmbH" "$demo/data"
"$build/ulvaris-sim" --link "$link" --state "$demo/unit-state.json" \
    >"$demo/simulator.out" 2>"$demo/simulator.log" &
sim=$!
trap 'kill "$sim" 2>/dev/null; wait "$sim" 2>/dev/null || true' EXIT
trap 'exit 130' INT TERM

# The simulator makes its link once the port is ready.
tries=0
until [ -L "$link" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 50 ] || ! kill -0 "$sim" 2>/dev/null; then
        echo "The simulator did not start; see $demo/simulator.log" >&2
        exit 1
    fi
    sleep 0.1
done

# The port list shows the simulator by its link, and the saved port
# preselects it.
printf '[ulvaris]\nport=%s\n' "$link" >"$demo/config/Kavendra GmbH/Ulvaris Configurator.conf"
# Settings go to ./.demo/config, the application data folder (snapshots) to
# ./.demo/data/Kavendra GmbH/Ulvaris Configurator.
export XDG_CONFIG_HOME="$demo/config"
export XDG_DATA_HOME="$demo/data"
export ULVARIS_EXTRA_PORTS="$link"

echo "Simulated unit on $link (log: $demo/simulator.log)"
"$build/ulvaris-configurator" "$@"
