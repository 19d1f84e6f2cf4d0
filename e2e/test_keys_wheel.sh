# The canvas's keys and the wheel on a real desktop: the function keys choose the line,
# the rectangle and the ellipse; the top-row digits and minus choose colours whatever
# Shift does, the keypad's digits do not; Q, W and E set the pen width; X buttons 5 and
# 4 (the wheel) step through the tool ring and open the palette around the cursor. The
# keys are taken by their place on the keyboard, so a second run on the Japanese layout,
# where Shift and the key right of 0 give "=", still chooses brown. Each figure is
# checked by pixel probes on screenshots. Sourced by run.sh with lib.sh.
#
# The desktop is one solid colour, so every expected pixel is known: the shapes are drawn
# in the pure colours (red 255,0,0, black 0,0,0, brown 128,64,64), 5 pixels wide unless a
# width key says otherwise. Every check waits until the screen shows what it expects (or
# time runs out), so that a slow paint is not a fault.

DESKTOP_HEX='#6496c8'
DESKTOP='100,150,200'
RED='255,0,0'
BLACK='0,0,0'
BROWN='128,64,64'
PAINT_TIMEOUT=10

xsetroot -solid "$DESKTOP_HEX" || fail "xsetroot could not colour the desktop"

# ---- Helpers ---------------------------------------------------------------------------

# A new program in the line tool with a red 5-pixel pen and the wheel ring `order` (six
# tool numbers), and a capture started with Home.
PID=
start_capture() {  # order...
    local order=("$@")
    write_settings 13=1 14=11 5=3 6=2 7=0 16="${order[0]}" 17="${order[1]}" 18="${order[2]}" \
        19="${order[3]}" 20="${order[4]}" 21="${order[5]}"
    start_inkveil
    PID=$INKVEIL_PID
    expect "[ \"\$(tray_icon_count)\" -eq 1 ]" 20 "the tray icon should appear"
    move_to 960 1000
    screenshot_settled "$ARTIFACTS/desktop-$INKVEIL_STARTS.png"
    press_keys Home
    expect "capturing $PID" 20 "Home should start a capture"
    expect_screen_as "$ARTIFACTS/desktop-$INKVEIL_STARTS.png" "$ARTIFACTS/opened-$INKVEIL_STARTS.png" \
        "$PAINT_TIMEOUT" "the opened canvas should show the desktop"
}

end_capture() {
    press_keys Escape
    expect "! capturing $PID" 20 "Escape should end the capture"
    kill -TERM "$PID" 2>/dev/null
    exit_status_of "$PID" 20 >/dev/null
}

# A straight drag with the left button; the line tool and the shapes need no path.
drag_line() {  # x1 y1 x2 y2
    drag "$@"
    sleep 0.2
}

# How many pixels of column x, rows y0 to y1, have the colour "r,g,b".
pixels_in_column() {  # file x y0 y1 rgb
    region_colours_counted "$1" "1x$(($4 - $3 + 1))+$2+$3" | awk -v rgb="$5" '$2 == rgb { n = $1 } END { print n + 0 }'
}
# "count r,g,b" per colour of a rectangle WxH+X+Y.
region_colours_counted() {  # file geometry
    convert "$1" -crop "$2" +repage -depth 8 -format %c histogram:info:- \
        | sed -n -e 's/^ *\([0-9]*\): *( *\([0-9]*\), *\([0-9]*\), *\([0-9]*\)[,)].*/\1 \2,\3,\4/p'
}

# expect_column_width file seconds x y0 y1 rgb width what: takes screenshots until the
# column holds exactly `width` pixels of the colour.
expect_column_width() {
    local file=$1 seconds=$2 x=$3 y0=$4 y1=$5 rgb=$6 width=$7 what=$8 count
    local deadline=$(($(date +%s%N) + seconds * 1000000000))
    while :; do
        screenshot "$file"
        count=$(pixels_in_column "$file" "$x" "$y0" "$y1" "$rgb")
        [ "$count" = "$width" ] && return 0
        [ "$(date +%s%N)" -lt "$deadline" ] \
            || fail "$what: $count pixels of $rgb in column $x, rows $y0..$y1, expected $width (waited ${seconds}s)"
        sleep 0.2
    done
}

# ---- The function keys ---------------------------------------------------------------------

start_capture 3 2 1 1 1 1

