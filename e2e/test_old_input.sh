# Presses from long ago count no more: a right click in another program followed, seconds
# later, by a plain click on the capture button opens a capture (no screenshot), and a
# hotkey pressed during a capture opens no new one after Escape. Sourced by run.sh with
# lib.sh.

CAPTURE_TIMEOUT=20

picture_count() { find "$PROGRAM_DIR/PicSave" -type f 2>/dev/null | wc -l; }

write_settings 13=1 24=1
xev -geometry 400x300+100+100 -name old-input-probe -event mouse >"$ARTIFACTS/xev.log" 2>&1 &
track_process $!
expect "[ -n \"\$(windows_named old-input-probe)\" ]" 10 "xev should start"

start_inkveil
pid=$INKVEIL_PID
expect "toolbar_shown $pid" 10 "the toolbar should be shown at start"
read -r tx ty _ _ <<<"$(window_geometry "$(toolbar_of "$pid")")"

note "a right click in another program, then a plain click on the capture button"
click_at 250 250 3
expect "grep -q ButtonRelease '$ARTIFACTS/xev.log'" 5 "the other program should get the right click"
sleep 3
click_at $((tx + 20)) $((ty + 27)) 1
expect "capturing $pid" "$CAPTURE_TIMEOUT" "a plain click on the capture button should open a capture"
sleep 1
expect_equal "$(picture_count)" 0 "pictures in PicSave after a plain click"
screenshot "$ARTIFACTS/capture-after-old-right-click.png"

note "Home pressed during the capture, then Escape"
xdotool key Home
sleep 0.5
xdotool key Escape
expect "! capturing $pid" "$CAPTURE_TIMEOUT" "one Escape should end the capture"
sleep 2
capturing "$pid" && fail "a Home pressed during the capture should open no new capture after it"
expect "toolbar_shown $pid" 10 "the toolbar should come back after the capture"
is_running "$pid" || fail "the program should still run"
