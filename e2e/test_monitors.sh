# A desk of two monitors: one 2560 x 800 screen split into two 1280 x 800 monitors by the
# X server's monitor list. A capture covers exactly the monitor under the pointer and
# the other one stays live; the palette opens at that monitor's corner and centre; the
# toolbar opens centred on the primary monitor. The split changes while the program
# runs: the next capture takes the new layout, and a toolbar left on a monitor that went
# away moves to the primary one. Sourced by run.sh with lib.sh.
# world: 2560x800

# A viewable window of the program with exactly this geometry ("x y width height").
window_at() {  # pid geometry
    local window
    for window in $(viewable_windows_of_pid "$1"); do
        [ "$(window_geometry "$window")" = "$2" ] && echo "$window"
    done | head -n 1
}
shows_window_at() { [ -n "$(window_at "$1" "$2")" ]; }  # pid geometry

# The monitors as `xrandr --setmonitor` makes them: "name WxH+X+Y" each, the first one
# primary and on the screen's output, the others on none. Earlier ones are removed.
split_screen() {  # "name WxH+X+Y" ...
    local name
    for name in $(xrandr --listmonitors | sed -n -e 's/^ *[0-9]*: [+*]*\([^ ]*\) .*$/\1/p'); do
        [ "$name" = screen ] || xrandr --delmonitor "$name" >/dev/null
    done
    local first=1 monitor size
    for monitor in "$@"; do
        read -r name size <<<"$monitor"
        # Physical sizes at 96 dpi, so that nothing reads another resolution from them.
        local w=${size%%x*} rest=${size#*x}
        local h=${rest%%+*} place=${rest#*+}
        local geometry="$w/$((w * 254 / 960))x$h/$((h * 254 / 960))+$place"
        if [ "$first" = 1 ]; then
            xrandr --setmonitor "*$name" "$geometry" screen >/dev/null || fail "xrandr --setmonitor $name"
            first=0
        else
            xrandr --setmonitor "$name" "$geometry" none >/dev/null || fail "xrandr --setmonitor $name"
        fi
    done
}

# A capture started with the pointer at (x, y) covers exactly `geometry`.
capture_at() {  # pid x y geometry what
    move_to "$2" "$3"
    sleep 0.2
    xdotool key Home
    expect "shows_window_at $1 '$4'" 20 "a capture with the pointer at $2, $3 should cover $4 ($5)"
}

# The toolbar is back when the capture has ended all the way.
end_capture() {  # pid geometry
    xdotool key Escape
    expect "! shows_window_at $1 '$2'" 20 "Escape should end the capture"
    expect "toolbar_shown $1" 20 "the toolbar should be back after the capture"
}

split_screen "L 1280x800+0+0" "R 1280x800+1280+0"
expect "[ \"\$(xrandr --listmonitors | head -n 1)\" = 'Monitors: 2' ]" 5 "the screen should be split in two"

# Shown at start, Home starts a capture.
write_settings 13=1 24=1
start_inkveil
pid=$INKVEIL_PID
expect "shows_window_at $pid '565 381 150 38'" 20 "the toolbar should open centred on the primary monitor L"

# ---- A capture on the right monitor ----------------------------------------------------

xsetroot -solid '#204060'
capture_at "$pid" 1900 400 "1280 0 1280 800" "on R"
# The left monitor stays live: what changes there shows; the canvas keeps R's picture.
xsetroot -solid '#a03010'
expect_pixels "$ARTIFACTS/capture-on-r.png" 10 \
    "100 100 160,48,16 the left monitor, changed after the capture began" \
    "1100 700 160,48,16 the left monitor near the seam" \
    "1300 700 32,64,96 the canvas's first column past the seam" \
    "2500 700 32,64,96 the canvas, frozen when the capture began"

# The hot corner is R's corner; the palette opens centred on R.
move_to 1280 0
expect "shows_window_at $pid '1823 154 194 308'" 10 "the palette should open centred on R from R's corner"
screenshot "$ARTIFACTS/palette-on-r.png"
# Escape on the palette ends the capture.
end_capture "$pid" "1280 0 1280 800"

# ---- A capture on the left monitor -------------------------------------------------------

capture_at "$pid" 300 400 "0 0 1280 800" "on L"
xsetroot -solid '#10a030'
expect_pixels "$ARTIFACTS/capture-on-l.png" 10 \
    "2500 700 16,160,48 the right monitor, changed after the capture began" \
    "100 700 160,48,16 the canvas, frozen when the capture began"
end_capture "$pid" "0 0 1280 800"

# ---- The split changes while the program runs --------------------------------------------

note "the split becomes 1920 + 640"
split_screen "L 1920x800+0+0" "R 640x800+1920+0"
capture_at "$pid" 2200 400 "1920 0 640 800" "on the narrower R"
move_to 1920 0
# At the place it was left on the wider R, in the monitor's coordinates: it still meets
# the monitor, so it opens there, its right part past the edge, as on a smaller screen.
expect "shows_window_at $pid '2463 154 194 308'" 10 "the palette should open at its place on the narrower R"
end_capture "$pid" "1920 0 640 800"
capture_at "$pid" 1800 400 "0 0 1920 800" "on the wider L"
end_capture "$pid" "0 0 1920 800"

# The toolbar dragged onto R (the window manager's Alt+drag), and R unplugged.
toolbar=$(toolbar_of "$pid")
read -r toolbar_x toolbar_y _ _ <<<"$(window_geometry "$toolbar")"
move_to $((toolbar_x + 60)) $((toolbar_y + 20))
sleep 0.2
xdotool keydown alt mousedown 1
sleep 0.2
move_to 1500 300
sleep 0.2
move_to $((toolbar_x + 60 + 1400)) 120
xdotool mouseup 1 keyup alt
expect "[ \"\$(window_geometry $toolbar | cut -d ' ' -f 1)\" -ge 1920 ]" 5 "the toolbar should be on R after the drag"
split_screen "L 1920x800+0+0"
expect "shows_window_at $pid '885 381 150 38'" 10 \
    "the toolbar left on R should move to the centre of L when R goes away"
screenshot "$ARTIFACTS/toolbar-after-unplug.png"
capture_at "$pid" 2200 400 "0 0 1920 800" "the pointer beside L after R went away"
end_capture "$pid" "0 0 1920 800"