note "F2, F3, F4: a line, a rectangle, an ellipse"
press_keys F3
drag_line 900 150 1100 300
press_keys F2
drag_line 300 200 700 200
press_keys F4
drag_line 1300 300 1400 350
shot=$ARTIFACTS/function-keys.png
# The ellipse, 100 x 50 pixels away: radius sqrt(1500² + 750²) twips = 111.8 pixels
# horizontally and, with the aspect 0.5, 55.9 pixels vertically.
expect_pixels "$shot" "$PAINT_TIMEOUT" \
    "500 200 $RED the line's middle" \
    "500 210 $DESKTOP beside the line" \
    "1000 150 $RED the rectangle's top edge" \
    "900 225 $RED the rectangle's left edge" \
    "1100 225 $RED the rectangle's right edge" \
    "1000 225 $DESKTOP inside the rectangle" \
    "1412 300 $RED the ellipse's right end" \
    "1300 244 $RED the ellipse's top" \
    "1300 300 $DESKTOP the ellipse's centre"

# ---- Colours -----------------------------------------------------------------------------

note "colours: 1 black, Shift+1 black, keypad 1 nothing, minus brown"
press_keys F2
press_keys 1
drag_line 300 400 700 400
press_keys 4 shift+1
drag_line 300 450 700 450
press_keys 4 KP_1
drag_line 300 500 700 500
press_keys minus
drag_line 300 550 700 550
shot=$ARTIFACTS/colours.png
expect_pixels "$shot" "$PAINT_TIMEOUT" \
    "500 400 $BLACK the line after 1" \
    "500 450 $BLACK the line after Shift+1" \
    "500 500 $RED the line after 4 and keypad 1" \
    "500 550 $BROWN the line after minus"

# ---- Widths ------------------------------------------------------------------------------

note "widths: Q 2, W 5, E 8 pixels"
press_keys 4 q
drag_line 300 650 700 650
press_keys w
drag_line 300 720 700 720
press_keys e
drag_line 300 800 700 800
shot=$ARTIFACTS/widths.png
expect_column_width "$shot" "$PAINT_TIMEOUT" 500 630 670 "$RED" 2 "the line after Q"
expect_column_width "$shot" "$PAINT_TIMEOUT" 500 700 740 "$RED" 5 "the line after W"
expect_column_width "$shot" "$PAINT_TIMEOUT" 500 780 820 "$RED" 8 "the line after E"

# ---- The wheel -----------------------------------------------------------------------------

# The ring holds the rectangle, then the line. The rectangle's switcher sets the pen from
# the width E chose (8 pixels).
note "wheel: button 5 steps to the ring's first tool (the rectangle), then its second (the line)"
move_to 1300 600
xdotool click 5
drag_line 1300 600 1500 700
press_keys 4  # nothing of the wheel's: the colour only
move_to 1300 850
xdotool click 5
drag_line 1300 850 1700 850
shot=$ARTIFACTS/wheel-ring.png
expect_pixels "$shot" "$PAINT_TIMEOUT" \
    "1400 600 $RED the rectangle's top edge" \
    "1300 650 $RED the rectangle's left edge" \
    "1400 650 $DESKTOP inside the rectangle" \
    "1500 850 $RED the line's middle" \
    "1500 900 $DESKTOP below the line"
expect_column_width "$shot" "$PAINT_TIMEOUT" 1400 580 620 "$RED" 8 "the rectangle's top edge"

note "wheel: button 4 opens the palette around the cursor"
move_to 1000 500
xdotool click 4
# (1000 - 94, 500 - 140)
expect "[ \"\$(window_geometry \"\$(palette_of $PID)\")\" = '906 360 194 308' ]" 20 \
    "button 4 should open the palette at (906, 360)"
screenshot_settled "$ARTIFACTS/wheel-palette.png"
press_keys ctrl
expect "[ -z \"\$(palette_of $PID)\" ]" 20 "Ctrl should close the palette"
expect_pixels "$ARTIFACTS/after-palette.png" "$PAINT_TIMEOUT" \
    "1000 500 $DESKTOP the canvas where the palette was" \
    "500 550 $BROWN the lines are still there"
end_capture

# ---- The Japanese layout ---------------------------------------------------------------

# There the key right of 0 gives "=" with Shift; it is still the minus key.
note "Japanese layout: Shift and the key right of 0 choose brown"
setxkbmap -layout jp || fail "setxkbmap could not choose the Japanese layout"
start_capture 1 2 3 4 5 6
press_keys shift+minus
drag_line 300 300 700 300
press_keys shift+1
drag_line 300 400 700 400
expect_pixels "$ARTIFACTS/japanese.png" "$PAINT_TIMEOUT" \
    "500 300 $BROWN the line after Shift and the key right of 0" \
    "500 400 $BLACK the line after Shift+1"
end_capture
setxkbmap -layout us
