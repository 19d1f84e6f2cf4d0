# The settings dialog on a real desktop: opened from the toolbar (the settings file is
# written first) below the toolbar, a screenshot of each tab, boxes ticked at their
# places and found in Veilpen.ini after the program ends, the two wheel boxes excluding
# each other, the opacity bar changing the toolbar's _NET_WM_WINDOW_OPACITY, a wheel
# order chosen in the dialog driving the wheel in the next capture, and the folder
# commands: open through the desktop's opener, delete PicSave with Yes, the transfer.
# Sourced by run.sh with lib.sh.
#
# The desktop's opener and a mouse settings program are stand-ins on the program's search
# path that write down their arguments.

WAIT=20
DESKTOP_HEX='#204060'
DESKTOP='32,64,96'
RED='255,0,0'
xsetroot -solid "$DESKTOP_HEX" || fail "xsetroot could not colour the desktop"

bin=$SCRATCH/bin
mkdir -p "$bin"
for program in xdg-open lxinput; do
    printf '#!/bin/sh\nprintf "%%s\\n" "$0 $*" >>"%s/started.log"\n' "$SCRATCH" >"$bin/$program"
    chmod 755 "$bin/$program"
done
started_log=$SCRATCH/started.log
: >"$started_log"

# ---- Helpers ---------------------------------------------------------------------------

PID=
start_program() {  # settings pairs...
    write_settings 1=300 2=-600 24=1 "$@"
    PATH=$bin:$PATH start_inkveil
    PID=$INKVEIL_PID
    expect "toolbar_shown $PID" "$WAIT" "the toolbar should be shown at start"
}

# A message box of the program: titled Inkveil, and not the dialog (titled so too).
message_box() {
    local window
    for window in $(xdotool search --all --onlyvisible --pid "$PID" --name '^Inkveil$' 2>/dev/null); do
        is_viewable "$window" || continue
        [ "$(window_geometry "$window" | cut -d ' ' -f 3,4)" = "220 296" ] && continue
        echo "$window"
    done | head -n 1
}
answer_message_box() {  # key what
    expect "[ -n \"\$(message_box)\" ]" "$WAIT" "$2"
    local box
    box=$(message_box)
    timeout 5 xdotool windowactivate --sync "$box" >/dev/null 2>&1
    press_keys "$1"
    # Another box may follow at once: this one has to go.
    expect "! is_viewable $box" "$WAIT" "the message box should close"
}

# Whether a check box at dialog point (x, y) of its top-left corner shows its tick: the
# inside of the box holds black.
ticked() {  # shot x y
    region_colours "$1" "9x9+$((DIALOG_X + $2 + 2))+$((DIALOG_Y + $3 + 3))" | grep -qx '0,0,0'
}
expect_ticks() {  # what "x y 1|0" ...
    local what=$1 shot=$ARTIFACTS/ticks.png row x y want
    shift
    screenshot "$shot"
    for row in "$@"; do
        read -r x y want <<<"$row"
        if ticked "$shot" "$x" "$y"; then [ "$want" = 1 ] || fail "$what: box at ($x, $y) is ticked"
        else [ "$want" = 0 ] || fail "$what: box at ($x, $y) is not ticked"; fi
    done
}

# ---- Opening and the three tabs ----------------------------------------------------------

note "the settings button writes the file first and opens the dialog below the toolbar"
start_program 7=0 11=255
expect_equal "$(settings_line 2)" -600 "the file's toolbar top before the settings button"
open_dialog
expect_equal "$(settings_line 2)" 0 "the file's toolbar top, written by the settings button"
expect_equal "$(settings_line_count)" 25 "lines in the settings file"
expect_equal "$DIALOG_X $DIALOG_Y" "300 50" "the dialog's place, 50 pixels below the toolbar"

