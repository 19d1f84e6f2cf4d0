# The toolbar's screen buffers and whiteboard, and the range tools, on a real desktop: a
# buffer stored with the right button held and shown after the desktop changed; the
# whiteboard's grey; a cut-save file read back from disk (its size and every pixel), two
# cut-saves in one second kept as two files; the cut alone in the centre of a grey
# canvas; and the message box of a failed save above the canvas, taking the click.
# Sourced by run.sh with lib.sh.
#
# The desktop is random noise, so that a picture shifted by one pixel, or taken at
# another moment, never matches. Every check waits until the screen or the folder shows
# what it expects (or time runs out).

SCREEN_WIDTH=1920
SCREEN_HEIGHT=1080
GREY='224,224,224'
# The toolbar comes up at the top edge; the rows below it and the tray's are the same on
# every screen of the desktop, with or without the toolbar.
BELOW_TOOLBAR="${SCREEN_WIDTH}x$((SCREEN_HEIGHT - 40))+0+40"
WAIT=20

# ---- The toolbar's buttons ---------------------------------------------------------------

# The buttons' design, in twips inside the client area (which starts 1 pixel in from the
# left and 17 down: the frame and the title bar), 15 twips a pixel.
toolbar_button_design() {  # name -> left top width height
    case $1 in
    marker) echo 0 0 615 300 ;;
    buffer1) echo 600 0 320 300 ;;
    buffer2) echo 900 0 320 300 ;;
    buffer3) echo 1200 0 320 300 ;;
    whiteboard) echo 1500 0 340 300 ;;
    settings) echo 1830 0 370 300 ;;
    esac
}

# "x y" of a button's centre on the screen, from the toolbar's place.
toolbar_button_centre() {  # pid name
    local x y w h left top width height
    read -r x y w h <<<"$(window_geometry "$(toolbar_of "$1")")"
    read -r left top width height <<<"$(toolbar_button_design "$2")"
    awk -v x="$x" -v y="$y" -v l="$left" -v t="$top" -v w="$width" -v h="$height" '
        function px(twips) { return int(twips / 15 + 0.5) }
        BEGIN { print x + 1 + px(l) + int(px(w) / 2), y + 17 + px(t) + int(px(h) / 2) }'
}

# ---- Helpers ---------------------------------------------------------------------------------

# A desktop of random noise (seeded), set as the root window's background.
set_noise_desktop() {  # seed file
    convert -size "${SCREEN_WIDTH}x$SCREEN_HEIGHT" -seed "$1" xc: +noise Random -depth 8 "$2"
    # display sets the root's background and exits (with status 1 when it finds no desktop
    # window of a window manager's own; the root is set all the same).
    display -window root "$2" 2>/dev/null
}

PID=
start_program() {  # settings pairs...
    # The toolbar at the top edge, at the right (the file's top is not used at start).
    write_settings 1=1700 13=1 24=1 "$@"
    start_inkveil
    PID=$INKVEIL_PID
    expect "toolbar_shown $PID" "$WAIT" "the toolbar should be shown at start"
}

stop_program() {
    kill -TERM "$PID" 2>/dev/null
    exit_status_of "$PID" "$WAIT" >/dev/null
}

# Home starts a capture; the canvas shows the desktop `reference` below the toolbar's rows.
start_capture() {  # reference shot
    move_to 960 700
    press_keys Home
    expect "capturing $PID" "$WAIT" "Home should start a capture"
    expect_screen_as "$1" "$2" "$WAIT" "the canvas should show the desktop" "$BELOW_TOOLBAR"
}

end_capture() {
    press_keys Escape
    expect "! capturing $PID" "$WAIT" "Escape should end the capture"
    expect "toolbar_shown $PID" "$WAIT" "the toolbar should come back after the capture"
}

# A quick drag with the left button (one move on the way, as a hand makes several).
quick_drag() {  # x1 y1 x2 y2
    move_to "$1" "$2"
    xdotool mousedown 1
    xdotool mousemove $((($1 + $3) / 2)) $((($2 + $4) / 2))
    move_to "$3" "$4"
    sleep 0.05
    xdotool mouseup 1
}

