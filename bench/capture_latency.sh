#!/usr/bin/env bash
# capture_latency.sh <build-dir> [sizes...]
#
# Two parts of a capture inside the program's code, on a real X server (Xvfb with openbox)
# at each screen size (default 1920x1080 and 3840x2160): the palette's opening over the
# canvas (median of 15 with its range; target 30 ms at 1920x1080) and the screen copy
# alone. See capture_latency.cpp for what each figure covers. The Home key to the first
# paint is measured on the real program from outside: first_paint.sh. Fails when a
# benchmark gives up.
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
