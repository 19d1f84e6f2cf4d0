#!/usr/bin/env bash
# table.sh <build-dir> [seconds]
#
# One table of what Inkveil costs, each figure beside its target, its floor and, where a
# peer program is installed, the peer's figure:
#   - Home to the canvas's first paint at 1920x1080 and 3840x2160, measured on the real
#     program from outside by first_paint.sh (its output is shown): the median of the
#     later captures with its range, beyond the program's fixed waits (its two 50 ms
#     sleeps, as this machine keeps them), also split at the program's screen read,
#     and on one 1920x1080 monitor of a 3840x1080 screen split in two beside it,
#     which the X server's RECORD extension shows. The floor is screen_floor's: XShmGetImage of
#     the screen plus one memcpy of it into fresh, never touched memory (and into reused
#     memory, in brackets);
#   - the full-screen copies of one capture: the bytes the program hands to memcpy and
#     memmove from the Home key until the canvas has settled, over the screen's bytes
#     (copy_counter, preloaded; pixel conversions and the X server's passes are not seen);
#   - the first capture after start beside the later ones (medians of the whole time to
#     the first paint, first_paint.sh), beside touching one fresh screen;
#   - resident memory (VmRSS) idle and after a capture has ended, at both sizes; a
#     screen here is width x height x 4 bytes, and no buffer is stored in these runs;
#   - wakeups and CPU idle, resident in the tray with every hotkey on and no input, and
#     with a capture open and untouched (over 10 s), beside an idle process (sleep);
#   - what one 200-step marker stroke adds to the resident memory, and its CPU time.
# CPU time is the sum over the process's threads of /proc/<pid>/task/*/schedstat (to the
# nanosecond); a wakeup is a context switch, voluntary or not, of any of its threads
# (/proc/<pid>/task/*/status). Peers are the commands of PEERS below, each run only when
# found on PATH; none is installed by this project. Speed is reported here, never
# asserted: the script fails only when a figure cannot be measured.
set -u

build=${1:?usage: $0 <build-dir> [seconds]}
seconds=${2:-20}
canvas_seconds=10
binary=$(realpath "$build/inkveil")
floor=$(realpath "$build/bench/screen_floor")
client=$(realpath "$build/bench/first_paint")
counter=$(realpath "$build/bench/libcopy_counter.so")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
for program in "$binary" "$floor" "$client" "$counter"; do
    [ -e "$program" ] || { echo "table.sh: nothing at $program" >&2; exit 1; }
done

# The peers: "NAME|RESIDENT COMMAND|CAPTURE COMMAND", either command may be empty. A
# resident command is measured idle like Inkveil; a capture command is timed by
# first_paint from its start to its first full-screen paint. A command whose program is
# not on PATH is skipped.
PEERS=(
    "gromit-mpx|gromit-mpx|"
    "flameshot|flameshot|flameshot gui"
)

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

# Bytes the preloaded counter has seen the program copy.
copied_bytes() { od -An -t u8 -N 8 "$SCRATCH/copies" | tr -d ' '; }

canvas_up() { capturing "$pid"; }
canvas_gone() { ! capturing "$pid"; }

# ---- The floors --------------------------------------------------------------------

sleep 1000 &
idle_process=$!
track_process "$idle_process"
read -r floor_cpu floor_wakeups < <(measure_window "$idle_process" "$seconds") || give_up "the idle process ended"
kill "$idle_process" 2>/dev/null

for size in 1920x1080 3840x2160; do
    unset DISPLAY
    world_start "$size" no-tray || give_up "no desktop at $size"
    "$floor" 15 >"$SCRATCH/floor-$size.txt" 2>"$SCRATCH/floor.err" || give_up "screen_floor: $(cat "$SCRATCH/floor.err")"
    world_stop
done
floor_of() { awk -v name="$2" '$1 == name { print $2 }' "$SCRATCH/floor-$1.txt"; }

# ---- The resident program ----------------------------------------------------------

