#!/usr/bin/env bash
# Reports the program's memory at the main menu, on a virtual X server (Xvfb, so Mesa's software
# OpenGL): the peak and current resident set, and what is resident by mapping (the heap,
# anonymous memory, each shared library). No target is judged.
#   scripts/menu_memory.sh [program] [seconds]   (defaults: build/release/zoderud, 12 s to settle)
# Needs Xvfb and xwininfo (scripts/idle_cpu.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/release/zoderud}
seconds=${2:-12}
[ -x "$program" ] || { echo "no program at $program (make build)" >&2; exit 2; }

work=$(mktemp -d)
xvfb_pid=""
running_pid=""
cleanup() {
  if [ -n "$running_pid" ]; then
    kill "$running_pid" 2>/dev/null || true
    for _ in $(seq 50); do
      kill -0 "$running_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$running_pid" 2>/dev/null || true
    wait "$running_pid" 2>/dev/null || true
  fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 2; }
display=":$(head -n 1 "$work/display")"

mkdir -p "$work/home" "$work/data"
env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY="$display" HOME="$work/home" XDG_DATA_HOME="$work/data" \
  SDL_AUDIODRIVER=dummy "$program" >"$work/program.log" 2>&1 &
running_pid=$!
for _ in $(seq 200); do
  DISPLAY="$display" xwininfo -name "BRAV Zoderud" >/dev/null 2>&1 && break
  kill -0 "$running_pid" 2>/dev/null || { cat "$work/program.log" >&2; exit 2; }
  sleep 0.1
done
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