# True when pictures a and b (of a rectangle WxH+X+Y, if given) differ in more than n
# pixels (compare writes large counts in floating point).
differ_in_more_than() {  # n a b [geometry]
    awk -v count="$(differing_pixels "$2" "$3" "${4:-}")" -v n="$1" 'BEGIN { exit !(count + 0 > n) }'
}

cut_save_folder() { echo "$PROGRAM_DIR/CutSave"; }
cut_save_files() { (cd "$(cut_save_folder)" && LC_ALL=C ls -1 -- *.bmp 2>/dev/null); }
cut_save_count() { cut_save_files | wc -l; }
picture_size() { identify -format '%wx%h' "$1" 2>/dev/null; }  # file

# The pixels of `file` that differ from the rectangle WxH+X+Y of the picture `reference`.
differing_from_region() {  # file reference geometry
    convert "$2" -crop "$3" +repage "$ARTIFACTS/region.png"
    differing_pixels "$1" "$ARTIFACTS/region.png"
}

# ---- A buffer stored with the right button held, shown after the desktop changed ----------

stored=$ARTIFACTS/desktop-stored.png
set_noise_desktop 1 "$ARTIFACTS/noise-1.png"
start_program
screenshot_settled "$stored"

note "buffer 2 stored: the right button held on the button, a left click"
# On X the button that is held keeps the pointer with the window it was pressed in, so it
# is pressed on the button itself: pressed elsewhere, the left click would go there.
toolbar=$(toolbar_of "$PID")
events=$ARTIFACTS/toolbar-events.log
xev -id "$toolbar" -event structure -event property >"$events" 2>&1 &
track_process $!
# A property of our own set on the toolbar says when xev is watching.
expect "xprop -id $toolbar -f _INKVEIL_TEST 8s -set _INKVEIL_TEST watched && grep -q PropertyNotify '$events'" \
    "$WAIT" "xev should watch the toolbar"
# shellcheck disable=SC2046
move_to $(toolbar_button_centre "$PID" buffer2)
xdotool mousedown 3
sleep 0.1
xdotool click 1
# The toolbar goes away while the screen is copied and comes back when it is stored.
expect "grep -q UnmapNotify '$events'" "$WAIT" "the toolbar should hide for the store"
expect "sed -n '/UnmapNotify/,\$p' '$events' | grep -q '^MapNotify'" "$WAIT" \
    "the toolbar should come back after the store"
xdotool mouseup 3
capturing "$PID" && fail "storing a buffer should start no capture"

note "the desktop changes; buffer 2 shown"
xsetroot -solid '#20a040'
expect "screenshot '$ARTIFACTS/desktop-changed.png' && differ_in_more_than 0 '$stored' '$ARTIFACTS/desktop-changed.png' $BELOW_TOOLBAR" \
    "$WAIT" "the desktop should change"
# shellcheck disable=SC2046
click_at $(toolbar_button_centre "$PID" buffer2)
expect "capturing $PID" "$WAIT" "a click on a stored buffer should start a capture"
expect_screen_as "$stored" "$ARTIFACTS/buffer-shown.png" "$WAIT" \
    "the canvas should show the stored screen, not the desktop of now" "$BELOW_TOOLBAR"
# The toolbar was out of the way when the screen was stored: its place shows the desktop
# (all but the tray, the desktop picture itself).
expect_equal "$(differing_pixels "$ARTIFACTS/noise-1.png" "$ARTIFACTS/buffer-shown.png" 1720x1080+0+0)" 0 \
    "pixels of the shown buffer, the toolbar's place included, that differ from the desktop picture"

note "a marker stroke, and the right-click reset back to the stored screen"
quick_drag 400 300 900 300
expect "screenshot '$ARTIFACTS/buffer-drawn.png' && differ_in_more_than 0 '$stored' '$ARTIFACTS/buffer-drawn.png' $BELOW_TOOLBAR" \
    "$WAIT" "the marker should draw on the stored screen"
sleep 0.5
click_at 960 700 3
expect_screen_as "$stored" "$ARTIFACTS/buffer-reset.png" "$WAIT" \
    "the right-click reset should return to the stored screen" "$BELOW_TOOLBAR"
end_capture

# ---- The whiteboard ----------------------------------------------------------------------------

