# The drawing tools on a real desktop: captures started with the Home hotkey, real
# xdotool drags with the marker, the line, the rectangle and the ellipse, a fill, the
# eraser (over a view the magnifier left) and right-click resets (a while after left
# clicks, which must not make them an exit), each checked by pixel probes on
# screenshots. Sourced by run.sh with lib.sh.
#
# The desktop is one solid colour, so every expected pixel is known: the pen is red
# (255,0,0) for the shapes, the marker blends red at alpha 40 (the file's 0) once per dab
# that covers a pixel, the fill is blue (0,0,255). Each tool gets a capture of its own,
# chosen through the settings file's SelectedMode (line 14); the screenshot that ends
# one capture becomes the desktop of the next, so the last canvas carries every figure.
# Every check waits until the screen shows what it expects (or time runs out), so that a
# slow paint is not a fault.

SCREEN_WIDTH=1920
SCREEN_HEIGHT=1080
DESKTOP_HEX='#6496c8'
DESKTOP='100,150,200'
RED='255,0,0'
BLUE='0,0,255'

xsetroot -solid "$DESKTOP_HEX" || fail "xsetroot could not colour the desktop"

# ---- Helpers ---------------------------------------------------------------------------

# The full-screen canvas window of process $1, if it is up.
canvas_of() {
    local window
    for window in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
        [ "$(window_geometry "$window")" = "0 0 $SCREEN_WIDTH $SCREEN_HEIGHT" ] \
            && is_viewable "$window" && echo "$window"
    done | head -n 1
}
canvas_up() { [ -n "$(canvas_of "$1")" ]; }

# A channel value blended n times with red at alpha 40, as the marker does per dab:
# src * a / 255 + dst * (255 - a) / 255, rounded to nearest.
blended() {  # "r,g,b" n
    awk -v rgb="$1" -v n="$2" 'BEGIN {
        split(rgb, c, ","); src[1] = 255; src[2] = 0; src[3] = 0; a = 40
        for (i = 1; i <= 3; i++) {
            v = c[i]
            for (k = 0; k < n; k++) v = int((src[i] * a + v * (255 - a) + 127) / 255)
            out = out (i > 1 ? "," : "") v
        }
        print out
    }'
}

# How long a check waits for the screen to show what it expects.
PAINT_TIMEOUT=10

# A new program with the given tool and pen colour, a capture started with Home with the
# pointer at (x, y), and the canvas checked to show the desktop exactly.
PID=
start_capture() {  # mode colour x y
    write_settings 13=1 14="$1" 5="$2" 7=0
    start_inkveil
    PID=$INKVEIL_PID
    expect "[ \"\$(tray_icon_count)\" -eq 1 ]" 20 "the tray icon should appear"
    move_to "$3" "$4"
    screenshot_settled "$ARTIFACTS/desktop-$1.png"
    press_keys Home
    expect "canvas_up $PID" 20 "Home should start a capture (mode $1)"
    expect_screen_as "$ARTIFACTS/desktop-$1.png" "$ARTIFACTS/opened-$1.png" "$PAINT_TIMEOUT" \
        "the opened canvas (mode $1) should show the desktop"
}

# Escape ends the capture; the program ends; the last canvas becomes the desktop.
end_capture() {  # screenshot-of-the-canvas
    press_keys Escape
    expect "! canvas_up $PID" 20 "Escape should end the capture"
    kill -TERM "$PID" 2>/dev/null
    exit_status_of "$PID" 20 >/dev/null
    # display sets the root window's background and exits (with status 1 when it cannot
    # find a window manager's own desktop window; the root is set all the same).
    display -window root "$1" 2>/dev/null
    # The tray at the bottom shows the icon of the program that just ended no more.
    expect_screen_as "$1" "$ARTIFACTS/next-desktop.png" "$PAINT_TIMEOUT" \
        "the new desktop should be the last canvas" 1920x1040+0+0
}

