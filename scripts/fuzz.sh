#!/bin/sh
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) into ./build-fuzz and runs each for a while.
# Usage: scripts/fuzz.sh [--ci] [SECONDS_PER_TARGET [TARGET ...]]
#   targets: receive commands configuration (default: all)
#   --ci: a fixed seed and a fixed number of inputs per target (about 20 s
#         each here), so that a run finds the same as the last one did
#         unless the code changed
# New coverage goes to build-fuzz/corpus/<target>; a crashing input is kept
# as build-fuzz/artifacts/<target>/crash-* and the script fails.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
ci=""
if [ "$1" = "--ci" ]; then
    ci=1
    shift
fi
seconds=${1:-20}
[ $# -gt 0 ] && shift
targets=${*:-receive commands configuration}

"$root/scripts/ensure-deps.sh" clang libclang-rt-14-dev
CXX=clang++ cmake -S "$root" -B "$build" -DULVARIS_FUZZ=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
names=""
for t in $targets; do names="$names fuzz-$t"; done
# shellcheck disable=SC2086
cmake --build "$build" -j2 --target $names

# Opening a serial port takes a lock file in /var/lock, written through to
# the disk and removed at the closing. A desktop system keeps that folder in
# memory; where it is on the disk (as in this project's containers), every
# reopening of the receive target waits about a millisecond for the disk and
# a run that was killed leaves its lock behind. As root, the targets run with
# a folder of their own in memory there, seen by nobody else.
lockdir=$(readlink -f /var/lock 2>/dev/null || true)
if [ "$(id -u)" = 0 ] && [ -d "$lockdir" ] \
    && [ "$(stat -f -c %T "$lockdir" 2>/dev/null)" != tmpfs ] \
    && unshare --mount true 2>/dev/null; then
    private_locks=1
else
    private_locks=""
fi
run_target() {
    if [ -n "$private_locks" ]; then
        # shellcheck disable=SC2016
        unshare --mount sh -c 'mount -t tmpfs -o size=1m,mode=1777 ulvaris-fuzz-locks "$0" && exec "$@"' \
            "$lockdir" "$@"
    else
        "$@"
    fi
}

status=0
for t in $targets; do
    corpus=$build/corpus/$t
    artifacts=$build/artifacts/$t
    mkdir -p "$corpus" "$artifacts"
    # The longest input a target is given: many answers for the link, a long
    # answer line for the commands, and for configuration files room to pass
    # each of the reader's bounds: 4,097 elements of 4 bytes, 17 levels, and
    # a tag or text over 16 KiB, which the reader sees only in a file of
    # about 24 KiB or more.
    case $t in
        configuration) maxlen=32768 ;;
        *) maxlen=8192 ;;
    esac
    # The link's port, commands and timers last from input to input, so that
    # one input in five ends holding more memory than it began with, and
    # libFuzzer's leak check after each of those took most of the time.
    # Leaks still fail the run: the sanitizer looks for unreachable memory
    # when the run ends.
    leaks=1
    [ "$t" = receive ] && leaks=0
    if [ -n "$ci" ]; then
        # Inputs per target, for about 20 s each on two cores.
        case $t in
            receive) runs=45000 ;;
            commands) runs=60000 ;;
            *) runs=60000 ;;
        esac
        rm -rf "$corpus"
        mkdir -p "$corpus"
        limits="-seed=1 -runs=$runs -max_total_time=120"
        echo "== fuzz-$t, $runs inputs"
    else
        limits="-max_total_time=$seconds"
        echo "== fuzz-$t for ${seconds} s"
    fi
    # The first folder takes what the run finds; the committed seeds are
    # only read. Nobody else writes to it, so it is not read again while the
    # run goes on (-reload=0).
    # shellcheck disable=SC2086
    if ! run_target env QT_QPA_PLATFORM=offscreen "$build/fuzz/fuzz-$t" $limits \
        -max_len=$maxlen -detect_leaks=$leaks -reload=0 \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$artifacts/" "$corpus" "$root/fuzz/corpus/$t" \
        >"$build/fuzz-$t.log" 2>&1; then
        echo "fuzz-$t failed; see $build/fuzz-$t.log and $artifacts" >&2
        tail -n 40 "$build/fuzz-$t.log" >&2
        status=1
    else
        grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$build/fuzz-$t.log" | tr '\n' ' '
        echo
    fi
done
exit $status