# resident_run SIZE: starts the program at SIZE with every hotkey on and Home starting a
# capture in the marker tool, its copies counted, and sets idle_rss, after_rss, passes,
# stroke_mb (and at 1920x1080 the idle, canvas and stroke CPU figures).
resident_run() {
    local size=$1 width=${1%x*} height=${1#*x}
    unset DISPLAY
    world_start "$size" with-tray || give_up "no desktop at $size"
    xsetroot -solid '#6496c8'
    write_settings 8=1 10=1 12=1 13=1 14=1 7=0
    : >"$SCRATCH/copies"
    INKVEIL_COPY_COUNTER=$SCRATCH/copies LD_PRELOAD=$counter start_inkveil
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
        read -r canvas_cpu canvas_wakeups < <(measure_window "$pid" "$canvas_seconds") \
            || give_up "the program ended in the capture"
    fi
    press_keys Escape
    wait_for canvas_gone 10 || give_up "Escape did not end the capture at $size"
    sleep 2   # the capture's end is done
    after_rss=$(rss_mb "$pid")

    # A later capture's copies, from the key until the canvas has settled.
    local before_copies
    before_copies=$(copied_bytes)
    press_keys Home
    wait_for canvas_up 10 || give_up "no second capture started at $size"
    sleep 1
    passes=$(awk -v b=$(($(copied_bytes) - before_copies)) -v w="$width" -v h="$height" \
        'BEGIN { printf "%.1f", b / (w * h * 4) }')

    local moves=() i x y before after started elapsed rss_before
    for ((i = 1; i <= 200; i++)); do
        x=$((300 + 5 * i))
        y=$(awk -v i="$i" 'BEGIN { printf "%d", 540 + 120 * sin(i / 15) }')
        moves+=(mousemove "$x" "$y" sleep 0.008)
    done
    rss_before=$(rss_mb "$pid")
    before=$(cpu_ns "$pid")
    started=$(date +%s%N)
    xdotool mousedown 1 "${moves[@]}" mouseup 1
    sleep 0.2   # the last moves are handled
    after=$(cpu_ns "$pid")
    elapsed=$(($(date +%s%N) - started))
    sleep 0.5
    stroke_mb=$(awk -v a="$(rss_mb "$pid")" -v b="$rss_before" 'BEGIN { printf "%+.1f", a - b }')
    if [ "$width" = 1920 ]; then
        stroke_ms=$(awk -v c=$((after - before)) 'BEGIN { printf "%.1f", c / 1e6 }')
        before=$(cpu_ns "$pid")
        sleep "$(awk -v ns="$elapsed" 'BEGIN { printf "%.3f", ns / 1e9 }')"
        after=$(cpu_ns "$pid")
        still_ms=$(awk -v c=$((after - before)) 'BEGIN { printf "%.1f", c / 1e6 }')
    fi
    is_running "$pid" || give_up "the program ended during the stroke"
    world_stop
}

resident_run 1920x1080
idle_rss_1080=$idle_rss after_rss_1080=$after_rss passes_1080=$passes stroke_mb_1080=$stroke_mb
resident_run 3840x2160
idle_rss_2160=$idle_rss after_rss_2160=$after_rss passes_2160=$passes stroke_mb_2160=$stroke_mb

# ---- The capture's latency, from outside -------------------------------------------

bash "$here/first_paint.sh" "$build" 10 3 1920x1080 3840x2160 3840x1080/2 | tee "$SCRATCH/first-paint.txt"
[ "${PIPESTATUS[0]}" -eq 0 ] || give_up "first_paint.sh failed"
# figure SIZE KIND NAME: "median min max"
figure() {
    awk -v s="$1" -v k="$2" -v n="$3" '$1 == "figure" && $2 == s && $3 == k && $4 == n { print $5, $6, $7 }' \
        "$SCRATCH/first-paint.txt"
}
for size in 1920x1080 3840x2160 3840x1080/2; do
    for what in "later beyond" "later first_paint" "first first_paint"; do
        # shellcheck disable=SC2086
        [ -n "$(figure $size $what)" ] || give_up "no $what figure at $size"
    done
done
waits_ms=$(awk '/ start [0-9]+: waits / { print $5 }' "$SCRATCH/first-paint.txt" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')

# ---- Peers -------------------------------------------------------------------------

# peer_idle COMMAND: "CPU-percent wakeups-per-second RSS-MB" of the peer resident on a
# private desktop, or nothing.
peer_idle() {
    unset DISPLAY
    world_start 1920x1080 with-tray || return 0
    sh -c "exec $1" >>"$ARTIFACTS/peers.log" 2>&1 &
    local peer=$!
    track_process "$peer"
    sleep 3
    local figures
    figures=$(measure_window "$peer" "$seconds") && echo "$figures $(rss_mb "$peer")"
    world_stop
}
# peer_capture COMMAND SIZE: the median whole time from the command's start to its first
# full-screen paint, over 5 captures, or nothing.
peer_capture() {
    unset DISPLAY
    world_start "$2" with-tray || return 0
    "$client" 5 --run "$1" 2>>"$ARTIFACTS/peers.log" | awk '$1 == "press" { print $4 }' | sort -g \
        | awk '{ v[NR] = $1 } END { if (NR) printf "%.1f\n", (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
    world_stop
}
peers_idle='' peers_rss='' peers_1080='' peers_2160=''
for entry in "${PEERS[@]}"; do
    IFS='|' read -r name resident capture <<<"$entry"
    if [ -n "$resident" ] && command -v "${resident%% *}" >/dev/null 2>&1; then
        read -r p_cpu p_wakeups p_rss < <(peer_idle "$resident")
        if [ -n "${p_cpu:-}" ]; then
            peers_idle+="$name $p_cpu %, $p_wakeups/s; "
            peers_rss+="$name $p_rss MB; "
        fi
        unset p_cpu p_wakeups p_rss
    fi
    if [ -n "$capture" ] && command -v "${capture%% *}" >/dev/null 2>&1; then
        t=$(peer_capture "$capture" 1920x1080)
        [ -n "$t" ] && peers_1080+="$name $t ms whole; "
        t=$(peer_capture "$capture" 3840x2160)
        [ -n "$t" ] && peers_2160+="$name $t ms whole; "
    fi
done
: "${peers_idle:=none installed}" "${peers_rss:=none installed}" "${peers_1080:=none installed}" "${peers_2160:=none installed}"

# ---- The table ---------------------------------------------------------------------

at_most() { awk -v v="$1" -v l="$2" 'BEGIN { exit !(v <= l) }'; }
verdict() { if at_most "$1" "$2"; then echo "met"; else echo "NOT MET"; fi; }
both() { [ "$1" = met ] && [ "$2" = met ] && echo met || echo "NOT MET"; }
screen_mb() { awk -v w="${1%x*}" -v h="${1#*x}" 'BEGIN { printf "%.1f", w * h * 4 / 1048576 }'; }
plus() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a + b }'; }
# median (min..max) of a figure
spread() { echo "$1 ms ($2..$3)"; }
row() { printf '| %-56s | %-30s | %-24s | %-7s | %-44s | %s\n' "$@"; }

latency_row() {  # size target
    local size=$1 target=$2 beyond whole shm fresh reused
    read -r -a beyond < <(figure "$size" later beyond)
    read -r -a whole < <(figure "$size" later first_paint)
    shm=$(floor_of "$size" shm_get_ms)
    fresh=$(floor_of "$size" fresh_copy_ms)
    reused=$(floor_of "$size" reused_copy_ms)
    row "Home -> first canvas paint beyond the waits, $size" "$(spread "${beyond[@]}")" "<= $target ms" \
        "$(verdict "${beyond[0]}" "$target")" "XShmGetImage $shm + fresh copy $fresh ($reused)" \
        "$([ "$size" = 1920x1080 ] && echo "$peers_1080" || echo "$peers_2160")"
    row "  the whole, waits of $waits_ms ms included" "$(spread "${whole[@]}")" "" "" "" ""
    local to_grab after_grab
    read -r -a to_grab < <(figure "$size" later to_grab)
    read -r -a after_grab < <(figure "$size" later after_grab)
    if [ ${#to_grab[@]} -gt 0 ] && [ ${#after_grab[@]} -gt 0 ]; then
        row "  key to screen read / read to paint, beyond each wait" "${to_grab[0]} / ${after_grab[0]} ms" "" "" "" ""
    fi
}
# A capture on one monitor of a desktop of two costs what one of a screen that size does.
monitor_row() {
    local monitor screen ratio
    read -r -a monitor < <(figure 3840x1080/2 later beyond)
    read -r -a screen < <(figure 1920x1080 later beyond)
    ratio=$(awk -v m="${monitor[0]}" -v s="${screen[0]}" 'BEGIN { printf "%.2f", m / s }')
    row "one 1920x1080 monitor of 3840x1080 vs a 1920x1080 screen" \
        "${monitor[0]} vs ${screen[0]} ms (${ratio}x)" "<= 1.10x (noise)" "$(verdict "$ratio" 1.10)" \
        "beyond the waits, later captures" ""
}
first_row() {  # size
    local size=$1 first later ratio
    read -r -a first < <(figure "$size" first first_paint)
    read -r -a later < <(figure "$size" later first_paint)
    ratio=$(awk -v f="${first[0]}" -v l="${later[0]}" 'BEGIN { printf "%.2f", f / l }')
    row "first capture after start vs later, $size" "${first[0]} vs ${later[0]} ms (${ratio}x)" "<= 1.15x" \
        "$(verdict "$ratio" 1.15)" "touching one fresh screen: $(floor_of "$size" fresh_touch_ms) ms" ""
    row "  the first's range" "${first[1]}..${first[2]} ms" "" "" "" ""
}

echo
echo "Inkveil: the cost table (medians, with ranges where a figure repeats; CPU from schedstat)"
row "" "now" "target" "verdict" "floor" "peers"
row "--------------------------------------------------------" "------------------------------" "------------------------" "-------" "--------------------------------------------" "-----"
latency_row 1920x1080 2.5
latency_row 3840x2160 6
monitor_row
row "full-screen memcpy passes in one capture, 1080p / 4K" "$passes_1080 / $passes_2160" "<= 2 (conversion too)" \
    "$(both "$(verdict "$passes_1080" 2)" "$(verdict "$passes_2160" 2)")" "1 (the server's read)" ""
first_row 1920x1080
first_row 3840x2160
row "resident memory after a capture ended, 1080p / 4K" "$after_rss_1080 / $after_rss_2160 MB" \
    "<= $(plus "$idle_rss_1080" "$(screen_mb 1920x1080)") / $(plus "$idle_rss_2160" "$(screen_mb 3840x2160)") MB" \
    "$(both "$(verdict "$after_rss_1080" "$(plus "$idle_rss_1080" "$(screen_mb 1920x1080)")")" \
        "$(verdict "$after_rss_2160" "$(plus "$idle_rss_2160" "$(screen_mb 3840x2160)")")")" \
    "idle $idle_rss_1080 / $idle_rss_2160 MB (+ one screen)" ""
row "resident memory, idle, 1080p / 4K" "$idle_rss_1080 / $idle_rss_2160 MB" "<= 30 MB" \
    "$(both "$(verdict "$idle_rss_1080" 30)" "$(verdict "$idle_rss_2160" 30)")" "" "$peers_rss"
row "idle, resident, all hotkeys on, no input" "$idle_cpu %, $idle_wakeups wakeups/s" "<= 0.02 %, <= 1/s" \
    "$(both "$(verdict "$idle_cpu" 0.02)" "$(verdict "$idle_wakeups" 1)")" \
    "idle process $floor_cpu %, $floor_wakeups/s" "$peers_idle"
row "canvas open, untouched (over $canvas_seconds s)" "$canvas_wakeups wakeups/s, $canvas_cpu %" "0 wakeups/s" \
    "$(verdict "$canvas_wakeups" 0)" "idle process $floor_wakeups/s" ""
row "one stroke's resident memory, 1080p / 4K" "$stroke_mb_1080 / $stroke_mb_2160 MB" "0 (no new surface)" \
    "$(both "$(verdict "$stroke_mb_1080" 1)" "$(verdict "$stroke_mb_2160" 1)")" "0" ""
row "CPU of a 200-step marker stroke, 1920x1080" "$stroke_ms ms" "<= 40 ms" "$(verdict "$stroke_ms" 40)" \
    "canvas still, same time: $still_ms ms" ""
echo
echo "(the waits are the capture's two 50 ms sleeps as this machine keeps them; a fresh copy writes into"
echo " memory never touched, the bracketed one into reused memory; memcpy passes leave out the pixel"
echo " conversions, which are not memcpy; a stroke within 1 MB counts as adding no screen surface, one"
echo " screen being $(screen_mb 1920x1080) MB at 1080p and $(screen_mb 3840x2160) MB at 4K; no buffer is stored in these runs)"
