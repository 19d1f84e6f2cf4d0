# The resident toolbar and its tray icon on a real desktop: first start, showing and
# hiding from the tray, the tray menu, the window manager's close, a second instance,
# the exit command and SIGTERM. Sourced by run.sh with lib.sh.

SCREEN_WIDTH=1920
SCREEN_HEIGHT=1080
TOOLBAR_X=$(((SCREEN_WIDTH - 150) / 2))   # 885
TOOLBAR_Y=$(((SCREEN_HEIGHT - 38) / 2))   # 521

# The toolbar is viewable, exactly 150 x 38 at the given place.
expect_toolbar_at() {  # pid x y
    expect "toolbar_shown $1" 5 "the toolbar should be shown"
    local geometry
    geometry=$(window_geometry "$(toolbar_of "$1")")
    expect_equal "$geometry" "$2 $3 150 38" "toolbar geometry (x y width height)"
}

click_tray_icon() {  # button
    local centre
    centre=$(tray_icon_centre) || fail "no Inkveil icon in the tray"
    # shellcheck disable=SC2086
    click_at $centre "$1"
}

# Opens the tray menu and picks its item number $2 (1 show, 2 hide, 3 exit; the
# separator is skipped by the keyboard).
choose_from_tray_menu() {  # pid item
    click_tray_icon 3
    expect "[ -n \"\$(popup_menus_of_pid $1)\" ]" 5 "a right click on the tray icon should open the menu"
    local downs=() i
    for ((i = 0; i < $2; i++)); do downs+=(Down); done
    press_keys "${downs[@]}" Return
    expect "[ -z \"\$(popup_menus_of_pid $1)\" ]" 5 "the menu should close after a choice"
}

# ---- First start in an empty folder -----------------------------------------------------

note "first start in an empty folder"
start_inkveil
first=$INKVEIL_PID
expect "[ \"\$(tray_icon_count)\" -eq 1 ]" 10 "the tray icon should be embedded in the tray"
expect "[ -f \"$PROGRAM_DIR/Veilpen.ini\" ]" 5 "the settings file should be created"
expect_equal "$(stat -c %s "$PROGRAM_DIR/Veilpen.ini")" 0 "size of the new settings file"
[ -d "$PROGRAM_DIR/PicSave" ] && [ -d "$PROGRAM_DIR/CutSave" ] \
    || fail "the picture folders PicSave and CutSave should be created at start"
sleep 0.5
toolbar_gone "$first" || fail "no toolbar should be visible after the first start"
[ -z "$(viewable_windows_of_pid "$first" | grep -vxF "$(tray_icons)")" ] \
    || fail "nothing but the tray icon should be on the screen after the first start"

# ---- Left click: the toolbar appears centred, above other windows ------------------------

# Another program's window where the toolbar will appear, and active. Its size is fixed
# and its text is drawn in its background colour, so that it is one flat colour whatever
# fonts the machine has.
GREEN='0,255,0'
echo "A window of another program, lying where the toolbar will appear" \
    | xmessage -file - -geometry 600x300+760+440 -fg '#00ff00' -bg '#00ff00' \
        -xrm '*borderColor: #00ff00' >/dev/null 2>&1 &
other=$!
track_process "$other"
# xmessage does not tell its process id; its class finds it.
expect "[ -n \"\$(windows_of_class Xmessage)\" ]" 10 "xmessage should start"
other_window=$(windows_of_class Xmessage | head -n 1)
read -r other_x other_y other_width other_height <<<"$(window_geometry "$other_window")"
[ "$other_x" -lt "$((TOOLBAR_X - 4))" ] && [ "$((other_x + other_width))" -gt "$((TOOLBAR_X + 154))" ] \
    && [ "$other_y" -lt "$((TOOLBAR_Y - 4))" ] && [ "$((other_y + other_height))" -gt "$((TOOLBAR_Y + 42))" ] \
    || fail "the other window ($other_x $other_y $other_width $other_height) should cover the toolbar's place"
xdotool windowactivate --sync "$other_window" 2>/dev/null

# The band 4 pixels wide around the toolbar's place, before the toolbar is there: all of
# it the other window's.
ring=$(ring_around "$TOOLBAR_X" "$TOOLBAR_Y" 150 38 4)
before=$ARTIFACTS/toolbar-before.png
for band in $ring; do
    expect "screenshot '$before' && [ \"\$(region_colours '$before' $band)\" = $GREEN ]" 10 \
        "the other window should be drawn around the toolbar's place ($band)"
done

