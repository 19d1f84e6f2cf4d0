# Helpers for a headless Wayland desktop (sourced after lib.sh, bash): sway as the user
# run_as_test_user chose, with a session bus of its own, a known background and
# `inkveil --capture` bound to Home; for test_wayland.sh and the Wayland benchmark.
#
# wayland_world_start WIDTH HEIGHT COLOUR exits 77 where sway cannot start here. After it
# in_session runs a command in the session, as the user, with its environment only.

# An empty WAYLAND_DISPLAY or SWAYSOCK would mean something to sway, so unknown ones are
# left out. INKVEIL_SESSION_ENV adds variables (NAME=value ...) to every command.
in_session() {
    # shellcheck disable=SC2086
    "${as_user[@]}" env -i PATH="$PATH" HOME="$WAYLAND_HOME" LANG="$LANG" \
        XDG_RUNTIME_DIR="$WAYLAND_RUNTIME" INKVEIL_HOME="$PROGRAM_DIR" \
        ${SESSION_DISPLAY:+WAYLAND_DISPLAY="$SESSION_DISPLAY"} \
        ${SESSION_SOCK:+SWAYSOCK="$SESSION_SOCK"} \
        ${SESSION_BUS:+DBUS_SESSION_BUS_ADDRESS="$SESSION_BUS"} ${INKVEIL_SESSION_ENV:-} "$@"
}

sway_socket() { ls "$WAYLAND_RUNTIME"/sway-ipc.*.sock 2>/dev/null | head -n 1; }

wayland_world_start() {  # width height colour
    local width=$1 height=$2 colour=$3 bus tool sway
    for tool in sway swaymsg grim wtype dbus-daemon python3; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            note "skipped: $tool is missing (make test-deps installs it)"
            exit 77
        fi
    done
    WAYLAND_HOME=$SCRATCH/wayland-home
    WAYLAND_RUNTIME=$SCRATCH/wayland-runtime
    mkdir -p "$WAYLAND_HOME"
    mkdir -m 700 "$WAYLAND_RUNTIME"
    chown "$uid:$gid" "$WAYLAND_HOME" "$WAYLAND_RUNTIME"
    chown -R "$uid:$gid" "$PROGRAM_DIR"

    bus=$(in_session dbus-daemon --session --fork --print-address=1 --print-pid=1) || {
        note "skipped: no session bus could be started"
        exit 77
    }
    SESSION_BUS=$(sed -n 1p <<<"$bus")
    track_process "$(sed -n 2p <<<"$bus")"

    printf '%s\n' \
        "output HEADLESS-1 resolution ${width}x${height} position 0 0 bg $colour solid_color" \
        'default_border none' 'default_floating_border none' \
        "bindsym Home exec $INKVEIL --capture" >"$SCRATCH/sway.config"
    chmod 644 "$SCRATCH/sway.config"

    INKVEIL_SESSION_ENV='' in_session WLR_BACKENDS=headless WLR_RENDERER=pixman \
        WLR_LIBINPUT_NO_DEVICES=1 sway -c "$SCRATCH/sway.config" >"$ARTIFACTS/sway.log" 2>&1 &
    sway=$!
    track_process "$sway"
    if ! wait_for "[ -n \"\$(sway_socket)\" ] && ls $WAYLAND_RUNTIME/wayland-* >/dev/null" 20 \
        || ! is_running "$sway"; then
        note "skipped: sway did not start here (see $ARTIFACTS/sway.log)"
        exit 77
    fi
    SESSION_SOCK=$(sway_socket)
    # The background job is a subshell around sway; sway's own process id is in its
    # socket's name (sway-ipc.UID.PID.sock), and that is the process to end.
    sway=$(basename "$SESSION_SOCK" .sock)
    track_process "${sway##*.}"
    SESSION_DISPLAY=$(basename "$(ls "$WAYLAND_RUNTIME"/wayland-* | grep -v '\.lock$' | head -n 1)")
    if ! wait_for "in_session swaymsg -t get_version" 10; then
        note "skipped: sway did not answer on its socket"
        exit 77
    fi
}

# The program's top-level windows as sway's tree has them: "fullscreen x y w h",
# "floating x y w h" or "tiled x y w h", one a line.
inkveil_windows() {
    in_session swaymsg -t get_tree | python3 -c '
import json, sys
def walk(node, floating):
    if node.get("app_id") == "inkveil":
        r = node["rect"]
        kind = "fullscreen" if node.get("fullscreen_mode") == 1 else ("floating" if floating else "tiled")
        print(kind, r["x"], r["y"], r["width"], r["height"])
    for child in node.get("nodes", []):
        walk(child, floating)
    for child in node.get("floating_nodes", []):
        walk(child, True)
walk(json.load(sys.stdin), False)'
}
