# Helpers for the end-to-end tests and the desktop benchmarks (sourced, bash).
#
# The world: world_start brings up a private X server (Xvfb) on a free display, a
# window manager (openbox) and a tray host (trayer), each waited for until it answers;
# world_stop ends exactly the processes recorded by track_process, nothing else.
# scratch_prepare and program_prepare set up the temporary folders of a run (a test or a
# benchmark) and its clean-up.
#
# Inside a test (run.sh sets DISPLAY, INKVEIL, PROGRAM_DIR, ARTIFACTS): input through
# xdotool, waits with timeouts, windows by title or class, screenshots and pixel probes,
# the tray icon, the settings file, and assertions that say what went wrong.

# ---- Processes -----------------------------------------------------------------------

# Where this world keeps its records; made by world_start.
: "${WORLD_STATE:=}"

note() { printf '[%s] %s\n' "$(date +%H:%M:%S)" "$*"; }

# True while the process exists and has not ended (an ended child that nobody has
# waited for yet still answers kill -0).
is_running() {
    local state
    state=$(sed -e 's/^.*) //' "/proc/$1/stat" 2>/dev/null | cut -d ' ' -f 1)
    [ -n "$state" ] && [ "$state" != Z ] && [ "$state" != X ]
}

track_process() {  # pid
    echo "$1" >>"$WORLD_STATE/pids"
}

# Ends the recorded processes one by one, newest first (the program before its X
# server): politely, then for good.
end_tracked_processes() {
    [ -n "$WORLD_STATE" ] && [ -f "$WORLD_STATE/pids" ] || return 0
    local pid deadline
    for pid in $(tac "$WORLD_STATE/pids"); do
        is_running "$pid" || continue
        kill -TERM "$pid" 2>/dev/null
        deadline=$((SECONDS + 5))
        while is_running "$pid" && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.05; done
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    : >"$WORLD_STATE/pids"
}

# ---- Waiting -------------------------------------------------------------------------

# wait_for "condition" seconds: true as soon as the condition (a shell command) holds.
wait_for() {
    local condition=$1 seconds=${2:-10}
    local deadline=$(($(date +%s%N) + seconds * 1000000000))
    while ! eval "$condition" >/dev/null 2>&1; do
        [ "$(date +%s%N)" -lt "$deadline" ] || return 1
        sleep 0.1
    done
    return 0
}

# ---- The world -----------------------------------------------------------------------

# The display numbers world_start picks from: a random start in BASE .. BASE + SPAN - 1
# (and up from there to the first free one), so that runs side by side rarely meet.
: "${INKVEIL_DISPLAY_BASE:=90}"
: "${INKVEIL_DISPLAY_SPAN:=400}"

# A display number with neither a lock file nor a socket, from $1 up.
free_display() {
    local n=${1:-90}
    while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
    echo "$n"
}

# True when the tray host owns the tray selection. A selection is not a property that
# xprop could show; trayer takes the selection while it builds its panel and maps the
# panel afterwards, so a visible trayer window means the tray is there.
tray_ready() {
    [ -n "$(xdotool search --onlyvisible --class trayer 2>/dev/null)" ]
}

# world_start [WIDTHxHEIGHT] [with-tray]: sets DISPLAY for the rest of the script.
world_start() {
    local size=${1:-1920x1080} tray=${2:-with-tray}
    WORLD_STATE=$(mktemp -d "${TMPDIR:-/tmp}/inkveil-world.XXXXXX")
    : >"$WORLD_STATE/pids"
    # Nothing here may ever reach a display it did not start.
    unset DISPLAY
    local attempt n
    for attempt in 1 2 3 4 5; do
        n=$(free_display $((INKVEIL_DISPLAY_BASE + RANDOM % INKVEIL_DISPLAY_SPAN)))
        Xvfb ":$n" -screen 0 "${size}x24" +extension MIT-SHM -nolisten tcp -noreset \
            >"$WORLD_STATE/xvfb.log" 2>&1 &
        local server=$!
        if wait_for "! is_running $server || xdpyinfo -display :$n" 10 && is_running "$server"; then
            track_process "$server"
            export DISPLAY=":$n"
            break
        fi
        # Another server took the number first; try another.
        kill -KILL "$server" 2>/dev/null
        wait "$server" 2>/dev/null
    done
    if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
        echo "world_start: no X server could be started" >&2
        cat "$WORLD_STATE/xvfb.log" >&2
        return 1
    fi

    openbox --sm-disable >"$WORLD_STATE/openbox.log" 2>&1 &
    track_process $!
    if ! wait_for "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" 10; then
        echo "world_start: the window manager did not come up" >&2
        return 1
    fi

    if [ "$tray" = with-tray ]; then
        tray_start || return 1
    fi
    return 0
}

