# The keyboard during a capture, with another program's window behind the canvas (xev,
# which logs every key it gets): the left Alt the capture's start synthesises never
# reaches that program; Ctrl opens and closes the palette again and again, the keyboard
# coming back to the canvas each time; and once the palette has closed, Page Down and
# Escape stay with the capture, and Escape still ends it. Sourced by run.sh with lib.sh.

CAPTURE_TIMEOUT=20
XEV_LOG=$ARTIFACTS/xev.log

write_settings 13=1   # Home starts a capture
xev -geometry 640x360+300+200 -name focus-probe -event keyboard >"$XEV_LOG" 2>&1 &
track_process $!
expect "[ -n \"\$(windows_named focus-probe)\" ]" 10 "xev should start"
probe=$(windows_named focus-probe | head -n 1)

start_inkveil
pid=$INKVEIL_PID
expect "[ \"\$(tray_icon_count)\" -eq 1 ]" 20 "the tray icon should be embedded in the tray"

# xev gets the keyboard, with the pointer over its window (and away from the corner that
# opens the palette).
focus_probe() {
    move_to 600 400
    xdotool windowactivate --sync "$probe" 2>/dev/null
    expect "focus_is_in $probe" 10 "xev should have the keyboard"
}

# A key sent to xev once it has the keyboard again, waited for in its log: whatever xev
# got before is in the log then.
sync_probe() {
    local mark
    focus_probe
    mark=$(wc -l <"$XEV_LOG")
    xdotool key x
    expect "xev_keys '$XEV_LOG' KeyPress $mark | grep -qx x" 10 "xev should log the key sent to it"
}

# Home in xev's window starts a capture that takes the keyboard; prints the log's line
# count from before the key, the mark to read xev's keys from.
start_capture_from_probe() {
    local mark
    focus_probe
    mark=$(wc -l <"$XEV_LOG")
    xdotool key Home
    expect "capturing $pid" "$CAPTURE_TIMEOUT" "Home should start a capture"
    expect "focus_is_in \$(canvas_of $pid)" 10 "the canvas should have the keyboard"
    echo "$mark"
}

end_capture_with_escape() {
    xdotool key Escape
    expect "! capturing $pid" "$CAPTURE_TIMEOUT" "Escape should end the capture"
}

# The keys xev got from the mark on, on one line.
probe_key_presses() { xev_keys "$XEV_LOG" KeyPress "$1" | paste -s -d ' '; }

# ---- The synthesised Alt at the capture's start ------------------------------------------

note "a capture started in xev's window: the synthesised Alt does not reach xev"
mark=$(start_capture_from_probe) || exit 1
end_capture_with_escape
sync_probe
# The Home that started the capture reached xev before the capture; nothing after it did.
expect_equal "$(probe_key_presses "$mark")" "Home x" "the keys xev got from the capture's start on"
expect_equal "$(xev_keys "$XEV_LOG" KeyRelease "$mark" | grep -c '^Alt')" 0 \
    "releases of Alt that xev got from the capture's start on"

# ---- Ctrl opens and closes the palette, again and again -------------------------------------

note "Ctrl four times: the palette opens, closes, opens and closes"
mark=$(start_capture_from_probe) || exit 1
canvas=$(canvas_of "$pid")
press=0
for state in open closed open closed; do
    press=$((press + 1))
    xdotool key ctrl
    if [ "$state" = open ]; then
        expect "[ -n \"\$(palette_of $pid)\" ]" 10 "Ctrl press $press should open the palette"
        expect "focus_is_in \$(palette_of $pid)" 10 "the palette should have the keyboard after Ctrl press $press"
    else
        expect "[ -z \"\$(palette_of $pid)\" ]" 10 "Ctrl press $press should close the palette"
        expect "focus_is_in $canvas" 10 "the canvas should have the keyboard back after Ctrl press $press"
    fi
    capturing "$pid" || fail "the capture should go on after Ctrl press $press"
done

note "after the palette: Page Down and Escape stay with the capture"
xdotool key Next
capturing "$pid" || fail "Page Down should not end the capture"
end_capture_with_escape
sync_probe
expect_equal "$(probe_key_presses "$mark")" "Home x" "the keys xev got from the capture's start on"
is_running "$pid" || fail "the program should still run"
