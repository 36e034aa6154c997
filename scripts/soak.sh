#!/usr/bin/env bash
# Runs the tracker's soak test (build/asan/tests/test_soak) over fresh seeds, JOBS processes at a
# time, starting new ones until SECONDS have passed; each seed plays STEPS steps. Prints every
# seed as it ends, the totals at the end, and the log of each failed seed (its seed and steps,
# to replay it), which is kept. Exits non-zero when any seed failed; no new seed starts then.
set -uo pipefail
program=${1:?the soak test program}
seconds=${SECONDS_TO_RUN:-600}
jobs=${JOBS:-4}
steps=${STEPS:-4000}
logs=$(mktemp -d /tmp/zoderud-soak.XXXXXX)
# Fresh seeds at every run, printed so that any of them can be played again.
next=$(( $(od -An -N4 -tu4 /dev/urandom | tr -d ' ') % 1000000000 ))
start=$(date +%s)
seeds=0 total_steps=0 failed=0
declare -A running=()

# Counts the seed that ended with exit code rc, printing its log when it failed.
record() {
    local seed=$1 rc=$2 done_steps
    done_steps=$(sed -n 's/^soak seed [0-9]*: \([0-9]*\) steps.*/\1/p' "$logs/$seed.log" | tail -1)
    # Stopped by a sanitizer: the steps it printed.
    [ -z "$done_steps" ] && done_steps=$(grep -c '^  [0-9]*\. ' "$logs/$seed.log" || true)
    seeds=$((seeds + 1))
    total_steps=$((total_steps + ${done_steps:-0}))
    if [ "$rc" -ne 0 ]; then
        failed=$((failed + 1))
        echo "soak: seed $seed FAILED after ${done_steps:-?} steps; its log:"
        cat "$logs/$seed.log"
    else
        echo "soak: seed $seed passed, $done_steps steps"
        rm -f "$logs/$seed.log"
    fi
}

while :; do
    now=$(date +%s)
    if [ $((now - start)) -lt "$seconds" ] && [ "$failed" -eq 0 ] && [ "${#running[@]}" -lt "$jobs" ]; then
        seed=$next
        next=$((next + 1))
        ZODERUD_SOAK_SEEDS=$seed ZODERUD_SOAK_STEPS=$steps "$program" --gtest_filter='Seeds/*' >"$logs/$seed.log" 2>&1 &
        running[$!]=$seed
        continue
    fi
    [ "${#running[@]}" -eq 0 ] && break
    # Whichever ends first.
    wait -n -p ended "${!running[@]}" 2>/dev/null
    rc=$?
    if [ -n "${ended:-}" ] && [ -n "${running[$ended]:-}" ]; then
        seed=${running[$ended]}
        unset "running[$ended]"
        record "$seed" "$rc"
    fi
    unset ended
done
elapsed=$(( $(date +%s) - start ))
if [ "$failed" -eq 0 ]; then rmdir "$logs" 2>/dev/null; logs="none kept"; fi
echo "soak: $seeds seeds, $total_steps steps, $failed failed, ${elapsed} s (failed seeds' logs: $logs)"
[ "$failed" -eq 0 ]
