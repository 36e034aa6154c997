#!/usr/bin/env bash
# Runs every benchmark program in the folder once, briefly (the fewest iterations, no figures
# judged): one that crashes, fails or cannot set up its device fails the run. Benchmarks are
# found by name (bench_*), so new ones are included without a list.
set -uo pipefail
folder=${1:?usage: bench_smoke.sh <folder of bench_* programs>}
shopt -s nullglob
programs=("$folder"/bench_*)
if [ ${#programs[@]} -eq 0 ]; then
    echo "no benchmark programs in $folder" >&2
    exit 1
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
failed=0
for program in "${programs[@]}"; do
    [ -x "$program" ] || continue
    start=$SECONDS
    # Benchmarks that time a fixed number of frames honour ZODERUD_BENCH_SMOKE with a few.
    if ZODERUD_BENCH_SMOKE=1 "$program" --benchmark_min_time=0.0001 >"$log" 2>&1 &&
        ! grep -q "ERROR OCCURRED" "$log"; then
        echo "ok   $(basename "$program") ($((SECONDS - start)) s)"
    else
        echo "FAIL $(basename "$program"):"
        tail -n 30 "$log"
        failed=1
    fi
done
exit $failed