note "the whiteboard"
# shellcheck disable=SC2046
click_at $(toolbar_button_centre "$PID" whiteboard)
expect "capturing $PID" "$WAIT" "the whiteboard should start a capture"
expect "screenshot '$ARTIFACTS/whiteboard.png' && [ \"\$(region_colours '$ARTIFACTS/whiteboard.png' ${SCREEN_WIDTH}x$SCREEN_HEIGHT+0+0)\" = '$GREY' ]" \
    "$WAIT" "the whole screen should be the whiteboard's grey $GREY"
end_capture
stop_program

# ---- Cut-save: the file read back, and two in one second --------------------------------------

note "cut-save of the range (300, 200) - (1100, 800)"
set_noise_desktop 2 "$ARTIFACTS/noise-2.png"
start_program 14=41
screenshot_settled "$ARTIFACTS/desktop-cut-save.png"
start_capture "$ARTIFACTS/desktop-cut-save.png" "$ARTIFACTS/cut-save-opened.png"
quick_drag 300 200 1100 800
expect "[ \"\$(cut_save_count)\" -eq 1 ]" "$WAIT" "a drag to the right and down should save one file"
file=$(cut_save_folder)/$(cut_save_files)
[[ "$(basename "$file")" =~ ^[0-9]{4}_[0-9]{4}_[0-9]{4}_[0-9]{2}\.bmp$ ]] \
    || fail "the file's name should be the time, YYYY_MMDD_HHMM_SS.bmp: $(basename "$file")"
expect_equal "$(picture_size "$file")" 800x600 "the size of the cut-save file"
expect_equal "$(differing_from_region "$file" "$ARTIFACTS/desktop-cut-save.png" 800x600+300+200)" 0 \
    "pixels of the cut-save file that differ from the dragged rectangle of the desktop"

note "a drag to the left and up saves nothing"
quick_drag 1500 700 1300 500
sleep 1
expect_equal "$(cut_save_count)" 1 "files after a drag to the left and up"

note "pairs of cut-saves until two fall in one second"
# Each save of a pair has a size of its own, so each file says which drag made it; the
# names sort in the order of the saves.
same_second=
for pair in $(seq 1 20); do
    before=$(cut_save_files)
    count=$(cut_save_count)
    # Start just after a second begins, so that the pair usually fits into it.
    start=$(date +%s)
    wait_for "[ \"\$(date +%s)\" -gt $start ]" 3
    quick_drag 100 100 $((100 + 40 + pair)) 160
    quick_drag 100 300 $((100 + 60 + pair)) 380
    expect "[ \"\$(cut_save_count)\" -eq $((count + 2)) ]" "$WAIT" \
        "two cut-saves should leave two new files (pair $pair; there were $count)"
    mapfile -t new < <(comm -13 <(echo "$before") <(cut_save_files))
    expect_equal "$(picture_size "$(cut_save_folder)/${new[0]}") $(picture_size "$(cut_save_folder)/${new[1]}")" \
        "$((40 + pair))x60 $((60 + pair))x80" "sizes of the files of pair $pair (${new[*]}), in name order"
    if [[ "${new[1]}" == "${new[0]%.bmp}_2.bmp" ]]; then
        same_second=${new[*]}
        break
    fi
done
[ -n "$same_second" ] || fail "no two cut-saves fell into one second in 20 pairs"
note "two cut-saves in one second: $same_second"
end_capture
stop_program

# ---- The cut: the range alone in the centre ------------------------------------------------------

note "cut of the range (300, 200) - (500, 350)"
set_noise_desktop 3 "$ARTIFACTS/noise-3.png"
rm -rf "$(cut_save_folder)"
start_program 14=42
screenshot_settled "$ARTIFACTS/desktop-cut.png"
start_capture "$ARTIFACTS/desktop-cut.png" "$ARTIFACTS/cut-opened.png"
quick_drag 300 200 500 350
# 200 x 150 in the centre of the 1920 x 1080 screen: from (860, 465).
shot=$ARTIFACTS/cut-centre.png
cut_is_centred() {
    screenshot "$shot" || return 1
    convert "$shot" -crop 200x150+860+465 +repage "$ARTIFACTS/cut-range.png"
    [ "$(differing_from_region "$ARTIFACTS/cut-range.png" "$ARTIFACTS/desktop-cut.png" 200x150+300+200)" = 0 ] \
        || return 1
    # Everything else is the grey.
    convert "$shot" -fill "rgb($GREY)" -draw 'rectangle 860,465 1059,614' "$ARTIFACTS/cut-rest.png"
    [ "$(region_colours "$ARTIFACTS/cut-rest.png" "${SCREEN_WIDTH}x$SCREEN_HEIGHT+0+0")" = "$GREY" ]
}
expect cut_is_centred "$WAIT" "the range alone at (860, 465) on a grey canvas"
expect_equal "$(cut_save_count)" 0 "files the cut saved"
end_capture
stop_program