for tab in 1 2 3; do
    choose_tab "$tab"
    screenshot_settled "$ARTIFACTS/settings-tab$tab.png"
    # The title strip, the web link and the tab page's face.
    expect_pixels "$ARTIFACTS/settings-tab$tab-probe.png" 5 \
        "$((DIALOG_X + 4)) $((DIALOG_Y + 4)) 84,105,254 the title strip" \
        "$((DIALOG_X + 4)) $((DIALOG_Y + 285)) 84,105,254 the web link" \
        "$((DIALOG_X + 1)) $((DIALOG_Y + 1)) 67,46,46 the dialog's background"
done
convert "$ARTIFACTS/settings-tab1.png" -crop "220x296+$DIALOG_X+$DIALOG_Y" +repage "$ARTIFACTS/dialog-tab1.png"
convert "$ARTIFACTS/settings-tab2.png" -crop "220x296+$DIALOG_X+$DIALOG_Y" +repage "$ARTIFACTS/dialog-tab2.png"
convert "$ARTIFACTS/settings-tab3.png" -crop "220x296+$DIALOG_X+$DIALOG_Y" +repage "$ARTIFACTS/dialog-tab3.png"

# ---- Tab "No.2": hotkeys and the toolbar's translucency ----------------------------------

note "the wheel boxes exclude each other; Home and Shift+Ctrl; translucency"
choose_tab 2
# The hotkey boxes at (13, 70), (13, 86), (13, 102), (13, 118); translucency (13, 164).
click_dialog 19 78
expect_ticks "one wheel press" "13 70 1" "13 86 0"
click_dialog 19 94
expect_ticks "four presses take over" "13 70 0" "13 86 1"
click_dialog 19 110
click_dialog 19 126
expect_ticks "Home and Shift+Ctrl" "13 102 1" "13 118 1"

toolbar=$(toolbar_of "$PID")
click_dialog 19 172
expect_ticks "translucency" "13 164 1"
# The bar at (13, 204), 105 x 9: a click on the track left of the thumb takes 10 %.
click_dialog 40 208
opacity_fraction() {
    xprop -id "$toolbar" _NET_WM_WINDOW_OPACITY 2>/dev/null | awk -F' = ' '/=/ { printf "%.3f", $2 / 4294967295 }'
}
expect "[ \"\$(opacity_fraction)\" = 0.902 ]" "$WAIT" "the toolbar's opacity at 90 % (230 of 255)"

# ---- Tab "No.3": the wheel order ---------------------------------------------------------

note "a wheel order chosen in the dialog"
choose_tab 3
# Place 1's box at (37, 93), 89 x 20; its drop button is the right 17 pixels. The list's
# third entry is the rectangle.
click_dialog 117 103
expect "[ -n \"\$(popup_menus_of_pid $PID)\" ]" "$WAIT" "the drop button should show the list"
press_keys Down Down Down Return
expect "[ -z \"\$(popup_menus_of_pid $PID)\" ]" "$WAIT" "the list should close after a choice"
screenshot_settled "$ARTIFACTS/settings-tab3-chosen.png"
# The close picture reads the order back.
click_dialog 211 10
expect dialog_closed "$WAIT" "the close picture should close the dialog"

note "the wheel's first notch takes the rectangle"
move_to 1300 600
press_keys Home
expect "capturing $PID" "$WAIT" "Home, ticked in the dialog, should start a capture"
sleep 0.5
xdotool click 5
sleep 0.2
drag 1300 600 1500 700
expect_pixels "$ARTIFACTS/wheel-rectangle.png" "$WAIT" \
    "1400 600 $RED the rectangle's top edge" \
    "1300 650 $RED the rectangle's left edge" \
    "1400 650 $DESKTOP inside the rectangle"
press_keys Escape
expect "! capturing $PID" "$WAIT" "Escape should end the capture"

note "the options are in the settings file after the end"
kill -TERM "$PID"
exit_status_of "$PID" "$WAIT" >/dev/null
expect_equal "$(settings_line 10) $(settings_line 12)" "1 0" "four presses (line 10) and one press (line 12)"
expect_equal "$(settings_line 13) $(settings_line 8)" "1 1" "Home (line 13) and Shift+Ctrl (line 8)"
expect_equal "$(settings_line 15) $(settings_line 11)" "1 230" "translucency (line 15) and opacity (line 11)"
expect_equal "$(settings_line 16)" 3 "the wheel ring's first place"
expect_equal "$(settings_line 7)" 40 "the marker's transparency the dialog repaired"

