#!/usr/bin/env bash
# grab.sh <build-dir> [sizes...]
#
# The desktop grab against memcpy on private X servers (Xvfb) of each size, by default
# 1920x1080 and 3840x2160. Target: a grab within three times a memcpy of the screen.
set -u

build=${1:?usage: $0 <build-dir> [sizes...]}
shift
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1920x1080 3840x2160)
program=$(realpath "$build/bench/grab_bench")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
[ -x "$program" ] || { echo "grab.sh: no program at $program" >&2; exit 1; }

# shellcheck source=../e2e/lib.sh
source "$here/../e2e/lib.sh"

scratch_prepare grab || exit 1

status=0
for size in "${sizes[@]}"; do
    unset DISPLAY
    world_start "$size" no-tray || exit 1
    "$program" --benchmark_min_time=0.5 || status=1
    world_stop
done
exit "$status"
