# The palette's commands on a real desktop: a colour, a pen point and a tool chosen on the
# palette and a line drawn with them; a buffer saved, drawn over and loaded back; the
# transparency bar, read back from the settings file after the exit; the turn by 180
# degrees; and a print on a CUPS queue of the test's own, read back from its PDF.
# Sourced by run.sh with lib.sh.

cups_start || fail "no printing system of our own could be started"

# A flat desktop, so that every pixel not drawn on is known.
xsetroot -solid '#336699'
BACKGROUND=51,102,153
RED=255,0,0

# The palette at 100, 100; its controls' centres on the screen (from their twips).
PALETTE_X=100
PALETTE_Y=100
RED_BUTTON="165 151"
THICK_POINT="169 203"
LINE_TOOL="149 317"
BAR_RIGHT_ARROW="280 204"
SAVE_BUFFER_1="121 243"
LOAD_BUFFER_1="226 243"
PRINT_BUTTON="245 281"
ROTATE_BUTTON="277 281"

# Blue, thin, transparency 40, Home starts a capture.
write_settings 3=$PALETTE_X 4=$PALETTE_Y 5=5 6=1 7=40 13=1
start_inkveil
pid=$INKVEIL_PID
expect "[ \"\$(tray_icon_count)\" -eq 1 ]" 10 "the tray icon should be embedded in the tray"

open_palette() {  # what
    xdotool key ctrl
    expect "[ -n \"\$(palette_of $pid)\" ]" 10 "Ctrl should open the palette ($1)"
    expect "focus_is_in \$(palette_of $pid)" 10 "the palette should have the keyboard ($1)"
}
# A click on a palette control that closes the palette.
choose() {  # "x y" what
    # shellcheck disable=SC2086
    click_at $1
    expect "[ -z \"\$(palette_of $pid)\" ]" 10 "$2 should close the palette"
}

move_to 960 540
xdotool key Home
expect "capturing $pid" 20 "Home should start a capture"
expect_pixels "$ARTIFACTS/canvas.png" 10 "800 600 $BACKGROUND the frozen desktop"

# ---- Colour, pen point, tool, then a line ---------------------------------------------

note "a colour, a pen point and the line tool from the palette"
open_palette "colour"
screenshot_settled "$ARTIFACTS/palette-open.png"
choose "$RED_BUTTON" "the red button"
screenshot_settled "$ARTIFACTS/after-colour.png"
open_palette "pen point"
screenshot_settled "$ARTIFACTS/palette-marker-on-red.png"
choose "$THICK_POINT" "the thick pen point"
open_palette "tool"
choose "$LINE_TOOL" "the line tool"
screenshot_settled "$ARTIFACTS/after-tool.png"
drag 600 600 1000 600
# A thick line: 8 pixels, so 3 above and 4 below the row are red too.
expect_pixels "$ARTIFACTS/line.png" 10 "800 600 $RED the line" "800 597 $RED the line's width" \
    "800 590 $BACKGROUND above the line"

# ---- A buffer saved, drawn over, loaded ------------------------------------------------

note "buffer 1: save, draw, load"
open_palette "save a buffer"
choose "$SAVE_BUFFER_1" "saving buffer 1"
drag 600 800 1000 800
expect_pixels "$ARTIFACTS/drawn-over.png" 10 "800 800 $RED the second line"
open_palette "load a buffer"
choose "$LOAD_BUFFER_1" "loading buffer 1"
expect_pixels "$ARTIFACTS/buffer-loaded.png" 10 "800 800 $BACKGROUND the second line gone" \
    "800 600 $RED the first line kept"

# ---- The transparency bar -----------------------------------------------------------------

note "the transparency bar: three steps up, then Ctrl on the bar"
open_palette "the bar"
for step in 1 2 3; do
    # shellcheck disable=SC2086
    click_at $BAR_RIGHT_ARROW
    sleep 0.1
done
screenshot_settled "$ARTIFACTS/palette-bar.png"
[ -n "$(palette_of "$pid")" ] || fail "the bar should leave the palette open"
xdotool key ctrl
expect "[ -z \"\$(palette_of $pid)\" ]" 10 "Ctrl on the bar should close the palette"

# ---- The turn by 180 degrees ------------------------------------------------------------