# ---- The folder commands ---------------------------------------------------------------

note "open PicSave through the desktop's opener"
start_program
open_dialog
: >"$started_log"
# "開く" of the PicSave frame at (13, 170), 40 x 20.
click_dialog 33 180
expect dialog_closed "$WAIT" "opening PicSave should close the dialog"
expect "grep -qx \"$bin/xdg-open $PROGRAM_DIR/PicSave\" \"$started_log\"" "$WAIT" \
    "the opener should get PicSave's path"
expect "toolbar_shown $PID" "$WAIT" "the toolbar should stay on the screen"

note "a plain file named PicSave is never handed to the opener"
rm -rf "$PROGRAM_DIR/PicSave"
printf '#!/bin/sh\ntouch "%s/ran"\n' "$SCRATCH" >"$PROGRAM_DIR/PicSave"
chmod 755 "$PROGRAM_DIR/PicSave"
open_dialog
: >"$started_log"
click_dialog 33 180
answer_message_box Return "a plain file in the way should be reported"
sleep 0.5
[ -s "$started_log" ] && fail "the opener was started for a plain file: $(cat "$started_log")"
[ -e "$SCRATCH/ran" ] && fail "the plain file named PicSave was run"
dialog_open || fail "the dialog should stay open when the folder cannot be opened"
rm -f "$PROGRAM_DIR/PicSave"
mkdir "$PROGRAM_DIR/PicSave"

note "the transfer copies CutSave's pictures into PicSave, replacing none"
printf 'canvas' >"$PROGRAM_DIR/PicSave/2024_0115_0930_00.bmp"
printf 'cut' >"$PROGRAM_DIR/CutSave/2024_0115_0930_00.bmp"
printf 'same' >"$PROGRAM_DIR/PicSave/2024_0115_0931_00.bmp"
printf 'same' >"$PROGRAM_DIR/CutSave/2024_0115_0931_00.bmp"
# "Pic転送" of the CutSave frame at (101, 213), 56 x 20.
click_dialog 129 223
answer_message_box Return "the transfer should ask first"
expect dialog_closed "$WAIT" "the transfer should close the dialog"
expect_equal "$(cd "$PROGRAM_DIR/PicSave" && ls | tr '\n' ' ')" \
    "2024_0115_0930_00.bmp 2024_0115_0930_00_2.bmp 2024_0115_0931_00.bmp " "PicSave after the transfer"
expect_equal "$(cat "$PROGRAM_DIR/PicSave/2024_0115_0930_00.bmp")" canvas "the canvas save, kept"
expect_equal "$(cat "$PROGRAM_DIR/PicSave/2024_0115_0930_00_2.bmp")" cut "the cut save, beside it"

note "delete PicSave with Yes"
open_dialog
ln -s "$SCRATCH/bin" "$PROGRAM_DIR/PicSave/link"
chmod 444 "$PROGRAM_DIR/PicSave/2024_0115_0931_00.bmp"
# "削除" of the PicSave frame at (57, 170), 40 x 20.
click_dialog 77 180
answer_message_box Return "the delete should ask first"
answer_message_box Return "the delete should say it is done"
[ -e "$PROGRAM_DIR/PicSave" ] && fail "PicSave should be gone"
[ -x "$bin/xdg-open" ] || fail "what the link inside PicSave pointed to should stay"
dialog_open || fail "the dialog should stay open after a delete"

note "the mouse settings program found on the search path"
: >"$started_log"
click_dialog 190 183
expect dialog_closed "$WAIT" "the mouse button should close the dialog"
expect "grep -qx \"$bin/lxinput \" \"$started_log\"" "$WAIT" "lxinput should be started"

kill -TERM "$PID"
exit_status_of "$PID" "$WAIT" >/dev/null
