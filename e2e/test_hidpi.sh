# The windows at the desktop's resolution: the program is run at 96 dpi and again with
# "Xft.dpi: 192" in the X resources. At 192 the toolbar, the palette and each tab of the
# settings dialog are their 96-dpi selves at twice the size: the same control rectangles,
# found by their face colours (never by where a font's glyphs fall), at twice their places
# and sizes within a pixel or two, and their text rows about twice as tall. A line drawn
# on the canvas leaves exactly the same pixels at both resolutions: the canvas stays one
# picture pixel per device pixel. Screenshots of each step stay in the artifacts.
# Sourced by run.sh with lib.sh.

WAIT=20
DESKTOP_HEX='#204060'
DESKTOP='32,64,96'
xsetroot -solid "$DESKTOP_HEX" || fail "xsetroot could not colour the desktop"

PID=
TOOLBAR_AT="300 0"
PALETTE_AT="100 100"

# ---- Finding structure by colour ------------------------------------------------------

# "x y w h" of the box round every pixel of exactly `colour` ("r,g,b") in a picture;
# empty when the colour is not there.
colour_box() {  # file colour
    convert "$1" -alpha off -fill black +opaque "rgb($2)" -fill white -opaque "rgb($2)" \
        -bordercolor black -border 1 -format '%@' info: 2>/dev/null \
        | sed -n -e 's/^\([0-9]*\)x\([0-9]*\)+\([0-9]*\)+\([0-9]*\)$/\3 \4 \1 \2/p' \
        | awk '{ print $1 - 1, $2 - 1, $3, $4 }'
}

# Crops a window's rectangle out of a screenshot; fails when there is no such window (or
# the program has gone) rather than asking xwininfo, which would wait for a click.
crop_to() {  # shot window what out
    local x y w h
    is_running "$PID" || fail "the program ended before the $3 could be looked at"
    [ -n "$2" ] || fail "no $3 window to look at"
    read -r x y w h <<<"$(window_geometry "$2")"
    [ -n "$h" ] || fail "the $3 window has no geometry"
    convert "$1" -crop "${w}x${h}+${x}+${y}" +repage "$4"
}

# The rows of a box "x y w h" that hold a pixel other than `face`: "first last", the
# text row of a label on a plain face.
text_rows() {  # file "x y w h" face
    local x y w h
    read -r x y w h <<<"$2"
    convert "$1" -crop "${w}x${h}+${x}+${y}" +repage -alpha off -fill white +opaque "rgb($3)" \
        -fill black -opaque "rgb($3)" -bordercolor black -border 1 -format '%@' info: 2>/dev/null \
        | sed -n -e 's/^[0-9]*x\([0-9]*\)+[0-9]*+\([0-9]*\)$/\2 \1/p' \
        | awk '{ print $1 - 1, $1 + $2 - 2 }'
}

# Whether box `big` is box `small` at twice its place and size, within two pixels.
twice_as_large() {  # "x y w h" "x y w h"
    local a b i
    read -r -a a <<<"$1"
    read -r -a b <<<"$2"
    [ "${#a[@]}" -eq 4 ] && [ "${#b[@]}" -eq 4 ] || return 1
    for i in 0 1 2 3; do
        local d=$((b[i] - 2 * a[i]))
        [ "${d#-}" -le 2 ] || return 1
    done
}

# Compares the face colours of `part` at both resolutions: each box at 192 dpi must be
# the one at 96 twice as large.
expect_same_structure() {  # part colours...
    local part=$1 colour small big
    shift
    for colour in "$@"; do
        small=$(colour_box "$ARTIFACTS/$part-96.png" "$colour")
        big=$(colour_box "$ARTIFACTS/$part-192.png" "$colour")
        [ -n "$small" ] || fail "$part: no $colour at 96 dpi"
        note "$part: $colour at 96 dpi: $small; at 192: $big"
        twice_as_large "$small" "$big" \
            || fail "$part: the $colour area at 192 dpi ($big) should be the 96-dpi one ($small) at twice the size"
    done
}