# tray_start: the tray host, a panel 200 x 32 at the bottom right, waited for until it
# holds the tray. world_start calls it; a test of a desktop that gets its tray later
# calls it itself.
tray_start() {
    trayer --edge bottom --align right --widthtype pixel --width 200 \
        --heighttype pixel --height 32 --SetDockType true --transparent false \
        >>"$WORLD_STATE/trayer.log" 2>&1 &
    track_process $!
    if ! wait_for tray_ready 20; then
        echo "tray_start: the tray host did not come up" >&2
        return 1
    fi
}

world_stop() {
    end_tracked_processes
    [ -n "$WORLD_STATE" ] && rm -rf "$WORLD_STATE"
    WORLD_STATE=
}

# ---- A run of its own ----------------------------------------------------------------

# scratch_prepare NAME: a temporary folder for this run (SCRATCH, named after NAME) and
# the clean-up that ends it: whatever happens, at exit the world is stopped and SCRATCH
# removed, and the exit status stays the script's; an interrupt exits through the same
# clean-up. It also gives the program a runtime folder of its own in SCRATCH (its
# single-instance lock lives there) and no session bus, so that the tray icon takes the
# X tray protocol, as trayer speaks it; and no display until world_start picks one.
scratch_prepare() {  # name
    SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/inkveil-$1.XXXXXX") || return 1
    trap scratch_finish EXIT
    trap 'exit 130' INT TERM HUP
    export XDG_RUNTIME_DIR=$SCRATCH/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    unset DBUS_SESSION_BUS_ADDRESS DISPLAY
}

# AT_EXIT: what a test adds to the clean-up (run first, through eval).
scratch_finish() {
    local status=$?
    [ -z "${AT_EXIT:-}" ] || eval "$AT_EXIT"
    world_stop
    [ -n "${SCRATCH:-}" ] && rm -rf "$SCRATCH"
    exit "$status"
}

# program_prepare BINARY ARTIFACTS: a fresh program folder in SCRATCH (PROGRAM_DIR)
# holding a copy of the binary (INKVEIL), and an emptied folder for the screenshots and
# logs (ARTIFACTS). The program keeps its settings and pictures in PROGRAM_DIR too
# (INKVEIL_HOME), never in the home of the user who runs the tests.
program_prepare() {  # binary artifacts
    export ARTIFACTS=$2
    rm -rf "$ARTIFACTS"
    mkdir -p "$ARTIFACTS"
    export PROGRAM_DIR=$SCRATCH/program
    mkdir -p "$PROGRAM_DIR"
    cp "$1" "$PROGRAM_DIR/inkveil" || return 1
    export INKVEIL=$PROGRAM_DIR/inkveil
    export INKVEIL_HOME=$PROGRAM_DIR
}

