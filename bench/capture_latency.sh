#!/usr/bin/env bash
# capture_latency.sh <build-dir> [sizes...]
#
# The capture's latency on a real X server (Xvfb with openbox) at each screen size
# (default 1920x1080 and 3840x2160): from the Home key to the frozen canvas on the screen
# (targets 130 ms and 160 ms, of which the program's own waits are 100 ms), with the grab
# and the first paint apart, and the palette's opening (target 30 ms at 1920x1080). See
# capture_latency.cpp for what each figure covers.
set -u

build=${1:?usage: $0 <build-dir> [sizes...]}
shift
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1920x1080 3840x2160)
program=$(realpath "$build/bench/capture_latency")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
[ -x "$program" ] || { echo "capture_latency.sh: no program at $program" >&2; exit 1; }

# shellcheck source=../e2e/lib.sh
source "$here/../e2e/lib.sh"

scratch_prepare latency || exit 1

status=0
for size in "${sizes[@]}"; do
    unset DISPLAY
    world_start "$size" no-tray || exit 1
    "$program" --benchmark_counters_tabular=true || status=1
    world_stop
done
exit "$status"