# The text row of a label: the rows inside its box "x y w h" (window pixels at 96 dpi,
# twice them at 192) that hold a pixel other than its face `colour`. About twice as tall
# at 192 dpi: between one and a half and two and a half times, since the glyphs' own
# shapes are the fonts' affair.
expect_text_grows() {  # part colour "x y w h"
    local small big x y w h
    read -r x y w h <<<"$3"
    small=$(text_rows "$ARTIFACTS/$1-96.png" "$3" "$2")
    big=$(text_rows "$ARTIFACTS/$1-192.png" "$((2 * x)) $((2 * y)) $((2 * w)) $((2 * h))" "$2")
    [ -n "$small" ] && [ -n "$big" ] || fail "$1: no text on the $2 label"
    local small_height=$((${small#* } - ${small% *} + 1)) big_height=$((${big#* } - ${big% *} + 1))
    note "$1: text rows on $2: $small_height at 96 dpi, $big_height at 192"
    [ $((2 * big_height)) -ge $((3 * small_height)) ] && [ $((2 * big_height)) -le $((5 * small_height)) ] \
        || fail "$1: the text on $2 should be about twice as tall at 192 dpi ($small_height, $big_height)"
}

# ---- One run of the program at a resolution ----------------------------------------------

run_at() {  # label (96 or 192)
    local label=$1 shot
    if [ "$label" = 96 ]; then
        UI_SCALE=1
    else
        UI_SCALE=2
        printf 'Xft.dpi: %s\n' "$label" | xrdb -merge || fail "xrdb could not set Xft.dpi"
    fi
    note "the program at $label dpi"
    # The toolbar shown at start at its place; the palette's place; Home starts a capture.
    write_settings 1="${TOOLBAR_AT% *}" 2="${TOOLBAR_AT#* }" 3="${PALETTE_AT% *}" 4="${PALETTE_AT#* }" 13=1 24=1
    start_inkveil
    PID=$INKVEIL_PID
    expect "toolbar_shown $PID" "$WAIT" "the toolbar should be shown at $label dpi, $(scaled_size 150 38) pixels"
    shot=$ARTIFACTS/desktop-$label.png
    screenshot_settled "$shot"
    crop_to "$shot" "$(toolbar_of "$PID")" toolbar "$ARTIFACTS/toolbar-$label.png"

    open_dialog
    local tab
    for tab in 1 2 3; do
        choose_tab "$tab"
        # The pointer off the dialog, so that no tooltip covers it.
        move_to 1500 900
        screenshot_settled "$ARTIFACTS/dialog-$label-tab$tab-screen.png"
        crop_to "$ARTIFACTS/dialog-$label-tab$tab-screen.png" "$(dialog_of "$PID")" dialog \
            "$ARTIFACTS/tab$tab-$label.png"
    done
    press_keys Escape
    expect dialog_closed "$WAIT" "Escape should close the dialog at $label dpi"

    move_to 960 540
    xdotool key Home
    expect "capturing $PID" "$WAIT" "Home should start a capture at $label dpi"
    xdotool key ctrl
    expect "[ -n \"\$(palette_of $PID)\" ]" "$WAIT" "Ctrl should open the palette at $label dpi, $(scaled_size 194 308) pixels"
    move_to 1500 900
    screenshot_settled "$ARTIFACTS/palette-$label-screen.png"
    crop_to "$ARTIFACTS/palette-$label-screen.png" "$(palette_of "$PID")" palette \
        "$ARTIFACTS/palette-$label.png"
    # The line tool (its button's centre 49, 217 in the palette at 96 dpi) closes the
    # palette; a line drawn with it depends only on where it starts and ends.
    local px py pw ph palette
    palette=$(palette_of "$PID")
    [ -n "$palette" ] || fail "the palette went before its line tool could be chosen"
    read -r px py pw ph <<<"$(window_geometry "$palette")"
    click_at $((px + 49 * UI_SCALE)) $((py + 217 * UI_SCALE))
    expect "[ -z \"\$(palette_of $PID)\" ]" "$WAIT" "the line tool should close the palette at $label dpi"
    drag 600 600 1000 640
    expect "[ \"\$(region_colours \"\$ARTIFACTS/line-$label.png\" 500x120+550+560 | wc -l)\" -gt 1 ] || { screenshot \"\$ARTIFACTS/line-$label.png\"; false; }" \
        "$WAIT" "the line tool should leave a line at $label dpi"
    screenshot_settled "$ARTIFACTS/line-$label.png"

    kill -TERM "$PID"
    exit_status_of "$PID" "$WAIT" >/dev/null
    expect "! is_running $PID" "$WAIT" "the program should end on SIGTERM at $label dpi"
}

run_at 96
run_at 192

# ---- The same structure at twice the size -----------------------------------------------

# The toolbar: the button faces (marker, buffers, whiteboard, settings).
expect_same_structure toolbar 192,255,192 230,254,255 224,224,224 255,255,216
# The palette: its title strips, the colour buttons' faces and the tools' grey; the text
# of its title (Label1, 250, 35, 2385 x 240 twips).
expect_same_structure palette 0,0,192 255,0,0 0,255,0 255,255,0
expect_text_grows palette 0,0,192 "18 3 157 14"
# The dialog's tabs: the title and link strips, the tabs not chosen, the window's edge;
# the text of the title (Label1(0), 30, 25, 3045 x 250 twips).
for tab in 1 2 3; do
    expect_same_structure "tab$tab" 84,105,254 196,193,185 67,46,46
    expect_text_grows "tab$tab" 84,105,254 "20 3 160 15"
done
# Each page's own parts: the opacity bars' tracks on the first two, the white of the
# wheel-order boxes on the third.
expect_same_structure tab1 236,234,230
expect_same_structure tab2 236,234,230

# ---- The canvas: one picture pixel per device pixel at both ---------------------------

different=$(differing_pixels "$ARTIFACTS/line-96.png" "$ARTIFACTS/line-192.png" 500x120+550+560)
expect_equal "$different" 0 "pixels of the line that differ between 96 and 192 dpi"
