# Paging through the saved pictures on a real desktop: three pictures of known colours in
# PicSave (one smaller than the screen, centred on the grey page), shown in name order by
# Page Up and Page Down on the canvas, by the slideshow tool's clicks and by the palette's
# arrows and its counter's double-click, with the wrap at both ends; then "Save" on the
# palette writes the canvas as a fourth file, which paging reaches in the same capture.
# Sourced by run.sh with lib.sh.
#
# Every picture is one flat colour, so a probe tells which one is shown; each check waits
# until the screen shows it (or time runs out).

WAIT=20
xsetroot -solid '#336699'
DESKTOP=51,102,153
GREY=224,224,224
RED=255,0,0

# Older timestamp names than any the program makes now, so that its own save sorts last.
PICTURES=$PROGRAM_DIR/PicSave
mkdir -p "$PICTURES"
convert -size 1920x1080 xc:'#c03020' -type TrueColor BMP3:"$PICTURES/2001_0101_0900_00.bmp"
convert -size 640x480 xc:'#20a040' -type TrueColor BMP3:"$PICTURES/2001_0101_0900_01.bmp"
convert -size 1920x1080 xc:'#2040c0' -type TrueColor BMP3:"$PICTURES/2001_0101_0900_02.bmp"
A=192,48,32
B=32,160,64
C=32,64,192

# The palette at 100, 100; its controls' centres on the screen (from their twips).
PALETTE_X=100
PALETTE_Y=100
SAVE_BUTTON="125 285"
PREVIOUS_BUTTON="160 285"
COUNTER="185 285"
NEXT_BUTTON="208 285"

