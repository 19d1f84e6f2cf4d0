# A desktop without a notification area: the first start in an empty folder shows the
# toolbar (the only way in without a tray icon) and says on standard error that no tray
# was found; a tray host that comes up later gets the icon. Sourced by run.sh with
# lib.sh, on a desktop it starts without a tray host:
# world: no-tray

TOOLBAR_X=$(((1920 - 150) / 2))   # 885
TOOLBAR_Y=$(((1080 - 38) / 2))    # 521

tray_ready && fail "this desktop should have no tray host"

note "first start in an empty folder, no tray"
# Started by hand, to keep its standard error apart.
"$INKVEIL" >"$ARTIFACTS/inkveil.out" 2>"$ARTIFACTS/inkveil.err" &
pid=$!
track_process "$pid"
expect "toolbar_shown $pid" 20 "without a tray the toolbar should be shown at start"
expect_equal "$(window_geometry "$(toolbar_of "$pid")")" "$TOOLBAR_X $TOOLBAR_Y 150 38" \
    "toolbar geometry (x y width height)"
grep -qiE '\bno\b.*\btray\b' "$ARTIFACTS/inkveil.err" \
    || fail "standard error should say that no tray was found (it has: $(cat "$ARTIFACTS/inkveil.err"))"
grep -qiE '\bno\b.*\btray\b' "$ARTIFACTS/inkveil.out" \
    && fail "the word that no tray was found belongs on standard error, not standard output"
is_running "$pid" || fail "the program should keep running without a tray"

note "a tray host comes up later"
tray_start || fail "the tray host should start"
expect "[ \"\$(tray_icon_count)\" -eq 1 ]" 20 "a tray that comes up later should get the icon"
toolbar_shown "$pid" || fail "the toolbar should stay shown"

