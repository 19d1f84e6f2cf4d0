#!/usr/bin/env bash
# settings_latency.sh <build-dir>
#
# The settings dialog's opening on a real X server (Xvfb with openbox): from the toolbar's
# settings button (the settings file written included) to the dialog mapped with its
# first frame, at its first opening in the process (target 150 ms) and at later ones
# (target 50 ms). See settings_latency.cpp for what each figure covers.
set -u

build=${1:?usage: $0 <build-dir>}
program=$(realpath "$build/bench/settings_latency")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
[ -x "$program" ] || { echo "settings_latency.sh: no program at $program" >&2; exit 1; }

# shellcheck source=../e2e/lib.sh
source "$here/../e2e/lib.sh"

scratch_prepare settings-latency || exit 1
world_start 1920x1080 no-tray || exit 1
"$program" --benchmark_counters_tabular=true