# A drag through the given points with the left button: press at the first, moves in
# steps of at most `step` pixels to each further point, release at the last.
drag_through() {  # step x1 y1 x2 y2 ...
    local step=$1
    shift
    local x=$1 y=$2
    shift 2
    move_to "$x" "$y"
    xdotool mousedown 1
    sleep 0.05
    while [ $# -ge 2 ]; do
        local tx=$1 ty=$2 n i
        shift 2
        n=$(awk -v a="$((tx - x))" -v b="$((ty - y))" -v s="$step" 'BEGIN {
            d = (a < 0 ? -a : a) > (b < 0 ? -b : b) ? (a < 0 ? -a : a) : (b < 0 ? -b : b)
            print int((d + s - 1) / s) }')
        for ((i = 1; i <= n; i++)); do
            xdotool mousemove $((x + (tx - x) * i / n)) $((y + (ty - y) * i / n))
        done
        x=$tx
        y=$ty
    done
    wait_for "pointer_at $x $y" 5
    sleep 0.1
    xdotool mouseup 1
    sleep 0.3
}

# ---- The marker, and the right-click reset -------------------------------------------------

note "marker: a horizontal stroke"
start_capture 1 3 260 200
drag_through 2 300 200 700 200
shot=$ARTIFACTS/marker.png
# A medium dab is an 8 x 8 rounded blot from 2 pixels above and left of the cursor; in
# the middle of a horizontal stroke the cursor's row and the next are blended 8 times,
# two rows above and below 6 times, the tab rows twice.
expect_pixels "$shot" "$PAINT_TIMEOUT" \
    "500 200 $(blended "$DESKTOP" 8) the stroke's middle row" \
    "500 201 $(blended "$DESKTOP" 8) the row below the cursor's" \
    "500 198 $(blended "$DESKTOP" 6) two rows above the cursor" \
    "500 197 $(blended "$DESKTOP" 2) the tab row above" \
    "500 204 $(blended "$DESKTOP" 2) the tab row below" \
    "500 196 $DESKTOP above the stroke" \
    "500 205 $DESKTOP below the stroke" \
    "720 200 $DESKTOP beyond the stroke's end"

note "right click: back to the captured screen"
click_at 900 600 3
expect_screen_as "$ARTIFACTS/desktop-1.png" "$ARTIFACTS/reset.png" "$PAINT_TIMEOUT" \
    "a right click should bring back the captured screen"

note "marker again after the reset"
# The press draws the movement that led to it: make that movement lie on the stroke's
# line, and give the program the time to see it (moves that come together are merged).
move_to 280 200
sleep 0.3
drag_through 2 300 200 700 200
expect_pixels "$shot" "$PAINT_TIMEOUT" "500 200 $(blended "$DESKTOP" 8) the stroke after the reset"
end_capture "$shot"

# ---- The line ------------------------------------------------------------------------------

note "line: a drag with a detour, released away from where it went first"
start_capture 11 3 300 300
drag_through 10 300 300 500 500 700 400
shot=$ARTIFACTS/line.png
expect_pixels "$shot" "$PAINT_TIMEOUT" \
    "500 350 $RED the middle of the line" \
    "300 300 $RED the press point" \
    "700 400 $RED the release point" \
    "500 360 $DESKTOP beside the line" \
    "400 400 $DESKTOP where an earlier rubber band passed" \
    "500 200 $(blended "$DESKTOP" 8) the marker stroke of the first capture"
end_capture "$shot"

# ---- The rectangle -------------------------------------------------------------------------

note "rectangle: bands that grow past the release point and shrink back"
start_capture 12 3 300 500
drag_through 10 300 500 800 650 700 700
shot=$ARTIFACTS/rectangle.png
expect_pixels "$shot" "$PAINT_TIMEOUT" \
    "500 500 $RED the top edge" \
    "500 700 $RED the bottom edge" \
    "300 600 $RED the left edge" \
    "700 600 $RED the right edge" \
    "500 600 $DESKTOP inside the rectangle" \
    "800 600 $DESKTOP where a wider band's right edge was" \
    "750 650 $DESKTOP where a band's bottom edge was"
end_capture "$shot"

# ---- The ellipse ---------------------------------------------------------------------------

note "ellipse: centred on the press point, radius the distance to the release"
start_capture 13 3 1300 300
drag_through 10 1300 300 1350 320 1400 350
shot=$ARTIFACTS/ellipse.png
# 100 x 50 pixels away: radius sqrt(1500² + 750²) twips = 111.8 pixels horizontally and,
# with the aspect 0.5, 55.9 pixels vertically, drawn 5 pixels wide.
expect_pixels "$shot" "$PAINT_TIMEOUT" \
    "1412 300 $RED the ellipse's right end" \
    "1188 300 $RED the ellipse's left end" \
    "1300 356 $RED the ellipse's bottom" \
    "1300 244 $RED the ellipse's top" \
    "1300 300 $DESKTOP the centre" \
    "1400 300 $DESKTOP inside the ring" \
    "1354 300 $DESKTOP where the first, smaller band was"
end_capture "$shot"

# ---- The fill ------------------------------------------------------------------------------

note "fill: inside the rectangle, in blue"
start_capture 21 5 500 600
click_at 500 600 1
shot=$ARTIFACTS/fill.png
expect_pixels "$shot" "$PAINT_TIMEOUT" \
    "500 600 $BLUE the click point" \
    "320 520 $BLUE a corner of the rectangle's inside" \
    "680 680 $BLUE the opposite corner of the inside" \
    "300 600 $RED the rectangle's edge stays" \
    "200 600 $DESKTOP outside the rectangle" \
    "1300 300 $DESKTOP inside the ellipse"
cp "$shot" "$ARTIFACTS/annotated-canvas.png"
note "the annotated canvas: $ARTIFACTS/annotated-canvas.png"

# A right click a while after a left one resets the canvas and nothing else: both buttons
# end a capture only when both went down since the canvas last asked.
note "right clicks after fills: the canvas is reset, the capture goes on (four times)"
for trial in 1 2 3 4; do
    sleep 1
    click_at 500 600 3
    expect_screen_as "$ARTIFACTS/desktop-21.png" "$ARTIFACTS/fill-reset.png" "$PAINT_TIMEOUT" \
        "right click $trial after a fill should reset the canvas to the capture"
    # An exit would follow the reset at the canvas timer's next tick.
    sleep 1
    canvas_up "$PID" || fail "right click $trial after a fill should not end the capture"
    click_at 500 600 1
    expect_pixels "$shot" "$PAINT_TIMEOUT" "500 600 $BLUE fill $((trial + 1)) after a reset" \
        "300 600 $RED the rectangle's edge after a reset"
done
end_capture "$shot"

# ---- The eraser, through the magnifier -----------------------------------------------------

# The eraser restores the first capture. To have something else on the canvas without a
# drawing tool, the magnifier is used twice: its second visit, left with the right
# button, puts back the view from before it (the first visit's enlarged view) while the
# eraser's picture goes back to the first capture.
note "eraser: the magnified view, then the first capture erased back into it"
start_capture 31 3 500 600
desktop=$ARTIFACTS/desktop-31.png
# With the cursor at (500, 600) the view shows the block from (20, 330), 960 x 540, twice
# as large: the blue inside of the rectangle (303..697 x 503..697) covers 566..1355 x
# 346..735 of it.
enlarged="$BLUE"
click_at 500 600 2   # ready to magnify
click_at 500 600 2   # the enlarged view
expect_pixels "$ARTIFACTS/magnified.png" "$PAINT_TIMEOUT" \
    "1000 600 $enlarged the enlarged view" \
    "500 300 $(pixel_of "$desktop" 270 480) the enlarged view, outside the rectangle"
click_at 500 600 2   # back to ready; the eraser now restores the enlarged view
click_at 500 600 1   # back to the eraser, the enlarged view kept
click_at 500 600 2   # ready to magnify again: the enlarged view is the one to return to
click_at 500 600 2   # enlarged again (four times)
click_at 500 600 2   # back to ready
# Back to the eraser with the view from before this visit; the left click a few clicks
# back does not join this right click into the end of the capture.
click_at 500 600 3
expect_pixels "$ARTIFACTS/before-eraser.png" "$PAINT_TIMEOUT" \
    "1000 600 $enlarged the view from before the second visit"
canvas_up "$PID" || fail "the right click that leaves the magnifier should not end the capture"

move_to 880 600
sleep 0.3
drag_through 2 900 600 1100 600
# The patch is 18 x 16 pixels from 2 above and left of the cursor (rows 598 to 613): the
# first capture shows there, the enlarged view around it.
expect_pixels "$ARTIFACTS/eraser.png" "$PAINT_TIMEOUT" \
    "1000 600 $(pixel_of "$desktop" 1000 600) under the eraser" \
    "1000 598 $(pixel_of "$desktop" 1000 598) the patch's top row" \
    "1000 613 $(pixel_of "$desktop" 1000 613) the patch's bottom row" \
    "1000 597 $enlarged above the patch" \
    "1000 614 $enlarged below the patch" \
    "898 600 $(pixel_of "$desktop" 898 600) the first patch's left column" \
    "897 600 $enlarged left of the first patch"

note "right click: back to the first capture"
click_at 1000 800 3
expect_screen_as "$desktop" "$ARTIFACTS/reset-31.png" "$PAINT_TIMEOUT" \
    "a right click should bring back the captured screen"
end_capture "$ARTIFACTS/reset-31.png"