# run_as_test_user NAME [CLEAN-UP]: as root a test runs the program as a system user of
# its own, NAME, made here and removed at the end if it was made here (its processes and
# then CLEAN-UP go first: userdel leaves a user who still runs something); otherwise as
# the user who runs the test. Sets uid, gid and as_user, the command prefix, and lets the
# user reach SCRATCH.
run_as_test_user() {  # name [clean-up]
    made_user=
    if [ "$(id -u)" = 0 ]; then
        user=$1
        if ! id -u "$user" >/dev/null 2>&1; then
            useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user" \
                || fail "useradd could not make the user $user"
            made_user=$user
        fi
        AT_EXIT="end_tracked_processes; ${2:+$2; }"'[ -z "$made_user" ] || userdel "$made_user" 2>/dev/null'
        uid=$(id -u "$user")
        gid=$(id -g "$user")
        chmod 755 "$SCRATCH"
        as_user=(setpriv --reuid="$uid" --regid="$gid" --clear-groups --)
    else
        uid=$(id -u)
        gid=$(id -g)
        as_user=()
    fi
}

# ---- The program ---------------------------------------------------------------------

# start_inkveil: starts $INKVEIL in the background, output into ARTIFACTS; sets
# INKVEIL_PID (each start gets its own log, inkveil-1.log, inkveil-2.log, ...).
INKVEIL_STARTS=0
start_inkveil() {
    INKVEIL_STARTS=$((INKVEIL_STARTS + 1))
    "$INKVEIL" >"$ARTIFACTS/inkveil-$INKVEIL_STARTS.log" 2>&1 &
    INKVEIL_PID=$!
    track_process "$INKVEIL_PID"
}

# The status of a process of ours that has ended (waits up to `seconds` for it).
exit_status_of() {  # pid seconds
    wait_for "! is_running $1" "${2:-10}" || return 255
    wait "$1" 2>/dev/null
}

# ---- Windows -------------------------------------------------------------------------

# Visible windows whose title is exactly $1 (a regular expression anchored both ends).
windows_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null; }
windows_of_class() { xdotool search --onlyvisible --class "$1" 2>/dev/null; }

# xwininfo given no window waits for a click on one: a window that was not found is
# answered at once instead.
# "x y width height" of a window's client area, in root coordinates.
window_geometry() {
    [ -n "$1" ] || return 1
    xwininfo -id "$1" 2>/dev/null | awk '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF }
        END { if (w != "") print x, y, w, h }'
}