note "rotate"
open_palette "rotate"
choose "$ROTATE_BUTTON" "rotate"
expect_pixels "$ARTIFACTS/rotated.png" 10 "1119 479 $RED the line at its mirrored place" \
    "800 600 $BACKGROUND the line's old place"

# ---- Print ---------------------------------------------------------------------------------

note "print on the test's own PDF queue"
open_palette "print"
choose "$PRINT_BUTTON" "printing"
expect "ls $PRINTED_DIR/job-*.pdf" 20 "the print job should reach the queue"
pdf=$(ls "$PRINTED_DIR"/job-*.pdf | head -n 1)
cp "$pdf" "$ARTIFACTS/printed.pdf"
expect_equal "$(ls "$PRINTED_DIR"/job-*.pdf | wc -l)" 1 "print jobs"
expect_equal "$(pdfinfo "$pdf" | awk '/^Pages:/ { print $2 }')" 1 "pages in the printed PDF"
# A4 landscape: 842 x 595 points.
read -r page_w page_h <<<"$(pdfinfo "$pdf" | awk '/^Page size:/ { printf "%d %d\n", $3 + 0.5, $5 + 0.5 }')"
expect_equal "$page_w $page_h" "842 595" "the printed page's size in points"
# At 72 dpi a pixel of the page is a point. The canvas is the one part of the page that
# is not white: its box, and the line inside it where the turned canvas has it.
pdftoppm -r 72 -png -singlefile "$pdf" "$ARTIFACTS/printed-page"
page_png=$ARTIFACTS/printed-page.png
read -r box_w box_h box_x box_y <<<"$(convert "$page_png" -fuzz 2% -trim -format '%w %h %X %Y' info: | tr -d '+')"
note "the canvas lies at ${box_w}x${box_h}+${box_x}+${box_y} on the page"
# The full printable width at the canvas's 16:9, centred down the page.
[ "$box_w" -ge 780 ] && [ "$box_w" -le 842 ] || fail "the canvas should fill the printable width, not $box_w points"
[ $((box_h * 16 - box_w * 9)) -ge -40 ] && [ $((box_h * 16 - box_w * 9)) -le 40 ] \
    || fail "the canvas on the page should keep 16:9, not ${box_w}x${box_h}"
[ $((box_y + box_h / 2 - 595 / 2)) -ge -2 ] && [ $((box_y + box_h / 2 - 595 / 2)) -le 2 ] \
    || fail "the canvas should be centred down the page (top $box_y, height $box_h)"
line_x=$((box_x + 1119 * box_w / 1920))
line_y=$((box_y + 479 * box_h / 1080))
centre_x=$((box_x + box_w / 4))
centre_y=$((box_y + box_h / 4))
# The page is the picture scaled down, so colours are compared within a small distance.
near() {  # r,g,b r,g,b
    local a b
    IFS=, read -r -a a <<<"$1"
    IFS=, read -r -a b <<<"$2"
    [ $(((a[0] - b[0]) ** 2 + (a[1] - b[1]) ** 2 + (a[2] - b[2]) ** 2)) -le 1200 ]
}
mapfile -t probes < <(pixels_of "$page_png" "$line_x" "$line_y" "$centre_x" "$centre_y" 2 2)
near "${probes[0]}" "$RED" || fail "the line on the printed page at ($line_x, $line_y) is ${probes[0]}"
near "${probes[1]}" "$BACKGROUND" || fail "the desktop on the printed page at ($centre_x, $centre_y) is ${probes[1]}"
near "${probes[2]}" 255,255,255 || fail "the page's margin is ${probes[2]}, not white"

# ---- The end: what the palette chose is in the settings file -----------------------------------

xdotool key Escape
expect "! capturing $pid" 20 "Escape should end the capture"
kill -TERM "$pid"
exit_status_of "$pid" 10
expect_equal "$(settings_line 5) $(settings_line 6) $(settings_line 7) $(settings_line 14)" "3 3 43 11" \
    "colour, pen point, transparency and tool in the settings file"
note "screenshots: $ARTIFACTS/palette-open.png $ARTIFACTS/line.png $ARTIFACTS/rotated.png $ARTIFACTS/printed-page.png"
