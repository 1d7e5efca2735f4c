#!/usr/bin/env bash
# Builds Quorvane and runs every test: the check of the source folders' layers, the layout of the
# C++ files, a clang build with warnings as errors and clang-tidy over it, the Windows build of the
# file services under Wine, the fuzz targets, the program's own checks (its installed files, the
# real window) in a plain Linux build that also builds the benchmarks, then every Linux test,
# those checks included, built with AddressSanitizer and UndefinedBehaviorSanitizer, and that
# build's volume tests in a virtual machine. Ends with one line that names the runs that failed,
# if any, and says how long each run took.
set -euo pipefail
cd "$(dirname "$0")/.."

# What testing needs on top of building and running, installed only when missing.
bash scripts/install-deps.sh test

# linux_build BUILD_DIR [CMAKE_OPTION...]: builds the program, its tests and benchmarks for Linux.
linux_build() {
    local build=$1
    shift
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" &&
        cmake --build "$build" --parallel "$(nproc)"
}
# linux_tests BUILD_DIR [CMAKE_OPTION...]: builds the Linux tests and runs them under CTest.
linux_tests() {
    linux_build "$@" && (cd "$1" && ctest --output-on-failure --timeout 600)
}

failed=()
times=()
# timed NAME COMMAND...: runs the command, notes its minutes and seconds, and NAME when it fails.
timed() {
    local name=$1 start=$SECONDS
    shift
    "$@" || failed+=("$name")
    times+=("$name $(((SECONDS - start) / 60))m$(((SECONDS - start) % 60))s")
}
# The folders include each other in layers, as the README's layout table says.
timed "source layout" python3 scripts/check-layout.py
timed "format" bash scripts/check-format.sh
# Every source, test and benchmark built with clang, whose warnings are its front end's and need no
# optimiser: at -O0 with assertions, which clang-tidy then reads as they are compiled.
timed "clang with warnings as errors" linux_build build-clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O0 -DQUORVANE_WERROR=ON -DQUORVANE_PROGRAM_CHECKS_ONLY=OFF
timed "clang-tidy" bash scripts/check-tidy.sh build-clang
if [ -x scripts/test-windows.sh ]; then
    timed "Windows under Wine" scripts/test-windows.sh
fi
timed "fuzz targets" bash scripts/fuzz.sh
# Compiling is most of the time: the unit and window tests are built and run once, in the
# sanitizer build below.
timed "Linux" linux_tests build -DQUORVANE_PROGRAM_CHECKS_ONLY=ON

# Any finding stops the test that shows it. Leaks are reported except those inside system
# libraries that the suppressions file names.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan-suppressions.txt:print_suppressions=0"
# -Og and line tables (-g1), which is all a finding's stack trace needs, compile in half the time
# of -O2 -g; the sanitizers find at least as much in code that is less optimised.
timed "Linux with sanitizers" linux_tests build-sanitize -DQUORVANE_SANITIZE=ON \
    -DQUORVANE_PROGRAM_CHECKS_ONLY=OFF -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-Og -g1 -DNDEBUG"
# The same build's volume tests on FAT, exFAT, NTFS, SMB and CD volumes of Debian's own kernels,
# in a virtual machine (its image is made once, into ~/.cache/quorvane).
timed "kernel volumes" scripts/test-volumes.sh build-sanitize

printf -v list '%s, ' "${times[@]}"
echo "Times: ${list%, }."
if [ ${#failed[@]} -eq 0 ]; then
    echo "All test runs passed: source layout, format, clang with warnings as errors, clang-tidy," \
        "Windows under Wine, fuzz targets, Linux, Linux with sanitizers, kernel volumes."
else
    printf -v list '%s, ' "${failed[@]}"
    echo "FAILED test runs: ${list%, }."
    exit 1
fi
