# Commands to the running program over a session bus of the test's own: a command with
# no program running starts it and acts; from a second process, inkveil --capture opens
# the running program's canvas, and again while it is open changes nothing; --toolbar,
# --buffer and --screenshot do what the toolbar does; a plain second start says on
# standard error why it ends; two commands at once with no program leave one program;
# the bus starts the program for a call (its service file); --quit ends it with the
# settings written. Without a bus a command cannot reach a running program and says so.
# Sourced by run.sh with lib.sh.

command -v dbus-daemon >/dev/null 2>&1 || fail "dbus-daemon is missing (make test installs it)"

: "${INKVEIL_BUILD_DIR:?the build folder (set by ctest)}"
app_id=$(sed -n 's/^INKVEIL_APP_ID:STRING=//p' "$INKVEIL_BUILD_DIR/CMakeCache.txt")
[ -n "$app_id" ] || fail "no INKVEIL_APP_ID in $INKVEIL_BUILD_DIR/CMakeCache.txt"
object_path=/${app_id//.//}

# The bus: private to this test, with a service folder that starts this build's program.
services=$SCRATCH/bus-services
mkdir -p "$services"
printf '[D-BUS Service]\nName=%s\nExec=%s\n' "$app_id" "$INKVEIL" >"$services/$app_id.service"
cat >"$SCRATCH/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$SCRATCH/bus-socket</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
bus_pid=$(dbus-daemon --config-file="$SCRATCH/bus.conf" --fork --print-pid) \
    || fail "dbus-daemon did not start"
track_process "$bus_pid"
export DBUS_SESSION_BUS_ADDRESS=unix:path=$SCRATCH/bus-socket

name_owned() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$app_id" 2>/dev/null | grep -q 'boolean true'
}

# inkveil_command ARGS...: a second process with a command, run to its end; STATUS, ERR.
COMMANDS=0
inkveil_command() {
    COMMANDS=$((COMMANDS + 1))
    ERR=$ARTIFACTS/command-$COMMANDS.err
    timeout 30 "$INKVEIL" "$@" >"$ARTIFACTS/command-$COMMANDS.out" 2>"$ERR"
    STATUS=$?
}

CAPTURE_TIMEOUT=20

# ---- No program yet: the command starts it ----------------------------------------------

note "--capture with no program running starts one, which opens its canvas"
INKVEIL_STARTS=$((INKVEIL_STARTS + 1))
"$INKVEIL" --capture >"$ARTIFACTS/inkveil-$INKVEIL_STARTS.log" 2>&1 &
pid=$!
track_process "$pid"
expect "capturing $pid" "$CAPTURE_TIMEOUT" "the started program should open its canvas"
expect "name_owned" 10 "the running program should own $app_id on the session bus"
expect "[ \"\$(tray_icon_count)\" -eq 1 ]" 10 "the tray icon should be embedded in the tray"
xdotool key Escape
expect "! capturing $pid" "$CAPTURE_TIMEOUT" "Escape should end the capture"

# ---- Commands from a second process ----------------------------------------------------------

note "inkveil --capture from a second process"
inkveil_command --capture
expect_equal "$STATUS" 0 "--capture: exit status"
expect_equal "$(cat "$ERR")" "" "--capture: standard error"
expect "capturing $pid" "$CAPTURE_TIMEOUT" "--capture should open the running program's canvas"
canvas=$(canvas_of "$pid")

note "--capture while the capture is open"
inkveil_command --capture
expect_equal "$STATUS" 0 "--capture during a capture: exit status"
sleep 1
expect_equal "$(canvas_of "$pid")" "$canvas" "the canvas after a second --capture"

xdotool key Escape
expect "! capturing $pid" "$CAPTURE_TIMEOUT" "Escape should end the capture"

note "--toolbar shows the toolbar, as a click on the tray icon does"
toolbar_shown "$pid" && fail "the toolbar should be in the tray before --toolbar"
inkveil_command --toolbar
expect_equal "$STATUS" 0 "--toolbar: exit status"
expect "toolbar_shown $pid" 10 "--toolbar should show the toolbar"

note "--buffer 1 with an empty buffer: the button's message box"
inkveil_command --buffer 1
expect_equal "$STATUS" 0 "--buffer 1: exit status"
expect "[ -n \"\$(refused_start_box $pid)\" ]" 10 "the running program should say the buffer is empty"
box=$(refused_start_box "$pid")
xdotool windowactivate --sync "$box" 2>/dev/null
press_keys Return
expect "[ -z \"\$(refused_start_box $pid)\" ]" 10 "the message box should go with Return"

# name | arguments | what the error names
while IFS='|' read -r name arguments named; do
    note "$name"
    # shellcheck disable=SC2086
    inkveil_command $arguments
    expect_equal "$STATUS" 2 "$name: exit status"
    grep -qF -- "$named" "$ERR" || fail "$name: '$(cat "$ERR")' should name $named"
done <<'EOF2'
--buffer without a number|--buffer|--buffer
--buffer 4|--buffer 4|--buffer
two commands|--capture --quit|--quit
EOF2

note "--screenshot saves a picture of the screen in PicSave"
inkveil_command --screenshot
expect_equal "$STATUS" 0 "--screenshot: exit status"
expect "[ -n \"\$(ls \"$PROGRAM_DIR/PicSave\" 2>/dev/null)\" ]" 10 "a screenshot should be saved in PicSave"
picture=$PROGRAM_DIR/PicSave/$(ls "$PROGRAM_DIR/PicSave" | head -n 1)
expect "[ \"\$(identify -format '%wx%h' \"$picture\" 2>/dev/null)\" = 1920x1080 ]" 10 "the screenshot's size"
expect "toolbar_shown $pid" 10 "the toolbar shown before the screenshot should be shown after it"

