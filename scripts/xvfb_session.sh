# Sourced by the scripts that run the program on a virtual X server (idle_cpu.sh,
# menu_memory.sh): installs Xvfb and x11-utils when missing, starts a server on a free display
# with a scratch home and data folder, and stops the program and the server on exit.
# Gives: $work (scratch folder, removed at exit), $display, $user_folder, start, wait_for_window,
# stop_running.

need=()
command -v Xvfb >/dev/null || need+=(xvfb)
command -v xwininfo >/dev/null || need+=(x11-utils)
if [ ${#need[@]} -gt 0 ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

work=$(mktemp -d)
xvfb_pid=""
running_pid=""
# Asks the running program to end; it may wait for an answer (to save, say), so it is killed
# after 5 s.
stop_running() {
  [ -n "$running_pid" ] || return 0
  kill "$running_pid" 2>/dev/null || true
  for _ in $(seq 50); do
    kill -0 "$running_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$running_pid" 2>/dev/null || true
  wait "$running_pid" 2>/dev/null || true
  running_pid=""
}
cleanup() {
  stop_running
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# The server picks a free display number.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 2; }
display=":$(head -n 1 "$work/display")"

mkdir -p "$work/home" "$work/data"
user_folder="$work/data/BRAV Zoderud"
# Starts a program with the session's display and folders; extra environment may come first.
start() {
  env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY="$display" HOME="$work/home" XDG_DATA_HOME="$work/data" \
    SDL_AUDIODRIVER=dummy "$@" >"$work/program.log" 2>&1 &
  running_pid=$!
}
# Waits for a window of that name while the program runs.
wait_for_window() {
  for _ in $(seq 200); do
    if DISPLAY="$display" xwininfo -name "$1" >/dev/null 2>&1; then return 0; fi
    kill -0 "$running_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "The window \"$1\" did not open; the program's output:" >&2
  cat "$work/program.log" >&2
  exit 2
}
