#!/usr/bin/env bash
# marker_stroke.sh <build-dir> [steps]
#
# What a marker stroke costs the real program: Inkveil runs on a private desktop (Xvfb,
# openbox, trayer), a capture is started with the Home hotkey in the marker tool, and
# xdotool drags the pointer through a stroke of `steps` moves of 5 pixels, one every
# 8 ms (a 125 Hz mouse). The program's CPU time over the stroke (from the threads'
# schedstat, before the press and after the release) is printed in total and per move,
# beside the wall time of the stroke. The canvas's 10 ms timer ticks while the pointer
# moves (it sleeps only while no input arrives) and is part of the figure.
set -u

build=${1:?usage: $0 <build-dir> [steps]}
steps=${2:-200}
binary=$(realpath "$build/inkveil")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
[ -x "$binary" ] || { echo "marker_stroke.sh: no program at $binary" >&2; exit 1; }

# shellcheck source=../e2e/lib.sh
source "$here/../e2e/lib.sh"

scratch_prepare stroke || exit 1
program_prepare "$binary" "$SCRATCH/artifacts" || exit 1

world_start 1920x1080 with-tray || exit 1
xsetroot -solid '#6496c8'
write_settings 13=1 14=1 7=0   # Home starts a capture in the marker tool, alpha 40
start_inkveil
pid=$INKVEIL_PID
wait_for "[ \"\$(tray_icon_count)\" -eq 1 ]" 10 || { echo "marker_stroke.sh: the program did not come up" >&2; exit 1; }

canvas_up() {
    local window
    for window in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
        [ "$(window_geometry "$window")" = "0 0 1920 1080" ] && return 0
    done
    return 1
}

move_to 300 540
press_keys Home
wait_for canvas_up 10 || { echo "marker_stroke.sh: no capture started" >&2; exit 1; }
sleep 1   # the capture's start-up work is not the stroke

# The stroke: 5 pixels to the right per move, waving up and down, in one xdotool run.
moves=()
for ((i = 1; i <= steps; i++)); do
    x=$((300 + 5 * i))
    y=$(awk -v i="$i" 'BEGIN { printf "%d", 540 + 120 * sin(i / 15) }')
    moves+=(mousemove "$x" "$y" sleep 0.008)
done

# Nanoseconds on the CPU summed over the process's threads (schedstat), which resolves a
# stroke's few tens of milliseconds where the 100 Hz ticks of /proc/<pid>/stat do not.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ sum += $1 } END { printf "%d", sum }'; }

before=$(cpu_ns "$pid")
started=$(date +%s%N)
xdotool mousedown 1 "${moves[@]}" mouseup 1
sleep 0.2   # the last moves are handled
after=$(cpu_ns "$pid")
elapsed_ns=$(($(date +%s%N) - started))
is_running "$pid" || { echo "marker_stroke.sh: the program ended during the stroke" >&2; exit 1; }

# The same wall time with the capture up and the pointer still: what the canvas's timer
# costs by itself.
idle_before=$(cpu_ns "$pid")
sleep "$(awk -v ns="$elapsed_ns" 'BEGIN { printf "%.3f", ns / 1e9 }')"
idle_after=$(cpu_ns "$pid")

awk -v t=$((after - before)) -v idle=$((idle_after - idle_before)) \
    -v ns="$elapsed_ns" -v n="$steps" 'BEGIN {
    cpu_ms = t / 1e6
    idle_ms = idle / 1e6
    printf "marker stroke:      %d moves of 5 pixels in %.0f ms of wall time\n", n, ns / 1e6
    printf "program CPU time:   %.1f ms, %.0f us per move, %.1f %% of one core\n",
        cpu_ms, 1000 * cpu_ms / n, 100 * cpu_ms / (ns / 1e6)
    printf "same time, no move: %.1f ms; the stroke itself: %.1f ms, %.0f us per move\n",
        idle_ms, cpu_ms - idle_ms, 1000 * (cpu_ms - idle_ms) / n
}'
screenshot "$SCRATCH/stroke.png"
pixel=$(pixel_of "$SCRATCH/stroke.png" 300 540)
[ "$pixel" != "100,150,200" ] || { echo "marker_stroke.sh: the stroke left no mark" >&2; exit 1; }
