#!/usr/bin/env bash
# first_paint.sh <build-dir> [starts] [presses] [sizes...]
#
# The Home key to the canvas's first paint in the real program, measured from outside it.
# At each screen size (default 1920x1080 and 3840x2160) a private desktop (Xvfb, openbox,
# trayer) runs build/inkveil resident with the Home hotkey on; `starts` times (default
# 10) the program is started afresh and the X client first_paint presses Home `presses`
# times (default 3), ending each capture with Escape. first_paint.cpp says what it watches:
# XTest's key press, then the first damage of the screen after the canvas maps.
#
# Printed per size, each as "median MIN..MAX (n samples)" in milliseconds:
#   first capture after start  the first press of each start (its buffers new)
#   later captures             the other presses
# each as the whole time from the key to the first paint, "beyond the fixed waits" (the
# whole less the capture's two 50 ms sleeps as this machine keeps them, measured by the
# client: waits_ms), that split at the program's screen read (the key to the read less
# the first wait, and the read to the first paint less the second; the read is seen
# through the server's RECORD extension), and to the whole frame on the screen. The
# last lines, one per size, kind and figure, are for table.sh:
#   figure SIZE KIND first_paint|beyond|to_grab|after_grab|whole_frame MEDIAN MIN MAX
set -u

build=${1:?usage: $0 <build-dir> [starts] [presses] [sizes...]}
starts=${2:-10}
presses=${3:-3}
shift $(($# < 3 ? $# : 3))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1920x1080 3840x2160)
# A size of the form 3840x1080/2 is that screen split into two monitors side by side
# (`xrandr --setmonitor`), with the pointer on the right one: a capture covers only it.
binary=$(realpath "$build/inkveil")
client=$(realpath "$build/bench/first_paint")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
for program in "$binary" "$client"; do
    [ -x "$program" ] || { echo "first_paint.sh: no program at $program" >&2; exit 1; }
done

# shellcheck source=../e2e/lib.sh
source "$here/../e2e/lib.sh"

scratch_prepare first-paint || exit 1
program_prepare "$binary" "$SCRATCH/artifacts" || exit 1

give_up() { echo "first_paint.sh: $*" >&2; exit 1; }

# stats: "median min max count" of the numbers on standard input.
stats() {
    sort -g | awk '{ v[NR] = $1 } END {
        if (NR == 0) exit 1
        m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%.2f %.2f %.2f %d\n", m, v[1], v[NR], NR }'
}

# SIZE KIND first_paint beyond whole_frame to_grab after_grab, one press a line ("-" where
# the grab was not seen)
samples=$SCRATCH/samples
: >"$samples"
for size in "${sizes[@]}"; do
    unset DISPLAY
    screen=${size%/2}
    world_start "$screen" with-tray || give_up "no desktop at $size"
    unset FIRST_PAINT_AREA
    if [ "$screen" != "$size" ]; then
        half=$((${screen%x*} / 2))x${screen#*x}
        xrandr --setmonitor '*L' "${half%x*}/254x${screen#*x}/143+0+0" screen >/dev/null \
            && xrandr --setmonitor R "${half%x*}/254x${screen#*x}/143+${half%x*}+0" none >/dev/null \
            || give_up "the screen could not be split at $size"
        export FIRST_PAINT_AREA="$half+${half%x*}+0"
    fi
    xsetroot -solid '#6496c8'
    for ((start = 1; start <= starts; start++)); do
        write_settings 13=1   # the Home hotkey on
        start_inkveil
        pid=$INKVEIL_PID
        wait_for "[ \"\$(tray_icon_count)\" -eq 1 ]" 10 || give_up "the program did not come up at $size"
        sleep 1   # start-up work is done before the first press
        [ -z "${FIRST_PAINT_AREA:-}" ] || move_to $((${screen%x*} * 3 / 4)) $((${screen#*x} / 2))
        "$client" "$presses" >"$SCRATCH/run.txt" 2>"$SCRATCH/run.err" \
            || give_up "at $size, start $start: $(cat "$SCRATCH/run.err")"
        waits=$(awk '$1 == "waits_ms" { print $2 }' "$SCRATCH/run.txt")
        awk -v size="$size" -v waits="$waits" '$1 == "press" {
            grab = $8
            before = grab < 0 ? "-" : sprintf("%.2f", grab - waits / 2)
            after = grab < 0 ? "-" : sprintf("%.2f", $4 - grab - waits / 2)
            printf "%s %s %.2f %.2f %.2f %s %s\n", size, ($2 == 1 ? "first" : "later"), $4, $4 - waits, $6, before, after
        }' "$SCRATCH/run.txt" >>"$samples"
        echo "$size start $start: waits $waits ms; $(awk '$1 == "press" { printf "%s ", $4 }' "$SCRATCH/run.txt")ms to the first paint"
        kill "$pid" 2>/dev/null
        exit_status_of "$pid" 10 >/dev/null
        is_running "$pid" && give_up "the program did not end at $size"
    done
    world_stop
done

echo
for size in "${sizes[@]}"; do
    for kind in first later; do
        label="first capture after start"
        [ "$kind" = later ] && label="later captures"
        for column in 3:first_paint 4:beyond 6:to_grab 7:after_grab 5:whole_frame; do
            field=${column%%:*}
            name=${column#*:}
            if ! read -r median low high count < <(awk -v s="$size" -v k="$kind" -v f="$field" \
                '$1 == s && $2 == k && $f != "-" { print $f }' "$samples" | stats); then
                case $name in
                    to_grab | after_grab) continue ;;   # a server without RECORD
                    *) give_up "no $kind samples at $size" ;;
                esac
            fi
            case $name in
                first_paint) what="Home -> first canvas paint" ;;
                beyond) what="  beyond the fixed waits" ;;
                to_grab) what="    key to grab, beyond 1st" ;;
                after_grab) what="    grab to paint, beyond 2nd" ;;
                whole_frame) what="Home -> whole frame shown" ;;
            esac
            printf '%-9s %-26s %-28s %8s ms  %s..%s (%d)\n' "$size" "$label" "$what" "$median" "$low" "$high" "$count"
            echo "figure $size $kind $name $median $low $high" >>"$SCRATCH/figures"
        done
    done
done
echo
cat "$SCRATCH/figures"