is_viewable() { [ -n "$1" ] && xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# The window manager's stacking order, bottom first (window ids in hex).
stacking_order() {
    xprop -root _NET_CLIENT_LIST_STACKING | sed -e 's/^[^#]*# //' -e 's/, / /g'
}

# True when window $1 is above window $2 in the window manager's stacking order.
is_above() {
    local above below i=0 a=-1 b=-1 id
    above=$(printf '0x%x' "$1")
    below=$(printf '0x%x' "$2")
    for id in $(stacking_order); do
        [ "$((id))" -eq "$((above))" ] && a=$i
        [ "$((id))" -eq "$((below))" ] && b=$i
        i=$((i + 1))
    done
    [ "$a" -ge 0 ] && [ "$b" -ge 0 ] && [ "$a" -gt "$b" ]
}

has_net_wm_state() {  # window state-atom
    xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q "$2"
}

# The windows of process $1 that are mapped and viewable.
viewable_windows_of_pid() {
    local window
    for window in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
        is_viewable "$window" && echo "$window"
    done
}

# True when the keyboard focus is window $1 or a window inside it.
focus_is_in() {  # window
    local focus
    focus=$(xdotool getwindowfocus 2>/dev/null) || return 1
    [ "$((focus))" -eq "$(($1))" ] || is_inside "$focus" "$1"
}

# ---- The toolbar ---------------------------------------------------------------------

# The toolbar of process $1, shown or not: titled "  Inkveil" and 150 x 38 (the tray
# icon's window may carry the same title).
# The program's windows grow with the desktop's resolution: a test that runs it at
# Xft.dpi 192 sets UI_SCALE=2, and the windows are looked for at that many times their
# 96-dpi sizes.
: "${UI_SCALE:=1}"
scaled_size() { echo "$(($1 * UI_SCALE)) $(($2 * UI_SCALE))"; }  # width height

toolbar_of() {  # pid
    local window size
    size=$(scaled_size 150 38)
    for window in $(xdotool search --all --pid "$1" --name '^  Inkveil$' 2>/dev/null); do
        [ "$(window_geometry "$window" | cut -d ' ' -f 3,4)" = "$size" ] && echo "$window"
    done | head -n 1
}

toolbar_shown() {  # pid
    local window
    window=$(toolbar_of "$1")
    [ -n "$window" ] && is_viewable "$window"
}

toolbar_gone() { ! toolbar_shown "$1"; }  # pid

# ---- The capture's windows -----------------------------------------------------------

screen_size() { xdpyinfo | awk '/dimensions:/ { print $2; exit }'; }  # WIDTHxHEIGHT

# The canvas: a viewable window of process $1 that covers the whole screen.
canvas_of() {  # pid
    local size window
    size=$(screen_size)
    for window in $(viewable_windows_of_pid "$1"); do
        [ "$(window_geometry "$window")" = "0 0 ${size%x*} ${size#*x}" ] && echo "$window"
    done | head -n 1
}
capturing() { [ -n "$(canvas_of "$1")" ]; }  # pid

# The first viewable window of process $1 of the design size $2 x $3 (grown with UI_SCALE).
window_of_size() {  # pid width height
    local window size
    size=$(scaled_size "$2" "$3")
    for window in $(viewable_windows_of_pid "$1"); do
        [ "$(window_geometry "$window" | cut -d ' ' -f 3,4)" = "$size" ] && echo "$window"
    done | head -n 1
}

# The palette: a viewable window of process $1 of the palette's size, 194 x 308.
palette_of() { window_of_size "$1" 194 308; }  # pid

# ---- The settings dialog of the program in PID -----------------------------------------

# The dialog: a viewable window of the program 220 x 296.
dialog_of() { window_of_size "$1" 220 296; }  # pid
dialog_open() { [ -n "$(dialog_of "$PID")" ]; }
dialog_closed() { ! dialog_open; }

# Opens the dialog with the toolbar's settings button and keeps its place in DIALOG_X,
# DIALOG_Y.
DIALOG_X=0
DIALOG_Y=0
open_dialog() {
    local x y w h
    read -r x y w h <<<"$(window_geometry "$(toolbar_of "$PID")")"
    # The settings button: 1830, 0, 370 x 300 twips in the client area (1 in, 17 down).
    click_at $((x + (1 + 122 + 12) * UI_SCALE)) $((y + (17 + 10) * UI_SCALE))
    expect dialog_open "${WAIT:-20}" "the settings button should open the dialog"
    read -r DIALOG_X DIALOG_Y w h <<<"$(window_geometry "$(dialog_of "$PID")")"
    sleep 0.3
}

# A click at a point of the dialog, in its pixels.
click_dialog() {  # x y
    click_at $((DIALOG_X + $1)) $((DIALOG_Y + $2))
    sleep 0.15
}
# The tabs "No.1", "No.2", "No.3" share the row 217 pixels wide, 20 high.
choose_tab() {  # 1..3
    local centres=(38 110 182)
    click_dialog $((${centres[$(($1 - 1))]} * UI_SCALE)) $((31 * UI_SCALE))
}

# ---- The accessibility tree of the program in PID --------------------------------------

ACCESSIBLE_TREE=$(dirname "${BASH_SOURCE[0]}")/accessible_tree.py
ACCESSIBLE_PYTHON=/usr/bin/python3

# Starts a session bus of the test's own and the accessibility bus on it, and turns the
# toolkit's accessibility on; the test is skipped (77) where they cannot be had.
accessibility_start() {
    if ! command -v dbus-daemon >/dev/null 2>&1 || [ ! -x /usr/libexec/at-spi-bus-launcher ] \
        || ! "$ACCESSIBLE_PYTHON" -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null; then
        note "skipped: no session bus, accessibility bus or AT-SPI binding (make test-deps)"
        exit 77
    fi
    local bus
    bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || exit 77
    DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$bus")
    track_process "$(sed -n 2p <<<"$bus")"
    export DBUS_SESSION_BUS_ADDRESS
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$ARTIFACTS/at-spi.log" 2>&1 &
    track_process $!
    if ! wait_for "gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
            --method org.a11y.Bus.GetAddress >/dev/null 2>&1" 10; then
        note "skipped: the accessibility bus did not start"
        exit 77
    fi
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

# The program's nodes as "role<TAB>name" lines.
tree() { "$ACCESSIBLE_PYTHON" "$ACCESSIBLE_TREE" "$PID" 2>/dev/null; }
has_node() {  # role name
    tree | grep -qxF "$(printf '%s\t%s' "$1" "$2")"
}
expect_nodes() {  # what "role|name" ...
    local what=$1 row
    shift
    for row in "$@"; do
        expect "has_node '${row%%|*}' '${row#*|}'" "${WAIT:-20}" "$what: a ${row%%|*} named '${row#*|}'"
    done
}

# ---- Another program's keyboard --------------------------------------------------------

# xev_keys log type [after-line]: the keysym names of the key events of `type` (KeyPress
# or KeyRelease) in the log of `xev -event keyboard`, in order, from the lines after
# `after-line` on (a line count taken earlier, as a mark).
xev_keys() {
    tail -n +"$((${3:-0} + 1))" "$1" | awk -v type="$2" '
        /^[A-Za-z]+ event,/ { current = $1; next }
        current == type && match($0, /keysym 0x[0-9a-f]+, [^)]*\)/) {
            key = substr($0, RSTART, RLENGTH)
            sub(/^keysym 0x[0-9a-f]+, /, "", key)
            sub(/\)$/, "", key)
            print key
            current = ""
        }'
}

