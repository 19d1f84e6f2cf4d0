# The capture on a real desktop: the Home hotkey pressed in another program's window,
# the frozen canvas above everything (docks included) with the keyboard, Escape, the
# toolbar coming back, Shift+Ctrl, four presses of the wheel button (and two, which do
# nothing), and the palette opened at the screen's corner. Sourced by run.sh with lib.sh.

SCREEN_WIDTH=1920
SCREEN_HEIGHT=1080
PALETTE_X=$(((SCREEN_WIDTH - 194) / 2))   # 863: centred across
PALETTE_Y=$(((SCREEN_HEIGHT - 492) / 2))  # 294: placed as if 492 pixels tall

# The topmost viewable child of the root window (xwininfo lists the top one first).
topmost_window() {
    local id
    for id in $(xwininfo -root -children | awk '/^ +0x[0-9a-f]+ / { print $1 }'); do
        is_viewable "$id" && { printf '%d\n' "$id"; return; }
    done
}

# How long a capture may take to appear, or to go, before the test gives up. How long it
# does take is measured in bench/.
CAPTURE_TIMEOUT=20

expect_capture() {  # pid what
    expect "capturing $1" "$CAPTURE_TIMEOUT" "$2"
}

end_capture_with_escape() {  # pid
    xdotool key Escape
    expect "! capturing $1" "$CAPTURE_TIMEOUT" "Escape should end the capture"
}

# ---- The world: another program's window with the keyboard ------------------------------

write_settings 8=1 10=1 13=1
xev -geometry 640x360+300+200 -name capture-probe -event keyboard >"$ARTIFACTS/xev.log" 2>&1 &
track_process $!
expect "[ -n \"\$(windows_named capture-probe)\" ]" 10 "xev should start"
probe=$(windows_named capture-probe | head -n 1)
printf '%s\n' "A window that moves while the screen is frozen" \
    | xmessage -file - -geometry +1200+650 -bg '#ff8000' >/dev/null 2>&1 &
track_process $!
expect "[ -n \"\$(windows_of_class Xmessage)\" ]" 10 "xmessage should start"
mover=$(windows_of_class Xmessage | head -n 1)

start_inkveil
pid=$INKVEIL_PID
expect "[ \"\$(tray_icon_count)\" -eq 1 ]" 10 "the tray icon should be embedded in the tray"
sleep 0.5
toolbar_shown "$pid" && fail "the toolbar should not be shown after start-up"

# ---- Home in another window: the frozen screen ---------------------------------------------

note "Home pressed in another program's window"
move_to 600 400
xdotool windowactivate --sync "$probe" 2>/dev/null
expect "[ \"\$(xdotool getwindowfocus)\" = \"$probe\" ]" 10 "xev should have the keyboard"
screenshot_settled "$ARTIFACTS/desktop-before.png"
xdotool key Home
expect_capture "$pid" "Home should start a capture"
xev_keys "$ARTIFACTS/xev.log" KeyPress | grep -qx Home \
    || fail "the window that had the keyboard should still receive Home"
canvas=$(canvas_of "$pid")

# Above every window, the tray host's dock included, and with the keyboard.
expect "[ \"\$(topmost_window)\" = \"$canvas\" ]" 10 "the canvas should be the topmost window"
expect "[ \"\$(xdotool getwindowfocus)\" = \"$canvas\" ]" 10 "the canvas should have the keyboard"

# The desktop changes behind the canvas; the canvas shows the moment of the capture.
xdotool windowmove --sync "$mover" 100 700
expect_screen_as "$ARTIFACTS/desktop-before.png" "$ARTIFACTS/frozen-canvas.png" 10 \
    "the canvas should show the screen as it was before the capture"

note "Escape ends the capture; the hidden toolbar stays hidden"
end_capture_with_escape "$pid"
after=$ARTIFACTS/desktop-after.png
expect "screenshot '$after' && [ \"\$(differing_pixels '$ARTIFACTS/desktop-before.png' '$after')\" -gt 0 ]" 10 \
    "after the capture the screen should show the moved window"
toolbar_shown "$pid" && fail "the toolbar was hidden and should stay hidden"

# ---- Shift+Ctrl, with the toolbar shown ------------------------------------------------------

note "the toolbar shown from the tray, then Shift+Ctrl"
centre=$(tray_icon_centre) || fail "no Inkveil icon in the tray"
# shellcheck disable=SC2086
click_at $centre 1
expect "toolbar_shown $pid" 10 "a left click on the tray icon should show the toolbar"
toolbar=$(toolbar_of "$pid")
toolbar_geometry=$(window_geometry "$toolbar")
move_to 600 400
xdotool keydown shift keydown ctrl sleep 0.05 keyup ctrl keyup shift
expect_capture "$pid" "Shift+Ctrl should start a capture"
toolbar_shown "$pid" && fail "the toolbar should be hidden during the capture"
end_capture_with_escape "$pid"
expect "toolbar_shown $pid" 10 "the toolbar should come back after the capture"
expect_equal "$(window_geometry "$(toolbar_of "$pid")")" "$toolbar_geometry" "toolbar geometry after the capture"

