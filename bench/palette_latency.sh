#!/usr/bin/env bash
# palette_latency.sh <build-dir> [rounds]
#
# How long the palette's commands take in the real program on a private desktop (Xvfb,
# openbox, trayer, a CUPS scheduler of its own): a colour button, from the click to the
# palette gone and the canvas showing its picture again (the program waits 100 ms itself
# before the repaint; the screenshot that sees it costs about a tenth of a second more),
# and the print button, from the click to the job handed to CUPS
# (the scheduler lists it). Each figure is the median of `rounds`, in milliseconds; the
# waits of xdotool and of the polls add a few milliseconds to each.
set -u

build=${1:?usage: $0 <build-dir> [rounds]}
rounds=${2:-5}
binary=$(realpath "$build/inkveil")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
[ -x "$binary" ] || { echo "palette_latency.sh: no program at $binary" >&2; exit 1; }
for tool in cupsd lpstat; do
    command -v "$tool" >/dev/null || { echo "palette_latency.sh: $tool is missing (make deps installs it)" >&2; exit 1; }
done

# shellcheck source=../e2e/lib.sh
source "$here/../e2e/lib.sh"

scratch_prepare palette-latency || exit 1
program_prepare "$binary" "$SCRATCH/artifacts" || exit 1
world_start 1920x1080 with-tray || exit 1
cups_start || exit 1
xsetroot -solid '#336699'
write_settings 3=100 4=100 13=1
start_inkveil
pid=$INKVEIL_PID
wait_for "[ \"\$(tray_icon_count)\" -eq 1 ]" 10 || { echo "palette_latency.sh: the program did not come up" >&2; exit 1; }

give_up() { echo "palette_latency.sh: $*" >&2; exit 1; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
palette_gone() { [ -z "$(palette_of "$pid")" ]; }
open_palette() {
    xdotool key ctrl
    wait_for "[ -n \"\$(palette_of $pid)\" ]" 10 || { echo "palette_latency.sh: no palette" >&2; exit 1; }
    sleep 0.3
}

move_to 960 540
xdotool key Home
wait_for "capturing $pid" 20 || { echo "palette_latency.sh: no capture" >&2; exit 1; }
sleep 0.5

colour=()
gone=()
for ((round = 0; round < rounds; round++)); do
    open_palette
    move_to 165 151
    start=$(now_ms)
    xdotool click 1
    wait_for palette_gone 10 || give_up "the colour button did not close the palette"
    gone+=($(($(now_ms) - start)))
    # The canvas shows the desktop again where the palette was.
    wait_for "screenshot $SCRATCH/shot.png && [ \"\$(pixel_of $SCRATCH/shot.png 165 151)\" = 51,102,153 ]" 10 \
        || give_up "the canvas did not show the desktop again"
    colour+=($(($(now_ms) - start)))
done

jobs() { lpstat -W all -o 2>/dev/null | wc -l; }
print=()
for ((round = 0; round < rounds; round++)); do
    open_palette
    before=$(jobs)
    move_to 245 281
    start=$(now_ms)
    xdotool click 1
    wait_for "[ \$(jobs) -gt $before ]" 20 || give_up "no print job reached CUPS"
    print+=($(($(now_ms) - start)))
    wait_for palette_gone 10 || give_up "printing did not close the palette"
done

echo "palette colour choice, click to palette unmapped: median $(printf '%s\n' "${gone[@]}" | median) ms (${gone[*]})"
echo "palette colour choice, click to canvas repainted: median $(printf '%s\n' "${colour[@]}" | median) ms (${colour[*]})"
echo "palette print of a 1920x1080 canvas, click to job in CUPS: median $(printf '%s\n' "${print[@]}" | median) ms (${print[*]})"