note "a plain second start keeps its box and says why it ends"
start_inkveil
second=$INKVEIL_PID
expect "[ -n \"\$(refused_start_box $second)\" ]" 10 "the plain second start should show its box"
dismiss_refused_start "$second"
expect_equal "$?" 0 "exit status of the refused start"
grep -q 'already running' "$ARTIFACTS/inkveil-$INKVEIL_STARTS.log" \
    || fail "the refused start should say why it ends: $(cat "$ARTIFACTS/inkveil-$INKVEIL_STARTS.log")"

note "without a session bus a command cannot reach the running program"
COMMANDS=$((COMMANDS + 1))
ERR=$ARTIFACTS/command-$COMMANDS.err
env -u DBUS_SESSION_BUS_ADDRESS timeout 30 "$INKVEIL" --capture >/dev/null 2>"$ERR"
expect_equal "$?" 1 "a command without a bus: exit status"
grep -q 'session bus' "$ERR" || fail "a command without a bus should say so: $(cat "$ERR")"
capturing "$pid" && fail "a command without a bus should change nothing"
[ -z "$(refused_start_box "$pid")" ] || fail "a command should never show the refusal box"

note "--quit ends the program with the settings written"
rm -f "$PROGRAM_DIR/Veilpen.ini"
inkveil_command --quit
expect_equal "$STATUS" 0 "--quit: exit status"
exit_status_of "$pid" 10
expect_equal "$?" 0 "the program's exit status after --quit"
expect_equal "$(settings_line_count)" 25 "lines of the settings file after --quit"
expect "! name_owned" 10 "the name should be free after the exit"
expect_equal "$(tray_icon_count)" 0 "tray icons after --quit"

# ---- Two commands at once, then the bus's own start -------------------------------------------

note "two --toolbar at once with no program running"
for i in 1 2; do
    INKVEIL_STARTS=$((INKVEIL_STARTS + 1))
    "$INKVEIL" --toolbar >"$ARTIFACTS/inkveil-$INKVEIL_STARTS.log" 2>&1 &
    at_once[$i]=$!
    track_process "${at_once[$i]}"
done
expect "! is_running ${at_once[1]} || ! is_running ${at_once[2]}" 20 "one of the two should end"
if is_running "${at_once[1]}"; then running=${at_once[1]} ended=${at_once[2]}; else running=${at_once[2]} ended=${at_once[1]}; fi
exit_status_of "$ended" 10
expect_equal "$?" 0 "exit status of the start that handed its command over"
expect "toolbar_shown $running" 10 "the one program should show its toolbar"
expect_equal "$(tray_icon_count)" 1 "tray icons with two commands at once"
[ -z "$(refused_start_box "$running")$(refused_start_box "$ended")" ] \
    || fail "two commands at once should show no box"
inkveil_command --quit
exit_status_of "$running" 10
expect_equal "$?" 0 "exit status after --quit"

note "a call on the bus starts the program through its service file"
dbus-send --session --print-reply --reply-timeout=20000 --dest="$app_id" "$object_path" \
    "$app_id.Toolbar" >"$ARTIFACTS/activation.log" 2>&1 \
    || fail "the bus should start the program for the call: $(cat "$ARTIFACTS/activation.log")"
expect "[ \"\$(tray_icon_count)\" -eq 1 ]" 10 "the started program's tray icon"
activated=$(pgrep -f -x "$INKVEIL" | head -n 1)
[ -n "$activated" ] || fail "the bus should have started $INKVEIL"
track_process "$activated"
expect "toolbar_shown $activated" 10 "the call should show the toolbar of the program it started"
inkveil_command --quit
expect_equal "$STATUS" 0 "--quit: exit status"
expect "! is_running $activated" 10 "the program the bus started should end with --quit"

# ---- A bus that never answers -----------------------------------------------------------------

note "a session bus that is stopped: the program starts without it and a command says so"
stopped_pid=$(dbus-daemon --session --fork --print-pid --print-address=3 3>"$SCRATCH/stopped-address") \
    || fail "the second dbus-daemon did not start"
track_process "$stopped_pid"
kill -STOP "$stopped_pid"
stopped_address=$(cat "$SCRATCH/stopped-address")
DBUS_SESSION_BUS_ADDRESS=$stopped_address start_inkveil
wedged=$INKVEIL_PID
expect "[ \"\$(tray_icon_count)\" -eq 1 ]" 20 "the program should start beside a bus that never answers"
grep -q 'does not answer' "$ARTIFACTS/inkveil-$INKVEIL_STARTS.log" \
    || fail "the program should say that the bus does not answer: $(cat "$ARTIFACTS/inkveil-$INKVEIL_STARTS.log")"
COMMANDS=$((COMMANDS + 1))
ERR=$ARTIFACTS/command-$COMMANDS.err
DBUS_SESSION_BUS_ADDRESS=$stopped_address timeout 30 "$INKVEIL" --toolbar >/dev/null 2>"$ERR"
expect_equal "$?" 1 "a command beside a bus that never answers: exit status"
grep -q 'session bus' "$ERR" || fail "the command should say that there is no bus: $(cat "$ERR")"
kill -TERM "$wedged"
exit_status_of "$wedged" 10
expect_equal "$?" 0 "exit status after SIGTERM beside a stopped bus"
kill -CONT "$stopped_pid"