# ---- A plain file named CutSave: the message box above the canvas, taking the click ------------

note "a plain file named CutSave"
rm -rf "$(cut_save_folder)"
echo "not a folder" >"$(cut_save_folder)"
start_program 14=41
screenshot_settled "$ARTIFACTS/desktop-no-folder.png"
start_capture "$ARTIFACTS/desktop-no-folder.png" "$ARTIFACTS/no-folder-opened.png"
canvas=$(canvas_of "$PID")
quick_drag 300 200 700 500

# The box: a viewable window of the program titled "Inkveil" that is not the canvas.
message_box_of() {  # pid
    local window
    for window in $(windows_named Inkveil); do
        [ "$window" != "$canvas" ] && is_viewable "$window" && echo "$window"
    done | head -n 1
}
expect "[ -n \"\$(message_box_of $PID)\" ]" "$WAIT" "a failed save should show a message box"
box=$(message_box_of "$PID")
read -r box_x box_y box_width box_height <<<"$(window_geometry "$box")"
# The topmost viewable window on the screen holds the box (xwininfo lists the top first).
topmost=$(for id in $(xwininfo -root -children | awk '/^ +0x[0-9a-f]+ / { print $1 }'); do
    is_viewable "$id" && { printf '%d\n' "$id"; break; }
done)
[ "$topmost" = "$box" ] || is_inside "$box" "$topmost" \
    || fail "the message box should be the topmost window (the top one is $topmost)"
# Drawn on the screen: its rectangle no longer shows the canvas.
shot=$ARTIFACTS/message-box.png
expect "screenshot '$shot' && differ_in_more_than $((box_width * box_height / 2)) '$ARTIFACTS/desktop-no-folder.png' '$shot' ${box_width}x$box_height+$box_x+$box_y" \
    "$WAIT" "the message box should be drawn above the canvas"
capturing "$PID" || fail "the capture should stay open under the box"

# Its one button is the lowest thing on the box's face: the part of the lower half of the
# box (inside its frame) that differs from the face's own colour.
convert "$shot" -crop "$((box_width - 8))x$((box_height / 2 - 4))+$((box_x + 4))+$((box_y + box_height / 2))" \
    +repage "$ARTIFACTS/box-lower.png"
read -r button_w button_h button_x button_y <<<"$(convert "$ARTIFACTS/box-lower.png" -trim -format '%w %h %X %Y' info: \
    | sed -e 's/+//g')"
[ "${button_w:-0}" -gt 4 ] && [ "${button_w:-0}" -lt "$box_width" ] || fail "no button found on the message box"
click_x=$((box_x + 4 + button_x + button_w / 2))
click_y=$((box_y + box_height / 2 + button_y + button_h / 2))
note "the box's button at ($click_x, $click_y)"
click_at "$click_x" "$click_y"
expect "[ -z \"\$(message_box_of $PID)\" ]" "$WAIT" "a click on the box's button should close it"
capturing "$PID" || fail "the capture should go on after the box"
expect_screen_as "$ARTIFACTS/desktop-no-folder.png" "$ARTIFACTS/after-box.png" "$WAIT" \
    "the canvas should show the capture again, the range framed" "300x200+1200+300"
[ -f "$(cut_save_folder)" ] || fail "the plain file named CutSave should stay"
expect_equal "$(cat "$(cut_save_folder)")" "not a folder" "the plain file's content"
end_capture
stop_program
is_running "$PID" && fail "the program should have ended"
note "screenshots: $ARTIFACTS/buffer-shown.png $ARTIFACTS/whiteboard.png $ARTIFACTS/cut-centre.png $ARTIFACTS/message-box.png"