# ---- The tray ------------------------------------------------------------------------

# The parent of a window ("0x..."), or nothing for the root.
parent_of() {
    [ -n "$1" ] || return 1
    xwininfo -id "$1" -children 2>/dev/null | awk '/Parent window id:/ { print $4 }'
}

# True when window $1 lies inside window $2 (any depth).
is_inside() {
    local window=$1 ancestor=$(($2)) parent
    while parent=$(parent_of "$window") && [ -n "$parent" ] && [ "$((parent))" -ne 0 ]; do
        [ "$((parent))" -eq "$ancestor" ] && return 0
        window=$parent
    done
    return 1
}

# The Inkveil icon windows embedded in the tray host, one per line.
tray_icons() {
    local tray window
    tray=$(xdotool search --onlyvisible --class trayer 2>/dev/null | head -n 1)
    [ -n "$tray" ] || return 0
    for window in $(xdotool search --onlyvisible --class inkveil 2>/dev/null); do
        is_viewable "$window" && is_inside "$window" "$tray" && echo "$window"
    done
}

tray_icon_count() { tray_icons | wc -l; }

# "x y" of the centre of the first Inkveil icon in the tray.
tray_icon_centre() {
    local icon x y w h
    icon=$(tray_icons | head -n 1)
    [ -n "$icon" ] || return 1
    read -r x y w h <<<"$(window_geometry "$icon")"
    echo "$((x + w / 2)) $((y + h / 2))"
}

# The popup menus (viewable override-redirect windows outside the tray) of process $1.
popup_menus_of_pid() {
    local window icons
    icons=$(tray_icons)
    for window in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
        grep -qx "$window" <<<"$icons" && continue
        xwininfo -id "$window" 2>/dev/null | grep -q 'Override Redirect State: yes' || continue
        is_viewable "$window" && echo "$window"
    done
}

# ---- Input ---------------------------------------------------------------------------