note "the right button held and the left one pressed end a capture"
move_to 600 400
xdotool key Home
expect_capture "$pid" "Home should start a capture"
sleep 0.3
xdotool mousedown 3 sleep 0.1 mousedown 1 sleep 0.1 mouseup 1 mouseup 3
expect "! capturing $pid" "$CAPTURE_TIMEOUT" "both mouse buttons should end the capture"
expect "toolbar_shown $pid" 10 "the toolbar should come back after the capture"

# ---- The wheel button: four presses start a capture, two do not ------------------------------

note "two presses of the wheel button"
move_to 600 400
# xdotool's click waits 100 ms after each click; a press and a release keep the timing.
wheel_click="mousedown 2 mouseup 2"
# shellcheck disable=SC2086
xdotool $wheel_click sleep 0.12 $wheel_click
sleep 3
capturing "$pid" && fail "two presses of the wheel button should not start a capture"

note "four presses of the wheel button"
# Released and pressed again before the detector's pause, once more during it, and a
# last time after a poll has seen the button up.
# shellcheck disable=SC2086
xdotool $wheel_click sleep 0.12 $wheel_click sleep 0.16 $wheel_click sleep 0.37 $wheel_click
expect_capture "$pid" "four presses of the wheel button should start a capture"
# The detector's remaining polls run on; let them end before Escape.
sleep 2
end_capture_with_escape "$pid"
expect "toolbar_shown $pid" 10 "the toolbar should come back after the wheel capture"

# ---- The palette at the screen's corner ------------------------------------------------------

note "the cursor at the screen's corner opens the palette"
move_to 600 400
xdotool key Home
expect_capture "$pid" "Home should start a capture again"
sleep 0.3
xdotool mousemove 0 0
expect "[ -n \"\$(palette_of $pid)\" ]" 10 "the cursor at (0, 0) should open the palette"
palette=$(palette_of "$pid")
expect_equal "$(window_geometry "$palette")" "$PALETTE_X $PALETTE_Y 194 308" "palette geometry"
expect "[ \"\$(topmost_window)\" = \"$palette\" ]" 10 "the palette should be the topmost window"
expect "[ \"\$(xdotool getwindowfocus)\" = \"$palette\" ]" 10 "the palette should have the keyboard"
# The window's back colour (the strip between the tool buttons and the "Close" bar), the
# title bar and the "Close" bar: each one's own colour covers most of it, whatever the
# text on it looks like in the machine's fonts.
shot=$ARTIFACTS/palette-open.png
palette_colours() {
    echo "$(dominant_colour "$shot" 180x20+$((PALETTE_X + 7))+$((PALETTE_Y + 268)))" \
        "$(dominant_colour "$shot" 159x16+$((PALETTE_X + 17))+$((PALETTE_Y + 3)))" \
        "$(dominant_colour "$shot" 192x13+$((PALETTE_X + 1))+$((PALETTE_Y + 294)))"
}
wait_for "screenshot '$shot' && [ \"\$(palette_colours)\" = '0,0,64 0,0,192 0,0,192' ]" 10
expect_equal "$(palette_colours)" "0,0,64 0,0,192 0,0,192" "the colours of the palette's background, title bar and Close bar"
# The cursor is held inside the palette.
xdotool mousemove 1700 1000
sleep 0.2
read -r cursor_x cursor_y <<<"$(xdotool getmouselocation | sed -e 's/^x:\([0-9]*\) y:\([0-9]*\).*/\1 \2/')"
[ "$cursor_x" -ge "$PALETTE_X" ] && [ "$cursor_x" -lt $((PALETTE_X + 194)) ] \
    && [ "$cursor_y" -ge "$PALETTE_Y" ] && [ "$cursor_y" -lt $((PALETTE_Y + 308)) ] \
    || fail "the cursor ($cursor_x, $cursor_y) should be held inside the palette"

note "Escape on the palette ends the capture"
xdotool key Escape
expect "[ -z \"\$(palette_of $pid)\" ]" 10 "Escape should close the palette"
expect "! capturing $pid" "$CAPTURE_TIMEOUT" "Escape on the palette should end the capture"
expect "toolbar_shown $pid" 10 "the toolbar should come back after the capture"
xdotool mousemove 1700 1000
sleep 0.2
expect_equal "$(xdotool getmouselocation | sed -e 's/^x:\([0-9]*\) y:\([0-9]*\).*/\1 \2/')" "1700 1000" \
    "the cursor should be free after the capture"
is_running "$pid" || fail "the program should still run"

note "screenshots: $ARTIFACTS/frozen-canvas.png $ARTIFACTS/palette-open.png"
