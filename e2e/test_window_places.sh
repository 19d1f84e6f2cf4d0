# Where the program's windows stay and open on a real desktop: the toolbar keeps its
# place through captures that end and start again at once (the window manager reports
# the window at odd places while it is shown and hidden in quick turns), and the place
# written at exit is the one the user gave it; a move by the window manager's Alt+drag is
# the user's and is kept; the settings dialog of a toolbar at the right edge opens wholly
# on the screen; the dialog and the palette follow a drag with any mouse button.
# Sourced by run.sh with lib.sh.

TOOLBAR_X=437
TOOLBAR_Y=0
ROUNDS=6

# The toolbar is viewable, exactly 150 x 38 at the given place.
expect_toolbar_at() {  # pid x y what
    expect "toolbar_shown $1" 10 "the toolbar should be shown ($4)"
    local geometry
    geometry=$(window_geometry "$(toolbar_of "$1")")
    expect_equal "$geometry" "$2 $3 150 38" "toolbar geometry, x y width height ($4)"
}

# The position the toolbar's size hints ask the window manager for, "x y" (none when the
# hints carry no position).
hinted_position() {  # window
    xprop -id "$1" WM_NORMAL_HINTS 2>/dev/null \
        | sed -n -e 's/^.*specified location: *\([0-9-]*\), *\([0-9-]*\).*$/\1 \2/p' | head -n 1
}

# A canvas is shown and it is not `first`. The canvas is looked up once: asked twice, the
# first canvas could be there for the first question and gone for the second.
canvas_other_than() {  # pid first
    local canvas
    canvas=$(canvas_of "$1")
    [ -n "$canvas" ] && [ "$canvas" != "$2" ]
}

# Shown at start, Home starts a capture.
write_settings 1=$TOOLBAR_X 2=$TOOLBAR_Y 13=1 24=1
start_inkveil
pid=$INKVEIL_PID
expect "[ \"\$(tray_icon_count)\" -eq 1 ]" 10 "the tray icon should be embedded in the tray"
expect_toolbar_at "$pid" "$TOOLBAR_X" "$TOOLBAR_Y" "after the start"
move_to 960 700

for ((round = 1; round <= ROUNDS; round++)); do
    note "round $round: Escape, then Home at once"
    xdotool key Home
    expect "capturing $pid" 20 "Home should start a capture (round $round)"
    first=$(canvas_of "$pid")
    # Escape ends the capture; Home follows before the toolbar has settled. Each capture
    # shows the canvas in an X window of its own: the second one is the new window.
    xdotool key Escape
    sleep 0.1
    xdotool key Home
    expect "canvas_other_than $pid $first" 20 \
        "Home right after Escape should start another capture (round $round)"
    xdotool key Escape
    expect "! capturing $pid" 20 "Escape should end the capture (round $round)"
    expect_toolbar_at "$pid" "$TOOLBAR_X" "$TOOLBAR_Y" "round $round"
    hinted=$(hinted_position "$(toolbar_of "$pid")")
    [ -z "$hinted" ] || expect_equal "$hinted" "$TOOLBAR_X $TOOLBAR_Y" \
        "the place the toolbar asks the window manager for (round $round)"
done
screenshot "$ARTIFACTS/toolbar-after-rounds.png"

# ---- A move the user makes with the window manager is kept --------------------------------

note "the window manager's move (Alt+drag) is the user's"
# Openbox reports this move only once the button is up.
xdotool mousemove $((TOOLBAR_X + 60)) 25
sleep 0.2
xdotool keydown alt mousedown 1
sleep 0.2
move_to $((TOOLBAR_X + 160)) 125
sleep 0.2
move_to $((TOOLBAR_X + 260)) 225
xdotool mouseup 1 keyup alt
MOVED_X=$((TOOLBAR_X + 200))
MOVED_Y=200
expect_toolbar_at "$pid" "$MOVED_X" "$MOVED_Y" "after the Alt+drag"
move_to 960 700
xdotool key Home
expect "capturing $pid" 20 "Home should start a capture after the move"
xdotool key Escape
expect "! capturing $pid" 20 "Escape should end the capture after the move"
expect_toolbar_at "$pid" "$MOVED_X" "$MOVED_Y" "a capture after the Alt+drag"