pointer_at() {  # x y
    [ "$(xdotool getmouselocation 2>/dev/null | sed -e 's/^x:\([0-9-]*\) y:\([0-9-]*\).*/\1 \2/')" = "$1 $2" ]
}
# xdotool's --sync waits for a motion that never comes when the pointer is there
# already, so the arrival is checked here instead.
move_to() {  # x y
    xdotool mousemove "$1" "$2"
    wait_for "pointer_at $1 $2" 5
}
click_at() {  # x y [button]
    move_to "$1" "$2"
    sleep 0.05
    xdotool click "${3:-1}"
}
drag() {  # x1 y1 x2 y2 [button]
    local button=${5:-1}
    move_to "$1" "$2"
    xdotool mousedown "$button"
    sleep 0.1
    move_to "$3" "$4"
    sleep 0.1
    xdotool mouseup "$button"
}
press_keys() { xdotool key --delay 60 "$@"; }

# ---- Pictures ------------------------------------------------------------------------

screenshot() {  # file
    import -window root "$1"
}

# A screenshot of a screen that has stopped changing: taken again until two in a row are
# the same (up to `seconds`, after which the last one stands).
screenshot_settled() {  # file [seconds]
    local deadline=$(($(date +%s%N) + ${2:-10} * 1000000000)) previous=$1.previous.png
    screenshot "$1"
    while :; do
        sleep 0.2
        mv "$1" "$previous"
        screenshot "$1"
        [ "$(differing_pixels "$previous" "$1")" = 0 ] && break
        [ "$(date +%s%N)" -lt "$deadline" ] || break
    done
    rm -f "$previous"
}

