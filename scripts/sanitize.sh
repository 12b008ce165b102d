#!/bin/sh
# Builds everything with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# into ./build-asan (or $ASAN_BUILD_DIR) and runs the whole test suite there.
# Any finding fails its test. Extra arguments go to ctest.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ASAN_BUILD_DIR:-$root/build-asan}
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"

"$root/scripts/ensure-deps.sh" clang libclang-rt-14-dev
CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS="-O1 -g $flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
cmake --build "$build" -j2

# Leaks inside the system's libraries are theirs (see lsan.supp).
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp print_suppressions=0"
# Qt is built without frame pointers: only the slow unwinder sees through
# it to the library that made an allocation.
export ASAN_OPTIONS="detect_leaks=1 fast_unwind_on_malloc=0 strict_string_checks=1 detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 "$@"
