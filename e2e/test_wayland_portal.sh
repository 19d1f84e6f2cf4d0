# The desktop portal's global shortcuts on a headless sway, with a stand-in portal on the
# session's bus: the hotkey the settings enable (Home) is bound there when the program
# starts, and the portal's activation of it opens a capture, as Home does on X11 when
# another program has the keyboard. The key of sway's own binding is not pressed here.
#
# Skipped (77) where sway is missing or cannot start, as test_wayland.sh.

FAKE_PORTAL=${INKVEIL_BUILD_DIR:-}/e2e/e2e_fake_portal
if [ ! -x "$FAKE_PORTAL" ]; then
    note "skipped: the stand-in portal was not built ($FAKE_PORTAL)"
    exit 77
fi

WIDTH=800
HEIGHT=600

# shellcheck source=wayland_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/wayland_lib.sh"
run_as_test_user inkveil-e2e
wayland_world_start "$WIDTH" "$HEIGHT" '#3050a0'

canvas_up() { inkveil_windows | grep -qx "fullscreen 0 0 $WIDTH $HEIGHT"; }

coproc PORTAL { in_session "$FAKE_PORTAL" 2>>"$ARTIFACTS/portal.log"; }
track_process "$PORTAL_PID"
read -r -t 10 -u "${PORTAL[0]}" answer && [ "$answer" = ready ] \
    || fail "the stand-in portal did not start (see $ARTIFACTS/portal.log)"
portal() {  # command id
    echo "$*" >&"${PORTAL[1]}"
    read -r -t 10 -u "${PORTAL[0]}" answer && [ "$answer" = ok ] || fail "the portal did not do: $*"
}

# Home on (line 13), Shift+Ctrl off.
write_settings 13=1
chown "$uid:$gid" "$(settings_file)"
in_session "$INKVEIL" >"$ARTIFACTS/inkveil.log" 2>&1 &
track_process $!
read -r -t 20 -u "${PORTAL[0]}" bound || fail "the program should bind its hotkeys in the portal"
expect_equal "$bound" "bound home" "the portal should get the enabled hotkey, Home, alone"
PROGRAM_PID=$(pgrep -u "$uid" -x inkveil | head -n 1)
[ -n "$PROGRAM_PID" ] && track_process "$PROGRAM_PID"
canvas_up && fail "no capture should be open before the shortcut"

portal activate home
expect "canvas_up" 20 "the portal's Home shortcut should open a canvas covering the output"
in_session grim "$WAYLAND_HOME/portal-capture.png" && cp "$WAYLAND_HOME/portal-capture.png" "$ARTIFACTS/"
portal deactivate home

in_session "$INKVEIL" --quit || fail "inkveil --quit should reach the running program"
expect "! is_running $PROGRAM_PID" 20 "inkveil --quit should end the program"
