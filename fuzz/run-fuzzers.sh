#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs each for a bounded time.
#
#   fuzz/run-fuzzers.sh <seconds-per-target> [target...]
#
# Every target first runs its seed corpus (fuzz/corpus/<target>/) and the
# inputs of earlier findings (fuzz/regressions/<target>/), then fuzzes. New
# inputs go to build-fuzz/work/<target>/, findings to build-fuzz/findings/.
# FUZZ_PARALLEL=1 runs the targets at the same time. The script fails when a
# target finds a crash, a leak, a failed check or a hang.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]]; then
    echo "usage: fuzz/run-fuzzers.sh <seconds-per-target> [target...]" >&2
    exit 2
fi
seconds=$1
shift
all_targets=(fuzz_set_file fuzz_grid_file fuzz_grid_loop fuzz_sweeper_command_line fuzz_results_file
             fuzz_setprobe_command_line fuzz_clue_prompt fuzz_gridcat_command_line fuzz_grid_canon)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")

# clang and its runtime libraries (libFuzzer among them) from the system's packages.
runtime_missing() {
    ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1
}
if ! command -v clang++ >/dev/null || runtime_missing; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -q
    $sudo apt-get install -y -q clang libclang-rt-14-dev
fi

build=build-fuzz
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSWEEPER_FUZZ=ON -DSWEEPER_TESTS=OFF -DSWEEPER_BENCH=OFF >/dev/null
cmake --build "$build" -j"${FUZZ_BUILD_JOBS:-6}" --target "${targets[@]}"

# Per target: options beyond the defaults. The grid loop runs the set
# finders for every valid grid, so its inputs are kept short and its time
# limit per input generous.
options_for() {
    case "$1" in
        fuzz_grid_loop) echo "-max_len=2048 -timeout=60" ;;
        fuzz_sweeper_command_line | fuzz_setprobe_command_line | fuzz_gridcat_command_line)
            echo "-max_len=512 -timeout=10 -dict=fuzz/dictionaries/command_line.dict" ;;
        fuzz_set_file) echo "-max_len=4096 -timeout=10 -dict=fuzz/dictionaries/set_file.dict" ;;
        *) echo "-max_len=1024 -timeout=10" ;;
    esac
}

mkdir -p "$build/findings" "$build/logs"
# The targets write their inputs to files; memory-backed files make runs faster.
[ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
run_target() {
    local target=$1
    local work="$build/work/$target"
    mkdir -p "$work"
    local corpora=("$work" "fuzz/corpus/$target")
    [ -d "fuzz/regressions/$target" ] && corpora+=("fuzz/regressions/$target")
    # shellcheck disable=SC2046
    "$build/fuzz/$target" $(options_for "$target") -max_total_time="$seconds" \
        -print_final_stats=1 -artifact_prefix="$build/findings/$target-" "${corpora[@]}" \
        >"$build/logs/$target.log" 2>&1
}

report() {
    local target=$1 status=$2
    local runs
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/logs/$target.log" |
        grep -o '[0-9]*$' | tail -1 || true)
    if [ "$status" -eq 0 ]; then
        echo "$target: ${runs:-?} runs, nothing found"
    else
        echo "$target: FAILED after ${runs:-?} runs (status $status), see $build/logs/$target.log"
        grep -E '^(==[0-9]+==ERROR|SUMMARY|fuzz check failed|.*runtime error)' \
            "$build/logs/$target.log" | head -5 || true
    fi
}

failed=0
passed=0
if [ "${FUZZ_PARALLEL:-0}" = 1 ]; then
    declare -A pids
    for target in "${targets[@]}"; do
        run_target "$target" &
        pids[$target]=$!
    done
    for target in "${targets[@]}"; do
        status=0
        wait "${pids[$target]}" || status=$?
        report "$target" "$status"
        if [ "$status" -eq 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
    done
else
    for target in "${targets[@]}"; do
        status=0
        run_target "$target" || status=$?
        report "$target" "$status"
        if [ "$status" -eq 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
    done
fi
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