# "r,g,b" of pixels of a picture file, 0-255 each, one line per pixel, in one pass.
pixels_of() {  # file x1 y1 [x2 y2 ...]
    local file=$1 format='' x y
    shift
    while [ $# -ge 2 ]; do
        x=$1 y=$2
        shift 2
        format+="%[fx:int(255*p{$x,$y}.r+0.5)],%[fx:int(255*p{$x,$y}.g+0.5)],%[fx:int(255*p{$x,$y}.b+0.5)]\n"
    done
    convert "$file" -format "$format" info:
}
pixel_of() { pixels_of "$1" "$2" "$3"; }  # file x y

# The distinct colours ("r,g,b", one per line) in a rectangle WxH+X+Y of a picture.
region_colours() {  # file geometry
    convert "$1" -crop "$2" +repage -depth 8 -format %c histogram:info:- \
        | sed -n -e 's/^ *[0-9]*: *( *\([0-9]*\), *\([0-9]*\), *\([0-9]*\)[,)].*/\1,\2,\3/p'
}

# The colour that covers most of a rectangle WxH+X+Y: a surface's own colour, whatever
# text a font draws on it.
dominant_colour() {  # file geometry
    convert "$1" -crop "$2" +repage -depth 8 -format %c histogram:info:- \
        | sort -rn | sed -n -e '1s/^ *[0-9]*: *( *\([0-9]*\), *\([0-9]*\), *\([0-9]*\)[,)].*/\1,\2,\3/p'
}

# Pixels that differ between two pictures, in all of them or in a rectangle WxH+X+Y.
differing_pixels() {  # a b [geometry]
    local crop=${3:+[$3]}
    compare -metric AE "$1$crop" "$2$crop" null: 2>&1 | awk '{ print $1 }'
}

# The band `width` pixels wide just outside the rectangle x y w h, as four rectangles
# WxH+X+Y: above, below, left and right.
ring_around() {  # x y w h width
    local x=$1 y=$2 w=$3 h=$4 d=$5
    echo "$((w + 2 * d))x$d+$((x - d))+$((y - d))"
    echo "$((w + 2 * d))x$d+$((x - d))+$((y + h))"
    echo "${d}x$h+$((x - d))+$y"
    echo "${d}x$h+$((x + w))+$y"
}

# expect_pixels file seconds "x y r,g,b what" ...: takes screenshots into `file` until
# every listed pixel has its colour, and fails with the first one that still differs when
# the time is up. A screen being painted meets the rows only once it is done.
expect_pixels() {
    local file=$1 seconds=$2
    shift 2
    local deadline=$(($(date +%s%N) + seconds * 1000000000)) coordinates=() row x y rgb what
    for row in "$@"; do
        read -r x y rgb what <<<"$row"
        coordinates+=("$x" "$y")
    done
    while :; do
        local mismatch='' i=0 actuals=()
        screenshot "$file"
        mapfile -t actuals < <(pixels_of "$file" "${coordinates[@]}")
        for row in "$@"; do
            read -r x y rgb what <<<"$row"
            if [ "${actuals[$i]:-}" != "$rgb" ]; then
                mismatch="$what: pixel ($x, $y) of $(basename "$file") is ${actuals[$i]:-unreadable}, expected $rgb"
                break
            fi
            i=$((i + 1))
        done
        [ -z "$mismatch" ] && return 0
        [ "$(date +%s%N)" -lt "$deadline" ] || fail "$mismatch (waited ${seconds}s)"
        sleep 0.2
    done
}

# expect_screen_as reference file seconds what [geometry]: takes screenshots into `file`
# until not one pixel (of the rectangle WxH+X+Y, if given) differs from `reference`.
expect_screen_as() {
    local reference=$1 file=$2 seconds=$3 what=$4 region=${5:-}
    local deadline=$(($(date +%s%N) + seconds * 1000000000)) count
    while :; do
        screenshot "$file"
        count=$(differing_pixels "$reference" "$file" "$region")
        [ "$count" = 0 ] && return 0
        [ "$(date +%s%N)" -lt "$deadline" ] \
            || fail "$what: $count pixels of $(basename "$file") differ from $(basename "$reference") (waited ${seconds}s)"
        sleep 0.2
    done
}

# ---- The settings file ---------------------------------------------------------------

settings_file() { echo "$PROGRAM_DIR/Veilpen.ini"; }
settings_line() { sed -n "${1}p" "$(settings_file)" | tr -d '\r'; }
settings_line_count() { wc -l <"$(settings_file)"; }

# Writes a settings file of 25 values: the defaults a first exit writes, with
# "line=value" pairs replaced.
write_settings() {
    local values=(0 -600 0 0 3 2 0 0 0 0 255 0 0 1 0 1 2 3 4 5 6 0 0 0 0)
    local pair
    for pair in "$@"; do values[$((${pair%%=*} - 1))]=${pair#*=}; done
    printf '%s\r\n' "${values[@]}" >"$(settings_file)"
}

# ---- A printer of its own -------------------------------------------------------------

# True when the scheduler at CUPS_SERVER answers. lpstat -r says so in words; its exit
# status is 0 either way.
scheduler_running() {
    LC_ALL=C lpstat -r 2>/dev/null | grep -qx 'scheduler is running'
}

# cups_start: a CUPS scheduler of this run alone, in SCRATCH/cups (its configuration,
# spool, cache, logs and socket), never the machine's: CUPS_SERVER names its socket for
# the program and the CUPS tools started after it. Its default destination is a queue
# that keeps every job's document, the PDF the program printed, as
# PRINTED_DIR/job-N.pdf; CUPSD_PID is the scheduler's process, for a test that stops
# it. cupsd runs as root here, as it does on the test machines.
cups_start() {
    local dir=$SCRATCH/cups part
    mkdir -p "$dir/etc" "$dir/spool" "$dir/cache" "$dir/state" "$dir/tmp" "$dir/log" \
        "$dir/printed" "$dir/serverbin/backend" || return 1
    chmod 755 "$SCRATCH" "$dir" "$dir"/*
    chmod 1777 "$dir/tmp"
    printf '%s\n' "Listen $dir/cups.sock" 'Browsing Off' 'WebInterface No' \
        'DefaultAuthType None' 'LogLevel info' \
        '<Location />' '  Order allow,deny' '  Allow all' '</Location>' \
        '<Policy default>' '  <Limit All>' '    Order deny,allow' '  </Limit>' '</Policy>' \
        >"$dir/etc/cupsd.conf"
    printf '%s\n' "ServerRoot $dir/etc" "ServerBin $dir/serverbin" "RequestRoot $dir/spool" \
        "CacheDir $dir/cache" "StateDir $dir/state" "TempDir $dir/tmp" \
        "AccessLog $dir/log/access_log" "ErrorLog $dir/log/error_log" \
        "PageLog $dir/log/page_log" >"$dir/etc/cups-files.conf"
    # The system's filters and helpers, and one backend of our own that keeps the document.
    for part in filter daemon cgi-bin notifier monitor driver; do
        [ -e "/usr/lib/cups/$part" ] && ln -sfn "/usr/lib/cups/$part" "$dir/serverbin/$part"
    done
    printf '%s\n' '#!/bin/sh' \
        '# keep:/folder - each job'"'"'s document becomes /folder/job-<id>.pdf, whole or not at all.' \
        'if [ $# -eq 0 ]; then echo '"'"'file keep "Unknown" "Keeps each document as a file"'"'"'; exit 0; fi' \
        'folder=${DEVICE_URI#keep:}' \
        'if [ $# -ge 6 ]; then cat "$6"; else cat; fi >"$folder/job-$1.part" || exit 1' \
        'chmod 644 "$folder/job-$1.part"' \
        'mv "$folder/job-$1.part" "$folder/job-$1.pdf"' >"$dir/serverbin/backend/keep"
    chmod 700 "$dir/serverbin/backend/keep"
    cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" >"$dir/log/cupsd.log" 2>&1 &
    CUPSD_PID=$!
    track_process "$CUPSD_PID"
    export CUPS_SERVER=$dir/cups.sock
    if ! wait_for scheduler_running 10; then
        echo "cups_start: the scheduler did not come up" >&2
        cat "$dir/log/cupsd.log" "$dir/log/error_log" >&2 2>/dev/null
        return 1
    fi
    # A raw queue: the document reaches the backend as the program made it.
    lpadmin -p inkveil-pdf -E -v "keep:$dir/printed" -m raw 2>&1 | grep -v deprecated >&2
    lpadmin -d inkveil-pdf || return 1
    export PRINTED_DIR=$dir/printed
    wait_for "lpstat -d | grep -q inkveil-pdf" 10
}

# ---- Assertions ----------------------------------------------------------------------

FAILURE_SHOTS=0
# The message box of a refused start: its window titled Inkveil.
refused_start_box() {  # pid
    xdotool search --all --onlyvisible --pid "$1" --name '^Inkveil$' 2>/dev/null | head -n 1
}

# Dismisses a refused start's message box as a user does (activated, then Return) until
# the start has ended; returns its exit status.
dismiss_refused_start() {  # pid
    local box attempt
    for attempt in 1 2 3 4 5; do
        box=$(refused_start_box "$1")
        [ -n "$box" ] || break
        xdotool windowactivate --sync "$box" 2>/dev/null
        sleep 0.1
        press_keys Return
        wait_for "! is_running $1" 2 && break
    done
    exit_status_of "$1" 10
}

fail() {
    echo "FAIL: $*" >&2
    if [ -n "${ARTIFACTS:-}" ] && [ -n "${DISPLAY:-}" ]; then
        FAILURE_SHOTS=$((FAILURE_SHOTS + 1))
        screenshot "$ARTIFACTS/failure-$FAILURE_SHOTS.png" 2>/dev/null \
            && echo "      screen at the failure: $ARTIFACTS/failure-$FAILURE_SHOTS.png" >&2
    fi
    # Whether the program was still there tells a wrong state from a program that ended.
    if [ -n "${INKVEIL_PID:-}" ]; then
        if is_running "$INKVEIL_PID"; then
            echo "      the program (pid $INKVEIL_PID) still runs" >&2
        else
            wait "$INKVEIL_PID" 2>/dev/null
            echo "      the program (pid $INKVEIL_PID) had ended with status $?" >&2
        fi
    fi
    exit 1
}

# expect "condition" seconds "what should have happened"
expect() {
    wait_for "$1" "$2" || fail "$3 (waited ${2}s for: $1)"
}

expect_equal() {  # actual expected what
    [ "$1" = "$2" ] || fail "$3: expected '$2', got '$1'"
}
