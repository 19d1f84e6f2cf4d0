#!/usr/bin/env bash
# idle.sh <build-dir> [seconds]
#
# What Inkveil costs while it waits in the tray: the program runs resident on a private
# desktop (Xvfb, openbox, trayer) with the Home hotkey on, and nothing touches the keyboard
# or the mouse. The hotkeys are watched without polling: a connection of the program's
# own listens to the raw key and button events of the whole screen (XInput 2), and the
# toolbar's 20 ms timer, which reads the hotkeys' state, sleeps while no key is down and
# wakes only when such an event arrives. So an idle program should neither use the CPU
# nor wake up. Printed over the run: its CPU time (the threads' schedstat, to the
# nanosecond; utime + stime count 10 ms ticks), its wakeups (context switches, voluntary
# or not, of all its threads) per second and its resident memory at the end, each beside
# its target (<= 0.02 % of one core, <= 1 wakeup a second, <= 30 MB). Figures are
# reported, not asserted: the script fails only when it cannot measure them.
set -u

build=${1:?usage: $0 <build-dir> [seconds]}
seconds=${2:-30}
binary=$(realpath "$build/inkveil")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
[ -x "$binary" ] || { echo "idle.sh: no program at $binary" >&2; exit 1; }

# shellcheck source=../e2e/lib.sh
source "$here/../e2e/lib.sh"

scratch_prepare idle || exit 1
program_prepare "$binary" "$SCRATCH/artifacts" || exit 1

world_start 1920x1080 with-tray || exit 1
write_settings 13=1   # HotkeyHome on
start_inkveil
pid=$INKVEIL_PID
wait_for "[ \"\$(tray_icon_count)\" -eq 1 ]" 10 || { echo "idle.sh: the program did not come up" >&2; exit 1; }
sleep 2   # start-up work is not idling

cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ sum += $1 } END { printf "%d", sum }'; }
switches() {
    cat /proc/"$1"/task/*/status | awk '/^(voluntary|nonvoluntary)_ctxt_switches:/ { sum += $2 } END { printf "%d", sum }'
}

before_ns=$(cpu_ns "$pid")
before_switches=$(switches "$pid")
started=$(date +%s%N)
sleep "$seconds"
after_ns=$(cpu_ns "$pid")
after_switches=$(switches "$pid")
elapsed_ns=$(($(date +%s%N) - started))
is_running "$pid" || { echo "idle.sh: the program ended during the run" >&2; exit 1; }
rss_kb=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")

cpu_percent=$(awk -v t=$((after_ns - before_ns)) -v ns="$elapsed_ns" 'BEGIN { printf "%.4f", 100 * t / ns }')
wakeups=$(awk -v s=$((after_switches - before_switches)) -v ns="$elapsed_ns" 'BEGIN { printf "%.2f", s / (ns / 1e9) }')
rss_mb=$(awk -v kb="$rss_kb" 'BEGIN { printf "%.1f", kb / 1024 }')

verdict() { awk -v v="$1" -v limit="$2" 'BEGIN { print (v <= limit) ? "met" : "NOT MET" }'; }
printf 'idle CPU:         %s %% of one core over %s s (schedstat; target <= 0.02 %%): %s\n' \
    "$cpu_percent" "$seconds" "$(verdict "$cpu_percent" 0.02)"
printf 'idle wakeups:     %s a second (%d context switches; target <= 1): %s\n' \
    "$wakeups" $((after_switches - before_switches)) "$(verdict "$wakeups" 1)"
printf 'resident memory:  %s MB (VmRSS; target <= 30 MB): %s\n' "$rss_mb" "$(verdict "$rss_mb" 30)"