note "left click on the tray icon"
click_tray_icon 1
expect_toolbar_at "$first" "$TOOLBAR_X" "$TOOLBAR_Y"
toolbar=$(toolbar_of "$first")
has_net_wm_state "$toolbar" _NET_WM_STATE_ABOVE || fail "the toolbar should ask to stay on top"
xdotool windowactivate --sync "$other_window" 2>/dev/null
# The activation has been done when xdotool returns; the stacking it left is the one to check.
is_above "$toolbar" "$other_window" || fail "the toolbar should stay above the active window of another program"
shown=$ARTIFACTS/toolbar-shown.png
# The toolbar is on the screen, not the other window's green...
expect "screenshot '$shown' && [ \"\$(dominant_colour '$shown' 150x38+$TOOLBAR_X+$TOOLBAR_Y)\" != $GREEN ]" 10 \
    "the toolbar should be drawn over the other window"
# ... and the other window around it is as it was.
for band in $ring; do
    expect_equal "$(differing_pixels "$before" "$shown" "$band")" 0 \
        "pixels around the toolbar ($band) that differ from the other window before the toolbar"
done
note "screenshot of the shown toolbar: $shown"
kill "$other" 2>/dev/null

# ---- The tray menu ----------------------------------------------------------------------

note "tray menu: hide"
choose_from_tray_menu "$first" 2
expect "toolbar_gone $first" 5 "\"Inkveil を消す\" should hide the toolbar"
expect_equal "$(tray_icon_count)" 1 "tray icons after hiding the toolbar"
is_running "$first" || fail "hiding the toolbar must not end the program"

note "tray menu: show"
choose_from_tray_menu "$first" 1
expect_toolbar_at "$first" "$TOOLBAR_X" "$TOOLBAR_Y"

# ---- The window manager's close hides the toolbar and writes the settings ----------------

note "window manager's close (Alt+F4 under openbox)"
xdotool windowactivate --sync "$(toolbar_of "$first")" 2>/dev/null
sleep 0.2
press_keys alt+F4
expect "toolbar_gone $first" 5 "the window manager's close should hide the toolbar"
expect "[ \"\$(settings_line_count)\" -eq 25 ]" 5 "the close should write the 25-line settings file"
expect_equal "$(settings_line 1) $(settings_line 2)" "$TOOLBAR_X $TOOLBAR_Y" "toolbar position in the file after the close"
sleep 0.5
is_running "$first" || fail "the window manager's close must not end the program"
expect_equal "$(tray_icon_count)" 1 "tray icons after the close"

click_tray_icon 1
expect_toolbar_at "$first" "$TOOLBAR_X" "$TOOLBAR_Y"

# ---- A second instance refuses to run ------------------------------------------------------

note "second instance"
start_inkveil
second=$INKVEIL_PID
expect "[ -n \"\$(xdotool search --all --onlyvisible --pid $second --name '^Inkveil\$' 2>/dev/null)\" ]" 10 \
    "the second instance should show its message box titled Inkveil"
box=$(xdotool search --all --onlyvisible --pid "$second" --name '^Inkveil$' | head -n 1)
screenshot "$ARTIFACTS/second-instance.png"
xdotool windowactivate --sync "$box" 2>/dev/null
sleep 0.2
press_keys Return
exit_status_of "$second" 5
expect_equal "$?" 0 "exit status of the second instance after its message"
is_running "$first" || fail "the first instance should keep running"
expect_equal "$(tray_icon_count)" 1 "tray icons with the second instance gone"

# ---- The exit command -------------------------------------------------------------------------

note "tray menu: exit"
choose_from_tray_menu "$first" 3
exit_status_of "$first" 5
expect_equal "$?" 0 "exit status after the exit command"
expect_equal "$(settings_line_count)" 25 "lines in the settings file after the exit command"
expect_equal "$(settings_line 1) $(settings_line 2)" "$TOOLBAR_X $TOOLBAR_Y" "toolbar position in the file after the exit command"
expect "[ \"\$(tray_icon_count)\" -eq 0 ]" 5 "the tray icon should be gone after the exit command"

# ---- SIGTERM leaves like the exit command --------------------------------------------------

note "SIGTERM"
start_inkveil
third=$INKVEIL_PID
expect "[ \"\$(tray_icon_count)\" -eq 1 ]" 10 "the tray icon should be back after a new start"
: >"$(settings_file)"
kill -TERM "$third"
exit_status_of "$third" 5
expect_equal "$?" 0 "exit status after SIGTERM"
expect_equal "$(settings_line_count)" 25 "lines in the settings file after SIGTERM"
# The load parks the never-shown toolbar above the screen; that is the position saved.
expect_equal "$(settings_line 1) $(settings_line 2)" "$TOOLBAR_X -600" "toolbar position in the file after SIGTERM"
expect "[ \"\$(tray_icon_count)\" -eq 0 ]" 5 "the tray icon should be gone after SIGTERM"
