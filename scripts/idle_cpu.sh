#!/usr/bin/env bash
# Measures the program's CPU use while it sits idle, on a virtual X server (Xvfb, so Mesa's
# software OpenGL, the slowest case): at the main menu, and with a character sheet open (a saved
# character the script writes itself and the program reopens as the last saved one). Beside them,
# in the same run, a window that only clears and presents at the refresh rate (present_loop).
# Prints each as the share of one core (user and system time over all threads).
#   scripts/idle_cpu.sh [seconds]      (default 10 per measurement, after 12 s to settle: the
#                                       program closes its audio device after 10 s of silence)
#   scripts/idle_cpu.sh accounts [transactions] [seconds]
#                                      a long campaign instead (default 100,000 transactions): its
#                                      sheet, then its Inventory tab's "Accounts" window open and
#                                      still; with IDLE_SHOT set, a screenshot of the window there
# Builds zoderud and present_loop in build/bench (Release) when missing. Installs xvfb and
# x11-utils (and xdotool for the accounts mode) when they are missing. Exits 1 when the program is
# over the target at either screen, 2 when a window did not open or the sheet did not show.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=screens
transactions=0
if [ "${1:-}" = accounts ]; then
  mode=accounts
  transactions=${2:-100000}
  shift $(($# < 2 ? $# : 2))
fi
seconds=${1:-10}
target_percent=3
build=build/bench
program=$build/zoderud
floor=$build/benchmarks/present_loop

if [ ! -x "$program" ] || [ ! -x "$floor" ]; then
  launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  [ -f "$build/CMakeCache.txt" ] ||
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZODERUD_TESTS=OFF "${launcher[@]}" >/dev/null
  cmake --build "$build" --target zoderud present_loop
fi

source scripts/xvfb_session.sh
if [ "$mode" = accounts ] && ! command -v xdotool >/dev/null; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends xdotool
fi

# utime + stime of the process (every thread), in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
ticks_per_second=$(getconf CLK_TCK)
# The share of one core the running program uses over the measurement, after 12 s to settle.
measure() {
  sleep 12
  local before after start end
  before=$(cpu_ticks "$running_pid")
  start=$(date +%s.%N)
  sleep "$seconds"
  after=$(cpu_ticks "$running_pid")
  end=$(date +%s.%N)
  awk -v t="$((after - before))" -v hz="$ticks_per_second" -v s="$start" -v e="$end" \
    'BEGIN { printf "%.1f", 100 * t / hz / (e - s) }'
}

if [ "$mode" = screens ]; then
  start "$floor"
  wait_for_window "present loop"
  floor_percent=$(measure)
  stop_running
  start "$program"
  wait_for_window "BRAV Zoderud"
  menu_percent=$(measure)
  stop_running
else
  # The program must write its settings once before the character can be made the last one.
  start "$program"
  wait_for_window "BRAV Zoderud"
  sleep 2
  stop_running
fi

# A saved character, reopened at start as the last one saved.
character="$user_folder/characters/Idle Hero.xml"
mkdir -p "$(dirname "$character")"
cat >"$character" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<CharacterSheet>
    <Biographical>
        <CharacterName value="Idle Hero"/>
        <Alignment value="Lawful"/>
        <Notes value="Kept open for hours."/>
    </Biographical>
    <HP current="9" currentMaximum="12"/>
    <XP value="2500"/>
    <Level value="2"/>
    <Attributes>
        <Strength current="14" natural="14"/>
        <Intelligence current="10" natural="10"/>
        <Wisdom current="12" natural="12"/>
        <Dexterity current="13" natural="13"/>
        <Constitution current="15" natural="15"/>
        <Charisma current="9" natural="9"/>
    </Attributes>
    <CharacterClass id="fighter"/>
    <Inventory>
        <Equipment id="backpack" quantity="1" areContentsExpanded="1">
            <Equipment id="torch" quantity="3"/>
            <Equipment id="bedroll" quantity="1"/>
        </Equipment>
        <Equipment id="dagger" quantity="2"/>
    </Inventory>
    <Loot>
        <CurrentWealth>
            <Platinum value="0"/>
            <Gold value="15"/>
            <Electrum value="0"/>
            <Silver value="4"/>
            <Copper value="7"/>
        </CurrentWealth>
XML
# The accounts mode's campaign: that many payments of 3 silver, each with its own description.
awk -v n="$transactions" 'BEGIN {
  if (n > 0) print "        <TransactionHistory>"
  for (i = 0; i < n; i++) {
    printf "            <Transaction description=\"Payment %d\">\n                <Amount>\n", i
    print "                    <Platinum value=\"0\"/>\n                    <Gold value=\"0\"/>"
    print "                    <Electrum value=\"0\"/>\n                    <Silver value=\"3\"/>"
    print "                    <Copper value=\"0\"/>\n                </Amount>\n            </Transaction>"
  }
  if (n > 0) print "        </TransactionHistory>"
  print "    </Loot>\n</CharacterSheet>"
}' >>"$character"
settings="$user_folder/settings.xml"
[ -f "$settings" ] || { echo "The program wrote no settings file" >&2; exit 2; }
if grep -q '<LastSavedFilePath' "$settings"; then
  sed -i "s|<LastSavedFilePath value=\"[^\"]*\"|<LastSavedFilePath value=\"$character\"|" "$settings"
else
  sed -i "s|</Settings>|<AppSpecificData><LastSavedFilePath value=\"$character\"/></AppSpecificData></Settings>|" "$settings"
fi

# Once with the UI dump, to see the sheet open (the dump itself costs time at every frame), then
# measured without it.
start env ZODERUD_UI_DUMP="$work/ui.tsv" "$program"
wait_for_window "BRAV Zoderud"
for _ in $(seq 200); do
  grep -q "Idle Hero" "$work/ui.tsv" 2>/dev/null && break
  kill -0 "$running_pid" 2>/dev/null || break
  sleep 0.1
done
grep -q "Idle Hero" "$work/ui.tsv" 2>/dev/null || { echo "The character sheet did not open" >&2; cat "$work/program.log" >&2; exit 2; }
stop_running
start "$program"
wait_for_window "BRAV Zoderud"
sheet_percent=$(measure)
stop_running

if [ "$mode" = accounts ]; then
  # The centre (window pixels) of the text box showing exactly that string.
  centre_of() {
    awk -F'\t' -v s="$1" '$1 == "TextBox" && $7 == s { printf "%d %d", ($3 + $5) / 2, ($4 + $6) / 2; exit }' "$work/ui.tsv"
  }
  dump_has() { grep -qF "$1" "$work/ui.tsv" 2>/dev/null; }
  click_at() {
    local window
    window=$(DISPLAY="$display" xdotool search --name '^BRAV Zoderud$' | head -n 1)
    DISPLAY="$display" xdotool mousemove --window "$window" "$1" "$2" sleep 0.3 click 1 sleep 0.3 mousemove --window "$window" "$3" "$4"
  }
  wait_dump() {
    for _ in $(seq 300); do
      dump_has "$1" && return 0
      kill -0 "$running_pid" 2>/dev/null || break
      sleep 0.1
    done
    echo "\"$1\" did not show" >&2
    exit 2
  }
  # Found once with the UI dump: where the Inventory tab and the Accounts button are, and that
  # the window opens; then the same clicks again without the dump, and measured.
  start env ZODERUD_UI_DUMP="$work/ui.tsv" "$program"
  wait_for_window "BRAV Zoderud"
  wait_dump "Idle Hero"
  read -r tab_x tab_y <<<"$(centre_of Inventory)"
  # The pointer then rests over the middle of the rows.
  click_at "$tab_x" "$tab_y" "$tab_x" "$tab_y"
  wait_dump "Accounts"
  read -r accounts_x accounts_y <<<"$(centre_of Accounts)"
  click_at "$accounts_x" "$accounts_y" 512 300
  wait_dump "Accounts - Transactions History"
  wait_dump "Payment 0"
  stop_running
  start "$program"
  wait_for_window "BRAV Zoderud"
  sleep 4
  click_at "$tab_x" "$tab_y" "$tab_x" "$tab_y"
  sleep 2
  click_at "$accounts_x" "$accounts_y" 512 300
  accounts_percent=$(measure)
  if [ -n "${IDLE_SHOT:-}" ]; then DISPLAY="$display" import -window root "$IDLE_SHOT"; fi
  stop_running
  echo "Idle for ${seconds} s each, share of one core, a campaign of ${transactions} transactions: character" \
    "sheet open ${sheet_percent}%, its Accounts window open ${accounts_percent}%. Target: at most ${target_percent}%."
  awk -v a="$accounts_percent" -v t="$target_percent" 'BEGIN { exit !(a <= t) }' || exit 1
  exit 0
fi

echo "Idle for ${seconds} s each, share of one core: main menu ${menu_percent}%, character sheet open ${sheet_percent}%;" \
  "a window that only clears and presents ${floor_percent}%. Target for the program: at most ${target_percent}%."
awk -v m="$menu_percent" -v s="$sheet_percent" -v t="$target_percent" 'BEGIN { exit !(m <= t && s <= t) }' || exit 1