# ---- The exit writes the place the toolbar kept -------------------------------------------

exit_from_tray() {  # pid
    local centre
    centre=$(tray_icon_centre) || fail "no Inkveil icon in the tray"
    # shellcheck disable=SC2086
    click_at $centre 3
    expect "[ -n \"\$(popup_menus_of_pid $1)\" ]" 5 "a right click on the tray icon should open the menu"
    press_keys Down Down Down Return
    exit_status_of "$1" 10
    expect_equal "$?" 0 "exit status after the exit command"
}

note "tray menu: exit"
exit_from_tray "$pid"
expect_equal "$(settings_line 1) $(settings_line 2)" "$MOVED_X $MOVED_Y" \
    "toolbar position in the file after the exit command"

# ---- The settings dialog of a toolbar at the right edge -------------------------------------

# Presses `button` at a point and moves by (dx, dy) in two steps before the release.
drag_by() {  # x y dx dy button
    move_to "$1" "$2"
    xdotool mousedown "$5"
    sleep 0.1
    move_to $(($1 + $3 / 2)) $(($2 + $4 / 2))
    sleep 0.1
    move_to $(($1 + $3)) $(($2 + $4))
    sleep 0.1
    xdotool mouseup "$5"
}

note "the settings dialog of a toolbar at the right edge"
RIGHT_TOOLBAR_X=1770
write_settings 1=$RIGHT_TOOLBAR_X 2=0 13=1 24=1
start_inkveil
pid=$INKVEIL_PID
expect_toolbar_at "$pid" "$RIGHT_TOOLBAR_X" 0 "at the right edge"
# The settings button: 1830, 0, 370 x 300 twips in the client area (1 in, 17 down).
click_at $((RIGHT_TOOLBAR_X + 1 + 122 + 12)) $((17 + 10))
expect "[ -n \"\$(dialog_of $pid)\" ]" 20 "the settings button should open the dialog"
sleep 0.3
screenshot "$ARTIFACTS/dialog-at-the-right-edge.png"
expect_equal "$(window_geometry "$(dialog_of "$pid")")" "1700 50 220 296" \
    "the dialog of a toolbar at the right edge, x y width height"

# The title strip: 30, 25, 3045 x 250 twips.
dialog_x=1700
dialog_y=50
for button in 1 3 2; do
    note "the settings dialog dragged by its title with button $button"
    drag_by $((dialog_x + 100)) $((dialog_y + 8)) -300 120 "$button"
    dialog_x=$((dialog_x - 300))
    dialog_y=$((dialog_y + 120))
    expect "[ \"\$(window_geometry \"\$(dialog_of $pid)\")\" = \"$dialog_x $dialog_y 220 296\" ]" 5 \
        "a drag with button $button should move the dialog to $dialog_x, $dialog_y"
done
screenshot "$ARTIFACTS/dialog-dragged.png"

# ---- The palette follows a drag with any button --------------------------------------------

note "the palette dragged with each button"
# The palette where the last opening left it: none yet, so centred at (863, 294).
move_to 960 800
xdotool key Home
expect "capturing $pid" 20 "Home should start a capture"
xdotool key ctrl
expect "[ -n \"\$(palette_of $pid)\" ]" 10 "Ctrl should open the palette"
read -r palette_x palette_y _ _ <<<"$(window_geometry "$(palette_of "$pid")")"
for button in 1 3 2; do
    # The title with the clock: 250, 35, 2385 x 240 twips.
    drag_by $((palette_x + 96)) $((palette_y + 10)) 200 -100 "$button"
    palette_x=$((palette_x + 200))
    palette_y=$((palette_y - 100))
    expect "[ \"\$(window_geometry \"\$(palette_of $pid)\")\" = \"$palette_x $palette_y 194 308\" ]" 5 \
        "a drag with button $button should move the palette to $palette_x, $palette_y"
done
screenshot "$ARTIFACTS/palette-dragged.png"
xdotool key Escape
expect "! capturing $pid" 20 "Escape on the palette should end the capture"
exit_from_tray "$pid"
expect_equal "$(settings_line 3) $(settings_line 4)" "$palette_x $palette_y" \
    "the palette's place in the file after the exit command"
