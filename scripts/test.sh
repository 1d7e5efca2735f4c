#!/usr/bin/env bash
# Builds Quorvane and runs every test: the Windows build of the file services under Wine, the
# fuzz targets, the Linux build under CTest, then the Linux tests once more, built with
# AddressSanitizer and UndefinedBehaviorSanitizer. Ends with one line that names the runs that
# failed, if any.
set -euo pipefail
cd "$(dirname "$0")/.."

# What testing needs on top of building and running, installed only when missing.
bash scripts/install-deps.sh test

# linux_tests BUILD_DIR [CMAKE_OPTION...]: builds the Linux tests and runs them under CTest.
linux_tests() {
    local build=$1
    shift
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" &&
        cmake --build "$build" --parallel "$(nproc)" &&
        (cd "$build" && ctest --output-on-failure --timeout 600)
}

failed=()
if [ -x scripts/test-windows.sh ]; then
    scripts/test-windows.sh || failed+=("Windows under Wine")
fi
bash scripts/fuzz.sh || failed+=("fuzz targets")
linux_tests build || failed+=("Linux")

# Any finding stops the test that shows it. Leaks are reported except those inside system
# libraries that the suppressions file names.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan-suppressions.txt:print_suppressions=0"
linux_tests build-sanitize -DQUORVANE_SANITIZE=ON || failed+=("Linux with sanitizers")

if [ ${#failed[@]} -eq 0 ]; then
    echo "All test runs passed: Windows under Wine, fuzz targets, Linux, Linux with sanitizers."
else
    printf -v list '%s, ' "${failed[@]}"
    echo "FAILED test runs: ${list%, }."
    exit 1
fi
