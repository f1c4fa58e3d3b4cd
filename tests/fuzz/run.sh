#!/usr/bin/env bash
# Runs every harness for a fixed time, from the seeds the writers made and
# the committed corpus (tests/fuzz/corpus/<harness>: inputs that once found a
# fault, and inputs that reach far), several harnesses at a time:
#   run.sh FUZZ-BIN SEEDS SECONDS [PARALLEL] [WORK]
# FUZZ-BIN: build/fuzz/fuzz/bin; SEEDS: the folder seeds.sh wrote; WORK (by
# default a fresh folder beside SEEDS) receives what each run adds to its
# corpus, its log and any crashing, leaking or hanging input; FUZZ_ARGS adds
# libFuzzer options (FUZZ_ARGS=-runs=10000000 ends a harness after that many
# executions even before its time is up). The run fails
# when any harness does; the last line per harness gives its executions and
# coverage.
set -u
bin=$1 seeds=$2 seconds=$3 parallel=${4:-$(nproc 2>/dev/null || echo 4)}
work=${5:-$(dirname "$seeds")/runs}
src=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$work"

run_one() {
    local harness=$1 name=${1#fuzz_}
    local out="$work/$name"
    mkdir -p "$out/corpus"
    local inputs=("$out/corpus")
    [ -d "$seeds/$name" ] && inputs+=("$seeds/$name")
    [ -d "$src/tests/fuzz/corpus/$name" ] && inputs+=("$src/tests/fuzz/corpus/$name")
    ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
        "$bin/$harness" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$out/" ${FUZZ_ARGS:-} "${inputs[@]}" >"$out/log" 2>&1
    local status=$?
    local runs cov
    runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$out/log" | grep -o '[0-9]*$')
    cov=$(grep -o 'cov: [0-9]*' "$out/log" | tail -1 | grep -o '[0-9]*$')
    if [ $status -eq 0 ]; then
        printf '%-16s passed: %s executions, coverage %s\n' "$name" "${runs:-?}" "${cov:-?}"
    else
        printf '%-16s FAILED (status %s), see %s\n' "$name" "$status" "$out/log"
        grep -m1 -E 'ERROR|SUMMARY' "$out/log" | sed 's/^/    /'
    fi
    return $status
}
export -f run_one
export bin seeds seconds work src

mapfile -t harnesses < <(find "$bin" -maxdepth 1 -name 'fuzz_*' -type f -executable ! -name fuzz_seeds -printf '%f\n' | sort)
[ ${#harnesses[@]} -gt 0 ] || { echo "no harnesses in $bin"; exit 1; }
printf '%s\n' "${harnesses[@]}" | xargs -P "$parallel" -I{} bash -c 'run_one {}' | tee "$work/summary"
failed=$(grep -c FAILED "$work/summary")
echo "fuzz: $((${#harnesses[@]} - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
