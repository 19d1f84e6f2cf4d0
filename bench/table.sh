#!/usr/bin/env bash
# table.sh <build-dir> [seconds]
#
# One table of what Inkveil costs, each figure beside its floor and its target:
#   - idle CPU and wakeups per second, resident in the tray with every hotkey on and no
#     input, beside an idle process (sleep) measured over the same window;
#   - the same with a capture open and untouched;
#   - Home to the first canvas paint at 1920x1080 and 3840x2160 (capture_latency, the
#     median of its iterations), beside the floor: the program's two 50 ms waits and a
#     memcpy of the screen (buffers_bench's BM_ScreenMemcpy);
#   - the first capture after start at 3840x2160 beside the median of the later ones;
#   - resident memory (VmRSS) idle and after a capture has ended, at both sizes;
#   - the CPU of a 200-step marker stroke at 1920x1080, beside the canvas left alone
#     for the same wall time.
# CPU time is the sum over the process's threads of /proc/<pid>/task/*/schedstat (to the
# nanosecond, where utime and stime count 10 ms ticks); a wakeup is a context switch,
# voluntary or not, of any of its threads (/proc/<pid>/task/*/status). Peers are
# measured only when they are installed. Speed is reported here, never asserted: the
# script fails only when a figure cannot be measured.
set -u

build=${1:?usage: $0 <build-dir> [seconds]}
seconds=${2:-20}
binary=$(realpath "$build/inkveil")
latency=$(realpath "$build/bench/capture_latency")
buffers=$(realpath "$build/bench/buffers_bench")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
for program in "$binary" "$latency" "$buffers"; do
    [ -x "$program" ] || { echo "table.sh: no program at $program" >&2; exit 1; }
done

# shellcheck source=../e2e/lib.sh
source "$here/../e2e/lib.sh"

scratch_prepare table || exit 1
program_prepare "$binary" "$SCRATCH/artifacts" || exit 1

give_up() { echo "table.sh: $*" >&2; exit 1; }

