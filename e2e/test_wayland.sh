# Inkveil as a native Wayland program under a headless sway, as an unprivileged user:
# a known desktop colour, `inkveil --capture` bound to Home in sway's configuration and
# pressed through a virtual keyboard, the canvas covering the output, a stroke drawn with
# a virtual pointer and read back from the compositor, Escape ending the capture, the
# palette from Ctrl above the canvas, a picture saved from it and paged back with Page
# Up.
#
# Skipped (77) where sway, grim or wtype are missing or sway cannot start: machines
# without them do not fail. The X server run.sh started is not used: the program gets no
# DISPLAY at all, so that nothing here can fall back to X11.

POINTER_DEVICE=${INKVEIL_BUILD_DIR:-}/e2e/e2e_pointer_device
if [ ! -x "$POINTER_DEVICE" ]; then
    note "skipped: the pointer device helper was not built ($POINTER_DEVICE)"
    exit 77
fi

WIDTH=1024
HEIGHT=768
DESKTOP_HEX='#3050a0'
DESKTOP='48,80,160'

# shellcheck source=wayland_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/wayland_lib.sh"
run_as_test_user inkveil-e2e
wayland_world_start "$WIDTH" "$HEIGHT" "$DESKTOP_HEX"
SHOTS=$SCRATCH/wayland-shots
mkdir -p "$SHOTS"
chown "$uid:$gid" "$SHOTS"

canvas_up() { inkveil_windows | grep -qx "fullscreen 0 0 $WIDTH $HEIGHT"; }
palette_place() { inkveil_windows | awk '$1 == "floating" && $5 > 200 { print $2, $3; exit }'; }
# The centre of the toolbar, shown where no tray is (a floating window under 100 high).
toolbar_centre() { inkveil_windows | awk '$1 == "floating" && $5 < 100 { print $2 + int($4 / 2), $3 + int($5 / 2); exit }'; }

# The screen as the compositor shows it, numbered in the order taken (shot runs in a
# command substitution, so the count is the folder's).
shot() {  # name
    local file
    file=$SHOTS/$(printf '%03d' "$(find "$SHOTS" -name '*.png' | wc -l)")-$1.png
    in_session grim "$file" && cp "$file" "$ARTIFACTS/"
    echo "$file"
}
pixel_now() { pixel_of "$(shot "$3")" "$1" "$2"; }  # x y name

# A virtual keyboard lives only while wtype runs: the pause lets the focused program
# bind the new keyboard before the key comes.
press_key() { in_session wtype -s 300 -k "$1"; }

# The pointer: one device for the whole run, commands answered once sway has seen them.
coproc POINTER { in_session "$POINTER_DEVICE" "$WIDTH" "$HEIGHT" 2>>"$ARTIFACTS/pointer.log"; }
track_process "$POINTER_PID"
read -r -t 10 -u "${POINTER[0]}" answer && [ "$answer" = ready ] \
    || fail "the pointer device did not start (see $ARTIFACTS/pointer.log)"
pointer() {  # command...
    echo "$*" >&"${POINTER[1]}"
    read -r -t 10 -u "${POINTER[0]}" answer && [ "$answer" = ok ] || fail "the pointer did not do: $*"
    sleep 0.05
}

DESKTOP_SHOT=$(shot desktop)
expect_equal "$(pixel_of "$DESKTOP_SHOT" 700 600)" "$DESKTOP" "the desktop should be its known colour"

# ---- Home: the compositor's key binding starts the program and the capture ----------
pointer move 200 500
press_key Home
expect "canvas_up" 30 "Home (bound to inkveil --capture) should open a canvas covering the output"
PROGRAM_PID=$(pgrep -u "$uid" -x inkveil | head -n 1)
[ -n "$PROGRAM_PID" ] && track_process "$PROGRAM_PID"
INKVEIL_PID=$PROGRAM_PID
expect "[ \"\$(pixel_now 700 600 canvas)\" = '$DESKTOP' ]" 10 \
    "the canvas should show the desktop it froze"

