#!/usr/bin/env bash
# Reports the program's memory at the main menu, on a virtual X server (Xvfb, so Mesa's software
# OpenGL): the peak and current resident set, and what is resident by mapping (the heap,
# anonymous memory, each shared library). No target is judged.
#   scripts/menu_memory.sh [program] [seconds]   (defaults: build/release/zoderud, 12 s to settle)
# Installs Xvfb and x11-utils when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/release/zoderud}
seconds=${2:-12}
[ -x "$program" ] || { echo "no program at $program (make build)" >&2; exit 2; }

source scripts/xvfb_session.sh

start "$program"
wait_for_window "BRAV Zoderud"
sleep "$seconds"

kib() { awk -v key="$1:" '$1 == key { print $2 }' "/proc/$running_pid/status"; }
echo "At the main menu after ${seconds} s (KiB):"
for key in VmHWM VmRSS RssAnon RssFile RssShmem; do printf '  %-9s %8s\n' "$key" "$(kib "$key")"; done
echo "Resident by mapping (KiB, largest first):"
awk '
  /^[0-9a-f]+-[0-9a-f]+ / { name = (NF >= 6) ? $6 : "[anonymous]"; next }
  $1 == "Rss:" { rss[name] += $2 }
  END { for (n in rss) if (rss[n] > 0) printf "  %8d  %s\n", rss[n], n }
' "/proc/$running_pid/smaps" | sort -rn | head -n 25