# Nanoseconds on the CPU, and context switches, summed over the threads of process $1.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ sum += $1 } END { printf "%d", sum }'; }
switches() {
    cat /proc/"$1"/task/*/status 2>/dev/null \
        | awk '/^(voluntary|nonvoluntary)_ctxt_switches:/ { sum += $2 } END { printf "%d", sum }'
}
rss_mb() { awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }

# measure_window PID SECONDS: "CPU-percent wakeups-per-second" of the process over the window.
measure_window() {
    local pid=$1 window=$2 cpu0 sw0 t0 cpu1 sw1 t1
    cpu0=$(cpu_ns "$pid")
    sw0=$(switches "$pid")
    t0=$(date +%s%N)
    sleep "$window"
    cpu1=$(cpu_ns "$pid")
    sw1=$(switches "$pid")
    t1=$(date +%s%N)
    is_running "$pid" || return 1
    awk -v c=$((cpu1 - cpu0)) -v s=$((sw1 - sw0)) -v ns=$((t1 - t0)) \
        'BEGIN { printf "%.4f %.2f\n", 100 * c / ns, s / (ns / 1e9) }'
}

# csv_field FILE NAME-PREFIX COLUMN: a column of the first row of a benchmark's CSV output
# whose name starts with the prefix.
csv_field() {
    awk -F, -v prefix="$2" -v column="$3" '
        /^name,/ { for (i = 1; i <= NF; ++i) { gsub(/"/, "", $i); index_of[$i] = i }; next }
        index_of[column] && index($1, "\"" prefix) == 1 { print $(index_of[column]); exit }' "$1"
}

canvas_up() { capturing "$pid"; }
canvas_gone() { ! capturing "$pid"; }

# ---- The floors --------------------------------------------------------------------

sleep 1000 &
idle_process=$!
track_process "$idle_process"
read -r floor_cpu floor_wakeups < <(measure_window "$idle_process" "$seconds") || give_up "the idle process ended"
kill "$idle_process" 2>/dev/null

QT_QPA_PLATFORM=offscreen "$buffers" --benchmark_filter='BM_ScreenMemcpy' --benchmark_min_time=0.2 \
    --benchmark_format=csv >"$SCRATCH/memcpy.csv" 2>"$SCRATCH/memcpy.log" || give_up "buffers_bench failed"
memcpy_1080=$(csv_field "$SCRATCH/memcpy.csv" "BM_ScreenMemcpy/1920" real_time | awk '{ printf "%.2f", $1 }')
memcpy_2160=$(csv_field "$SCRATCH/memcpy.csv" "BM_ScreenMemcpy/3840" real_time | awk '{ printf "%.2f", $1 }')
if [ -z "$memcpy_1080" ] || [ -z "$memcpy_2160" ]; then give_up "no memcpy figure"; fi

# ---- The resident program ----------------------------------------------------------

# resident_run SIZE: starts the program at SIZE with every hotkey on and Home starting a
# capture in the marker tool, and sets idle_rss and after_rss (and at 1920x1080 the idle,
# canvas and stroke figures).
resident_run() {
    local size=$1 width=${1%x*}
    unset DISPLAY
    world_start "$size" with-tray || give_up "no desktop at $size"
    xsetroot -solid '#6496c8'
    write_settings 8=1 10=1 12=1 13=1 14=1 7=0
    start_inkveil
    pid=$INKVEIL_PID
    wait_for "[ \"\$(tray_icon_count)\" -eq 1 ]" 10 || give_up "the program did not come up at $size"
    move_to 300 540
    sleep 2   # start-up work is not idling
    idle_rss=$(rss_mb "$pid")
    if [ "$width" = 1920 ]; then
        read -r idle_cpu idle_wakeups < <(measure_window "$pid" "$seconds") || give_up "the program ended while idle"
    fi

    press_keys Home
    wait_for canvas_up 10 || give_up "no capture started at $size"
    sleep 1   # the capture's start-up work is not the canvas at rest
    if [ "$width" = 1920 ]; then
        read -r canvas_cpu canvas_wakeups < <(measure_window "$pid" "$seconds") || give_up "the program ended in the capture"
    fi
    press_keys Escape
    wait_for canvas_gone 10 || give_up "Escape did not end the capture at $size"
    sleep 2   # the capture's end is done
    after_rss=$(rss_mb "$pid")

    if [ "$width" = 1920 ]; then
        press_keys Home
        wait_for canvas_up 10 || give_up "no second capture started"
        sleep 1
        local moves=() i x y before after started elapsed
        for ((i = 1; i <= 200; i++)); do
            x=$((300 + 5 * i))
            y=$(awk -v i="$i" 'BEGIN { printf "%d", 540 + 120 * sin(i / 15) }')
            moves+=(mousemove "$x" "$y" sleep 0.008)
        done
        before=$(cpu_ns "$pid")
        started=$(date +%s%N)
        xdotool mousedown 1 "${moves[@]}" mouseup 1
        sleep 0.2   # the last moves are handled
        after=$(cpu_ns "$pid")
        elapsed=$(($(date +%s%N) - started))
        stroke_ms=$(awk -v c=$((after - before)) 'BEGIN { printf "%.1f", c / 1e6 }')
        before=$(cpu_ns "$pid")
        sleep "$(awk -v ns="$elapsed" 'BEGIN { printf "%.3f", ns / 1e9 }')"
        after=$(cpu_ns "$pid")
        still_ms=$(awk -v c=$((after - before)) 'BEGIN { printf "%.1f", c / 1e6 }')
        is_running "$pid" || give_up "the program ended during the stroke"
    fi
    world_stop
}

resident_run 1920x1080
idle_rss_1080=$idle_rss after_rss_1080=$after_rss
resident_run 3840x2160
idle_rss_2160=$idle_rss after_rss_2160=$after_rss

# ---- The capture's latency ---------------------------------------------------------

for size in 1920x1080 3840x2160; do
    unset DISPLAY
    world_start "$size" no-tray || give_up "no desktop at $size"
    "$latency" --benchmark_filter=HotkeyToFirstFrame --benchmark_format=csv \
        >"$SCRATCH/latency-$size.csv" 2>"$SCRATCH/latency-$size.log" || give_up "capture_latency failed at $size"
    world_stop
done
csv() { csv_field "$SCRATCH/latency-$1.csv" "HotkeyToFirstFrame/$1" "$2" | awk '{ printf "%.1f", $1 }'; }
home_1080=$(csv 1920x1080 median_ms)
home_2160=$(csv 3840x2160 median_ms)
first_2160=$(csv 3840x2160 first_ms)
later_2160=$(csv 3840x2160 later_median_ms)
waits_1080=$(csv 1920x1080 waits_ms)
waits_2160=$(csv 3840x2160 waits_ms)
for figure in "$home_1080" "$home_2160" "$first_2160" "$later_2160"; do
    [ -n "$figure" ] || give_up "no latency figure"
done

# ---- Peers -------------------------------------------------------------------------

# peer_idle NAME COMMAND...: "CPU-percent wakeups-per-second RSS-MB" of the peer resident
# on a private desktop, or nothing when it is not installed.
peer_idle() {
    local name=$1
    shift
    command -v "$1" >/dev/null 2>&1 || return 0
    unset DISPLAY
    world_start 1920x1080 with-tray || return 0
    "$@" >"$ARTIFACTS/$name.log" 2>&1 &
    local peer=$!
    track_process "$peer"
    sleep 3
    local figures
    figures=$(measure_window "$peer" "$seconds") && echo "$figures $(rss_mb "$peer")"
    world_stop
}
peers_idle=
peers_rss=
for peer in "gromit-mpx gromit-mpx" "flameshot flameshot"; do
    # shellcheck disable=SC2086
    read -r p_cpu p_wakeups p_rss < <(peer_idle $peer) || continue
    [ -n "${p_cpu:-}" ] || continue
    peers_idle+="${peer%% *} $p_cpu %, $p_wakeups/s; "
    peers_rss+="${peer%% *} $p_rss MB; "
    unset p_cpu p_wakeups p_rss
done
[ -n "$peers_idle" ] || peers_idle="none installed"
[ -n "$peers_rss" ] || peers_rss="none installed"

# ---- The table ---------------------------------------------------------------------

verdict() {  # value limit
    if awk -v v="$1" -v l="$2" 'BEGIN { exit !(v <= l) }'; then echo "met"; else echo "NOT MET"; fi
}
row() { printf '| %-44s | %-26s | %-20s | %-7s | %-34s | %s\n' "$@"; }

echo
echo "Inkveil: the cost table (medians where a figure repeats; CPU from schedstat)"
row "" "Inkveil" "target" "verdict" "floor" "peers"
row "--------------------------------------------" "--------------------------" "--------------------" "-------" "----------------------------------" "-----"
row "idle CPU, resident, all hotkeys on, no input" "$idle_cpu %, $idle_wakeups wakeups/s" "<= 0.02 %, <= 1/s" \
    "$( [ "$(verdict "$idle_cpu" 0.02)" = met ] && [ "$(verdict "$idle_wakeups" 1)" = met ] && echo met || echo "NOT MET")" \
    "idle process $floor_cpu %, $floor_wakeups/s" "$peers_idle"
row "canvas open, untouched" "$canvas_cpu %, $canvas_wakeups wakeups/s" "<= 0.1 %" "$(verdict "$canvas_cpu" 0.1)" \
    "idle process $floor_cpu %" ""
row "Home -> first canvas paint, 1920x1080" "$home_1080 ms" "<= 108 ms" "$(verdict "$home_1080" 108)" \
    "$(awk -v w="$waits_1080" -v m="$memcpy_1080" 'BEGIN { printf "%.0f ms waits + %.2f ms memcpy", w, m }')" ""
row "Home -> first canvas paint, 3840x2160" "$home_2160 ms" "<= 115 ms" "$(verdict "$home_2160" 115)" \
    "$(awk -v w="$waits_2160" -v m="$memcpy_2160" 'BEGIN { printf "%.0f ms waits + %.2f ms memcpy", w, m }')" ""
row "first capture after start, 3840x2160" "$first_2160 ms (later $later_2160)" "<= 1.2x a later one" \
    "$(verdict "$first_2160" "$(awk -v l="$later_2160" 'BEGIN { print 1.2 * l }')")" \
    "$(awk -v f="$first_2160" -v l="$later_2160" 'BEGIN { printf "ratio %.2f", f / l }')" ""
row "resident memory, idle, 1920x1080 / 3840x2160" "$idle_rss_1080 / $idle_rss_2160 MB" "<= 28 MB" \
    "$( [ "$(verdict "$idle_rss_1080" 28)" = met ] && [ "$(verdict "$idle_rss_2160" 28)" = met ] && echo met || echo "NOT MET")" \
    "" "$peers_rss"
row "resident memory after a capture, 1080p / 4K" "$after_rss_1080 / $after_rss_2160 MB" "<= idle (no buffer)" \
    "$( [ "$(verdict "$after_rss_1080" "$(awk -v i="$idle_rss_1080" 'BEGIN { print i + 1 }')")" = met ] \
        && [ "$(verdict "$after_rss_2160" "$(awk -v i="$idle_rss_2160" 'BEGIN { print i + 1 }')")" = met ] && echo met || echo "NOT MET")" \
    "idle $idle_rss_1080 / $idle_rss_2160 MB" ""
row "CPU of a 200-step pen stroke, 1920x1080" "$stroke_ms ms" "<= 40 ms" "$(verdict "$stroke_ms" 40)" \
    "canvas still, same time: $still_ms ms" ""
echo
echo "(screen memcpy: $memcpy_1080 ms at 1920x1080, $memcpy_2160 ms at 3840x2160; memory after a capture counts as"
echo " idle when within 1 MB of it; no buffer was stored, so the behaviour keeps no screen surface)"