# ---- A stroke with the left button, read back from the compositor -------------------
# A drag from (200, y) to (600, y); the pointer rests below it afterwards.
draw_stroke() {  # y
    pointer move 200 "$1"
    pointer press
    for x in 250 300 350 400 450 500 550 600; do pointer move "$x" "$1"; done
    pointer release
    pointer move 600 700
}
# The stroke's middle is neither the desktop's colour nor less red than it; a point
# beside it is the desktop's.
stroke_in() {  # file y
    local middle away
    middle=$(pixel_of "$1" 400 "$2")
    away=$(pixel_of "$1" 400 $(($2 + 60)))
    [ "$middle" != "$DESKTOP" ] && [ "${middle%%,*}" -gt 48 ] && [ "$away" = "$DESKTOP" ]
}
# The pointer is where it was when Home was pressed; the canvas learns that only as the
# pointer enters it, and the stroke starts there, not where the pointer was seen last.
pointer press
for x in 250 300 350 400 450 500 550 600; do pointer move "$x" 500; done
pointer release
pointer move 600 700
expect "stroke_in \"\$(shot stroke)\" 500" 10 "a drag with the left button should draw a stroke on the canvas"
expect_equal "$(pixel_of "$(shot stroke-start)" 100 250)" "$DESKTOP" \
    "the stroke should start under the pointer, with no line from elsewhere"

# ---- Escape ends the capture -----------------------------------------------------------
press_key Escape
expect "! canvas_up" 10 "Escape should end the capture"
expect "[ \"\$(pixel_now 400 500 after-escape)\" = '$DESKTOP' ]" 10 \
    "after the capture the desktop should show again, without the stroke"
is_running "$PROGRAM_PID" || fail "the program should keep running after a capture"

# ---- Ctrl opens the palette above the canvas; its Save writes a picture ---------------
expect "[ -n \"\$(toolbar_centre)\" ]" 10 "the toolbar should be shown, as no tray is there"
read -r toolbar_x toolbar_y <<<"$(toolbar_centre)"
press_key Home
expect "canvas_up" 20 "Home should open a second capture in the running program"
# The toolbar leaves the screen before it is copied: the frozen picture shows the
# desktop where it was.
expect_equal "$(pixel_now "$toolbar_x" "$toolbar_y" under-toolbar)" "$DESKTOP" \
    "the frozen picture should not show the toolbar"
pointer move 200 300
draw_stroke 300
expect "stroke_in \"\$(shot second-stroke)\" 300" 10 "the second capture should take a stroke too"
press_key Control_L
expect "[ -n \"\$(palette_place)\" ]" 10 "Ctrl should show the palette above the canvas"
shot palette >/dev/null
read -r palette_x palette_y <<<"$(palette_place)"
# The PicSave frame's Save button, 23, 185 from the palette's corner.
pointer move $((palette_x + 20)) $((palette_y + 180))
pointer move $((palette_x + 23)) $((palette_y + 185))
pointer press
pointer release
saved_picture() { find "$PROGRAM_DIR/PicSave" -name '*.bmp' -size +1k 2>/dev/null | head -n 1; }
expect "[ -n \"\$(saved_picture)\" ]" 10 "the palette's Save should write a picture into PicSave"
picture=$(saved_picture)
expect_equal "$(head -c 2 "$picture")" "BM" "the saved picture should be a BMP file"
expect_equal "$(identify -format '%w %h' "$picture" 2>/dev/null)" "$WIDTH $HEIGHT" \
    "the saved picture should be the output at its device pixels"
stroke_in "$picture" 300 || fail "the saved picture should hold the canvas with its stroke"
canvas_up && press_key Escape
expect "! canvas_up" 10 "the second capture should end"

# ---- Page Up on a fresh canvas shows the saved picture --------------------------------
press_key Home
expect "canvas_up" 20 "Home should open a third capture"
expect "[ \"\$(pixel_now 400 300 third-canvas)\" = '$DESKTOP' ]" 10 \
    "the third canvas should show the desktop, without the earlier stroke"
press_key Prior
expect "stroke_in \"\$(shot paged)\" 300" 10 "Page Up should show the saved picture on the canvas"

# ---- The end --------------------------------------------------------------------------
press_key Escape
expect "! canvas_up" 10 "Escape should end the third capture"
in_session "$INKVEIL" --quit || fail "inkveil --quit should reach the running program"
expect "! is_running $PROGRAM_PID" 20 "inkveil --quit should end the program"
