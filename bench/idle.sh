#!/usr/bin/env bash
# idle.sh <build-dir> [seconds]
#
# What Inkveil costs while it waits in the tray: the program runs resident on a private
# desktop (Xvfb, openbox, trayer) with the Home hotkey on, so its 20 ms timer polls the
# keyboard all along; its CPU time over the run (utime + stime from /proc) and its
# resident memory at the end are printed. Targets: below 0.2 % of one core and 60 MB.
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
write_settings 13=1   # HotkeyHome: the timer polls the Home key
start_inkveil
pid=$INKVEIL_PID
wait_for "[ \"\$(tray_icon_count)\" -eq 1 ]" 10 || { echo "idle.sh: the program did not come up" >&2; exit 1; }
sleep 2   # start-up work is not idling

# utime + stime of the process, in clock ticks.
cpu_ticks() { sed -e 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
# The same to the nanosecond: time on the CPU of every thread (ticks are 10 ms, coarse
# beside the few milliseconds a second of an idle program).
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ sum += $1 } END { printf "%d", sum }'; }
ticks_per_second=$(getconf CLK_TCK)

before=$(cpu_ticks "$pid")
before_ns=$(cpu_ns "$pid")
started=$(date +%s%N)
sleep "$seconds"
after=$(cpu_ticks "$pid")
after_ns=$(cpu_ns "$pid")
elapsed_ns=$(($(date +%s%N) - started))
is_running "$pid" || { echo "idle.sh: the program ended during the run" >&2; exit 1; }
rss_kb=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")

cpu_percent=$(awk -v t=$((after - before)) -v hz="$ticks_per_second" -v ns="$elapsed_ns" \
    'BEGIN { printf "%.3f", 100 * (t / hz) / (ns / 1e9) }')
precise_percent=$(awk -v t=$((after_ns - before_ns)) -v ns="$elapsed_ns" 'BEGIN { printf "%.3f", 100 * t / ns }')
rss_mb=$(awk -v kb="$rss_kb" 'BEGIN { printf "%.1f", kb / 1024 }')

verdict() { awk -v v="$1" -v limit="$2" 'BEGIN { print (v < limit) ? "within target" : "OVER TARGET" }'; }
printf 'idle CPU:         %s %% of one core over %s s (utime+stime %d ticks; %s %% by schedstat; target < 0.2 %%) — %s\n' \
    "$cpu_percent" "$seconds" $((after - before)) "$precise_percent" "$(verdict "$cpu_percent" 0.2)"
printf 'resident memory:  %s MB (VmRSS; target < 60 MB) — %s\n' "$rss_mb" "$(verdict "$rss_mb" 60)"

[ "$(verdict "$cpu_percent" 0.2)" = "within target" ] && [ "$(verdict "$rss_mb" 60)" = "within target" ]
