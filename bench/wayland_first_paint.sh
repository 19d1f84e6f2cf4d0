#!/usr/bin/env bash
# wayland_first_paint.sh <build-dir> [captures] [WIDTHxHEIGHT]
#
# The capture path of the real program on a headless Wayland desktop (sway, as in
# e2e/test_wayland.sh), measured from the program's own protocol log (WAYLAND_DEBUG):
# with the program resident, `inkveil --capture` is run `captures` times (default 10),
# each capture ended with Escape. Per capture it prints, in milliseconds from the moment
# the command was started (what a compositor key binding does):
#   copy asked   the program asks the compositor for the output's frame
#   copy ready   the frame is in the program's buffer
#   first paint  the canvas's first buffer is handed to the compositor
# and the medians at the end. The command's own start (a second process that hands the
# command over the session bus) is part of every figure. Skips (77) where sway cannot
# run. Rough figures: the clock is the protocol log's, to the microsecond.
set -u

build=${1:?usage: $0 <build-dir> [captures] [WIDTHxHEIGHT]}
captures=${2:-10}
size=${3:-1920x1080}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
binary=$(realpath "$build/inkveil")

# shellcheck source=../e2e/lib.sh
source "$here/../e2e/lib.sh"
# shellcheck source=../e2e/wayland_lib.sh
source "$here/../e2e/wayland_lib.sh"

scratch_prepare wayland-bench || exit 1
WORLD_STATE=$(mktemp -d "${TMPDIR:-/tmp}/inkveil-world.XXXXXX")
: >"$WORLD_STATE/pids"
program_prepare "$binary" "$build/bench-artifacts/wayland_first_paint" || exit 1
export LANG=${LANG:-C.UTF-8}
run_as_test_user inkveil-e2e
wayland_world_start "${size%x*}" "${size#*x}" '#3050a0'

canvas_up() { inkveil_windows | grep -q '^fullscreen '; }
log=$ARTIFACTS/protocol.log
INKVEIL_SESSION_ENV=WAYLAND_DEBUG=client in_session "$INKVEIL" 2>"$log" >/dev/null &
program=$!
track_process "$program"
wait_for "inkveil_windows | grep -q ." 20 || { echo "the program did not show a window" >&2; exit 1; }
# The job is a subshell around the program; the program itself is ended too.
track_process "$(pgrep -u "$uid" -x inkveil | head -n 1)"
sleep 1

starts=()
for ((i = 1; i <= captures; i++)); do
    starts+=("$(date +%s%6N)")
    in_session "$INKVEIL" --capture || { echo "--capture failed" >&2; exit 1; }
    wait_for canvas_up 10 || { echo "capture $i did not open" >&2; exit 1; }
    sleep 0.5
    in_session wtype -s 300 -k Escape
    wait_for "! canvas_up" 10 || { echo "capture $i did not end" >&2; exit 1; }
    sleep 0.3
done

python3 - "$log" "${starts[@]}" <<'EOF'
import re, statistics, sys
# The log's stamps are the low 32 bits of the real-time clock in microseconds, printed
# as milliseconds with three decimals.
WRAP = 1 << 32
lines = []
for line in open(sys.argv[1], errors="replace"):
    m = re.match(r"\[\s*(\d+)\.(\d{3})\]\s*(.*)", line)
    if m:
        lines.append((int(m.group(1)) * 1000 + int(m.group(2)), m.group(3)))
starts = [int(s) % WRAP for s in sys.argv[2:]]

def after(start, index, pattern):
    for i in range(index, len(lines)):
        stamp, text = lines[i]
        if (stamp - start) % WRAP < 10_000_000 and re.search(pattern, text):
            return i, ((stamp - start) % WRAP) / 1000.0
    return None, None

rows = []
position = 0
for number, start in enumerate(starts, 1):
    # The first line logged after the start.
    while position < len(lines) and (lines[position][0] - start) % WRAP > 10_000_000:
        position += 1
    asked_at, asked = after(start, position, r"-> zwlr_screencopy_manager_v1@\d+\.capture_output")
    if asked_at is None:
        print(f"capture {number}: no copy asked for"); continue
    ready_at, ready = after(start, asked_at, r"zwlr_screencopy_frame_v1@\d+\.ready")
    paint_at, paint = after(start, ready_at or asked_at, r"-> wl_surface@\d+\.attach\(wl_buffer")
    rows.append((asked, ready, paint))
    print(f"capture {number}: copy asked {asked:7.1f}  copy ready {ready or 0:7.1f}  first paint {paint or 0:7.1f}")
    position = (paint_at or asked_at) + 1
if rows:
    med = lambda k: statistics.median(r[k] for r in rows if r[k] is not None)
    print(f"median:    copy asked {med(0):7.1f}  copy ready {med(1):7.1f}  first paint {med(2):7.1f}  (ms, {len(rows)} captures)")
EOF