# The probes, all outside the palette: the middle of the screen, and the edges of the
# small picture (640 x 480 centred: columns 640..1279, rows 300..779) and the grey beyond.
shows() {  # picture-colour what
    local name=${1//,/-}
    if [ "$1" = "$B" ]; then
        expect_pixels "$ARTIFACTS/shown-$SHOT-$name.png" "$WAIT" "960 540 $B $2" \
            "640 540 $B $2: its left column" "639 540 $GREY $2: the page left of it" \
            "1279 540 $B $2: its right column" "1280 540 $GREY $2: the page right of it" \
            "960 300 $B $2: its top row" "960 299 $GREY $2: the page above it" \
            "960 779 $B $2: its bottom row" "960 780 $GREY $2: the page below it" \
            "1800 1000 $GREY $2: the page's corner"
    else
        expect_pixels "$ARTIFACTS/shown-$SHOT-$name.png" "$WAIT" "960 540 $1 $2" \
            "1800 200 $1 $2: near the corner" "300 900 $1 $2: near the other corner"
    fi
    SHOT=$((SHOT + 1))
}
SHOT=1

page_key() {  # key picture-colour what
    xdotool key "$1"
    shows "$2" "$3"
}

# The slideshow tool from the start; Home starts a capture; red pen.
write_settings 3=$PALETTE_X 4=$PALETTE_Y 5=3 13=1 14=46
start_inkveil
pid=$INKVEIL_PID
expect "[ \"\$(tray_icon_count)\" -eq 1 ]" 10 "the tray icon should be embedded in the tray"

move_to 960 540
xdotool key Home
expect "capturing $pid" "$WAIT" "Home should start a capture"
expect_pixels "$ARTIFACTS/canvas.png" "$WAIT" "960 540 $DESKTOP the frozen desktop"
expect "focus_is_in \$(canvas_of $pid)" 10 "the canvas should have the keyboard"

# ---- The canvas's keys -------------------------------------------------------------------

note "Page Up and Page Down on the canvas"
page_key Prior "$A" "the first Page Up: the first picture"
page_key Prior "$B" "Page Up: the second picture"
page_key Prior "$C" "Page Up: the third picture"
page_key Prior "$A" "Page Up past the last: the first again"
page_key Next "$C" "Page Down before the first: the last"
page_key Next "$B" "Page Down: the second"

# ---- The slideshow tool's clicks -----------------------------------------------------------

note "the slideshow tool: left click back, right click forward"
click_at 960 540 1
shows "$A" "a left click: the previous picture"
click_at 960 540 3
shows "$B" "a right click: the next picture"
click_at 960 540 3
shows "$C" "a right click: the one after"

# ---- The palette's arrows and counter ----------------------------------------------------

open_palette() {  # what
    xdotool key ctrl
    expect "[ -n \"\$(palette_of $pid)\" ]" 10 "Ctrl should open the palette ($1)"
    expect "focus_is_in \$(palette_of $pid)" 10 "the palette should have the keyboard ($1)"
}
palette_click() {  # "x y" picture-colour what
    # shellcheck disable=SC2086
    click_at $1
    shows "$2" "$3"
    [ -n "$(palette_of "$pid")" ] || fail "$3: the palette should stay open"
}

note "the palette's arrows and the counter's double-click"
open_palette "paging"
palette_click "$NEXT_BUTTON" "$A" "→ past the last: the first"
palette_click "$PREVIOUS_BUTTON" "$C" "← before the first: the last"
palette_click "$PREVIOUS_BUTTON" "$B" "←: the second"
# shellcheck disable=SC2086
move_to $COUNTER
xdotool click --repeat 2 --delay 80 1
shows "$A" "a double-click on the counter: the first picture"
palette_click "$NEXT_BUTTON" "$B" "→ after the double-click: the second"
palette_click "$NEXT_BUTTON" "$C" "→: the third"
screenshot_settled "$ARTIFACTS/palette-over-third.png"
xdotool key ctrl
expect "[ -z \"\$(palette_of $pid)\" ]" 10 "Ctrl on the palette should close it"

# ---- "Save", then paging reaches the new file ---------------------------------------------------

note "a line on the third picture, Save, and paging to the new file"
xdotool key F2
sleep 0.5
drag 600 700 1300 700
expect_pixels "$ARTIFACTS/line.png" "$WAIT" "960 700 $RED the line on the third picture" \
    "960 540 $C the third picture around it"
open_palette "save"
# shellcheck disable=SC2086
click_at $SAVE_BUTTON
expect "[ -z \"\$(palette_of $pid)\" ]" 10 "Save should close the palette"
expect "[ \"\$(ls $PICTURES | wc -l)\" -eq 4 ]" "$WAIT" "Save should write a fourth file into PicSave"
saved=$(ls "$PICTURES" | tail -n 1)
case $saved in
2001_*) fail "the saved file's name $saved should sort after the older pictures" ;;
esac
expect "[ -s \"$PICTURES/$saved\" ]" "$WAIT" "the saved file $saved should be written whole"

line_gone() {  # picture-colour what
    expect_pixels "$ARTIFACTS/shown-$SHOT.png" "$WAIT" "960 540 $1 $2" "960 700 $1 $2: no line"
    SHOT=$((SHOT + 1))
}
xdotool key Next
shows "$B" "Page Down after the save: the second"
xdotool key Prior
line_gone "$C" "Page Up: the third picture as it was saved first"
xdotool key Prior
expect_pixels "$ARTIFACTS/shown-saved.png" "$WAIT" "960 700 $RED Page Up: the saved file with its line" \
    "960 540 $C the saved file's third picture" "960 650 $C above the line"
xdotool key Prior
shows "$A" "Page Up past the saved file: the first again"

# ---- The end ---------------------------------------------------------------------------

xdotool key Escape
expect "! capturing $pid" "$WAIT" "Escape should end the capture"
kill -TERM "$pid"
exit_status_of "$pid" 10
expect_equal "$(ls "$PICTURES" | wc -l)" 4 "files in PicSave after the capture"
note "screenshots: $ARTIFACTS/shown-*.png $ARTIFACTS/palette-over-third.png $ARTIFACTS/shown-saved.png"
