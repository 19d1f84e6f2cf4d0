# The X server going away under the running program: the settings are saved as the exit
# command saves them (the toolbar's new place included), the single-instance lock goes,
# a line on standard error says why, and the process ends with status 1, never by a
# signal or with a core. A start after an instance that was killed takes over its lock.
# Sourced by run.sh with lib.sh.

lock_files() { find "$XDG_RUNTIME_DIR" -name 'inkveil-*.lock' 2>/dev/null; }

# ---- A lock left by a killed instance is taken over ----------------------------------------

note "a start after a killed instance"
start_inkveil
killed=$INKVEIL_PID
expect "[ \"\$(tray_icon_count)\" -eq 1 ]" 10 "the tray icon should be embedded in the tray"
[ -n "$(lock_files)" ] || fail "the running instance should hold a lock file"
kill -KILL "$killed"
exit_status_of "$killed" 5
expect "[ \"\$(tray_icon_count)\" -eq 0 ]" 5 "the killed instance's tray icon should go"
[ -n "$(lock_files)" ] || fail "a killed instance cannot remove its lock file"

# The toolbar shown at start, at the top edge at x 300.
write_settings 1=300 2=0 24=1
start_inkveil
resident=$INKVEIL_PID
expect "toolbar_shown $resident" 10 "the toolbar should be shown at start"
expect_equal "$(window_geometry "$(toolbar_of "$resident")")" "300 0 150 38" "toolbar at start"

# ---- The toolbar moves, then the display goes ----------------------------------------------

note "the toolbar moves"
toolbar=$(toolbar_of "$resident")
# By the title bar, in steps as a hand moves.
move_to 330 6
xdotool mousedown 1
for step in 1 2 3 4; do
    sleep 0.1
    move_to $((330 + step * 100)) $((6 + step * 100))
done
sleep 0.1
xdotool mouseup 1
expect "[ \"\$(window_geometry $toolbar | cut -d ' ' -f 1-2)\" = '700 400' ]" 5 \
    "the toolbar should follow the drag"
expect_equal "$(settings_line 1) $(settings_line 2)" "300 0" "the file before the display goes"

note "the X server goes away"
server=$(head -n 1 "$WORLD_STATE/pids")
kill -KILL "$server"
exit_status_of "$resident" 10
status=$?
expect_equal "$status" 1 "exit status after the display went away (128 + n is a signal)"
log=$ARTIFACTS/inkveil-$INKVEIL_STARTS.log
grep -q "inkveil: the connection to the X display broke" "$log" \
    || fail "standard error should say that the display went away: $(cat "$log")"
expect_equal "$(settings_line_count)" 25 "lines in the settings file"
expect_equal "$(settings_line 1) $(settings_line 2)" "700 400" "the toolbar's new place in the file"
expect_equal "$(lock_files)" "" "lock files left behind"
[ -z "$(find "$PROGRAM_DIR" -name 'core*')" ] || fail "a core file was left"
