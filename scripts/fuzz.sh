#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang into build-fuzz/ and runs each one: first its
# saved regression inputs (fuzz/regressions/<target>/), once each, then new inputs grown from its
# seed corpus (fuzz/corpus/<target>/) for FUZZ_SECONDS (15) seconds. Fails when an input crashes
# a target or fails one of its checks; that input is kept under build-fuzz/findings/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-15}
build=build-fuzz
cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build "$build" --parallel "$(nproc)"

export UBSAN_OPTIONS=print_stacktrace=1
status=0
for target in dosattrib datetime filename filetypefilter journal; do
    fuzzer=$build/${target}_fuzz
    findings=$build/findings/$target
    log=$build/findings/$target.log
    mkdir -p "$findings" "$build/corpus/$target"
    inputs=("$build/corpus/$target" "fuzz/corpus/$target")
    options=(-max_total_time="$seconds" -timeout=10 -artifact_prefix="$findings/")
    if [ -f "fuzz/$target.dict" ]; then options+=(-dict="fuzz/$target.dict"); fi

    failed=0
    for regression in fuzz/regressions/"$target"/*; do
        [ -e "$regression" ] || continue
        if ! "$fuzzer" "$regression" >"$log" 2>&1; then
            tail -n 30 "$log"
            echo "fuzz $target: FAILED again on the saved input $regression"
            failed=1
        fi
    done
    if [ $failed -ne 0 ]; then
        status=1
        continue
    fi
    if "$fuzzer" "${options[@]}" "${inputs[@]}" >"$log" 2>&1; then
        echo "fuzz $target: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$log"), no finding"
    else
        tail -n 40 "$log"
        echo "fuzz $target: FAILED; keep the input above as a regression case:" \
            "cp $findings/<file> fuzz/regressions/$target/<what-it-shows>"
        status=1
    fi
done
exit $status
