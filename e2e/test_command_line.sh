# The command line and the start-up messages: --help and --version, wrong arguments
# answered in one line with status 2 before anything else happens (even while another
# instance runs), --autostart on and off naming the program where it is installed, the
# note under a Wayland session and the message without any display. Sourced by run.sh with lib.sh.

: "${INKVEIL_BUILD_DIR:?the build folder (set by ctest)}"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$INKVEIL_BUILD_DIR/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $INKVEIL_BUILD_DIR/CMakeCache.txt"

# run_inkveil ARGS...: runs the program to its end; sets STATUS, OUT and ERR.
RUNS=0
run_inkveil() {
    RUNS=$((RUNS + 1))
    OUT=$ARTIFACTS/run-$RUNS.out
    ERR=$ARTIFACTS/run-$RUNS.err
    timeout 20 "$INKVEIL" "$@" >"$OUT" 2>"$ERR"
    STATUS=$?
}

# A first instance holds the single-instance lock, so that an argument that got as far
# as the check would be refused with a message box and wait for it.
start_inkveil
first=$INKVEIL_PID
expect "[ \"\$(tray_icon_count)\" -eq 1 ]" 10 "the tray icon should be embedded in the tray"

# ---- Options that answer and end ---------------------------------------------------------

# name | arguments | status | pattern the first line of standard output matches
while IFS='|' read -r name arguments status pattern; do
    note "$name"
    # shellcheck disable=SC2086
    run_inkveil $arguments
    expect_equal "$STATUS" "$status" "$name: exit status"
    grep -Eq "$pattern" <(head -n 1 "$OUT") || fail "$name: '$(head -n 1 "$OUT")' should match '$pattern'"
    expect_equal "$(cat "$ERR")" "" "$name: standard error"
done <<EOF
--help|--help|0|^Usage: inkveil
-h|-h|0|^Usage: inkveil
--version|--version|0|^Inkveil ${version//./\\.}\$
--lang before --version|--lang en --version|0|^Inkveil ${version//./\\.}\$
--lang=ja before --version|--lang=ja --version|0|^Inkveil ${version//./\\.}\$
--platform before --version|--platform x11 --version|0|^Inkveil ${version//./\\.}\$
EOF
grep -q -- '--autostart on|off' "$ARTIFACTS/run-1.out" || fail "--help should tell of --autostart on|off"
grep -q -- '--version' "$ARTIFACTS/run-1.out" || fail "--help should tell of --version"
for option in --capture --whiteboard '--buffer N' --screenshot --toolbar --quit '--home DIR' \
    '--lang ja|en' '--platform x11|wayland'; do
    grep -q -- "  $option " "$ARTIFACTS/run-1.out" || fail "--help should tell of $option"
done
grep -q 'hotkeys are off until chosen' "$ARTIFACTS/run-1.out" \
    || fail "--help should say that the hotkeys are off until chosen"

# ---- Wrong arguments: one line on standard error, status 2 -------------------------------

# name | arguments | what the line names
while IFS='|' read -r name arguments named; do
    note "$name"
    # shellcheck disable=SC2086
    run_inkveil $arguments
    expect_equal "$STATUS" 2 "$name: exit status"
    expect_equal "$(wc -l <"$ERR")" 1 "$name: lines on standard error ($(cat "$ERR"))"
    grep -qF -- "$named" "$ERR" || fail "$name: the error '$(cat "$ERR")' should name '$named'"
    expect_equal "$(cat "$OUT")" "" "$name: standard output"
done <<'EOF'
an unknown option|--frobnicate|--frobnicate
an unknown short option|-x|-x
one of the toolkit's own options|-display :0|-display
an argument that is no option|picture.bmp|picture.bmp
--autostart without a value|--autostart|--autostart
--autostart with a wrong value|--autostart maybe|--autostart
--home without a folder|--home|--home
--lang without a language|--lang|--lang
--lang with a language it has no catalogue for|--lang de|--lang
--lang with a locale name|--lang=ja_JP|--lang
--platform without a session|--platform|--platform
--platform with a session it has no backend for|--platform=mir|--platform
--buffer with a wrong number|--buffer 0|--buffer
a command with --autostart|--capture --autostart on|--autostart
a good option after a wrong one|--frobnicate --version|--frobnicate
EOF
expect_equal "$(tray_icon_count)" 1 "tray icons after the wrong arguments"
[ -z "$(xdotool search --all --onlyvisible --name '^Inkveil$' 2>/dev/null)" ] \
    || fail "a wrong argument should never show the second instance's message box"

# ---- --autostart on | off -------------------------------------------------------------

note "--autostart on and off"
export XDG_CONFIG_HOME=$SCRATCH/config
entry=$XDG_CONFIG_HOME/autostart/inkveil.desktop
run_inkveil --autostart on
expect_equal "$STATUS" 0 "--autostart on: exit status"
[ -f "$entry" ] || fail "--autostart on should write $entry"
desktop-file-validate "$entry" >"$ARTIFACTS/autostart-validate.log" 2>&1 \
    || fail "the autostart entry is not valid: $(cat "$ARTIFACTS/autostart-validate.log")"
expect_equal "$(sed -n 's/^Exec=//p' "$entry")" "\"$INKVEIL\"" "the autostart entry's command"
expect_equal "$(sed -n 's/^TryExec=//p' "$entry")" "$INKVEIL" \
    "the autostart entry's TryExec, so that a login skips it once the program is gone"
# The entry names the program as it is installed, wherever that is; a path with a space
# and a dollar sign stays one argument.
installed_dir="$SCRATCH/an install \$HOME"
mkdir -p "$installed_dir"
cp "$INKVEIL" "$installed_dir/inkveil"
INKVEIL="$installed_dir/inkveil" run_inkveil --autostart on
expect_equal "$STATUS" 0 "--autostart on again: exit status"
expect_equal "$(sed -n 's/^Exec=//p' "$entry")" "\"$SCRATCH/an install \\\\\$HOME/inkveil\"" \
    "the autostart entry's command for a program in a folder with a space and a dollar sign"
desktop-file-validate "$entry" >"$ARTIFACTS/autostart-validate.log" 2>&1 \
    || fail "the autostart entry is not valid: $(cat "$ARTIFACTS/autostart-validate.log")"
[ -z "$(find "$SCRATCH" -path "$SCRATCH/program" -prune -o -name 'Veilpen.ini' -print)" ] \
    || fail "--autostart should write no settings file"
run_inkveil --autostart off
expect_equal "$STATUS" 0 "--autostart off: exit status"
[ ! -e "$entry" ] || fail "--autostart off should remove $entry"
run_inkveil --autostart=off
expect_equal "$STATUS" 0 "--autostart=off without an entry: exit status"
unset XDG_CONFIG_HOME

# ---- No display; a Wayland session ---------------------------------------------------------

kill -TERM "$first"
exit_status_of "$first" 10
expect_equal "$?" 0 "exit status of the first instance after SIGTERM"

# name | session type
while IFS='|' read -r name session; do
    note "without a display, $name"
    RUNS=$((RUNS + 1))
    env -u DISPLAY XDG_SESSION_TYPE="$session" timeout 20 "$INKVEIL" \
        >"$ARTIFACTS/run-$RUNS.out" 2>"$ARTIFACTS/run-$RUNS.err"
    expect_equal "$?" 1 "$name: exit status without a display"
    err=$ARTIFACTS/run-$RUNS.err
    expect_equal "$(wc -l <"$err")" 1 "$name: lines on standard error ($(cat "$err"))"
    grep -q 'X11' "$err" && grep -q 'DISPLAY' "$err" \
        || fail "$name: '$(cat "$err")' should say that an X11 display is needed"
done <<'EOF'
in an X11 session|x11
in a Wayland session|wayland
EOF

note "a Wayland session with an X11 display"
XDG_SESSION_TYPE=wayland start_inkveil
wayland=$INKVEIL_PID
expect "[ \"\$(tray_icon_count)\" -eq 1 ]" 10 "under Wayland the program should start and show its tray icon"
log=$ARTIFACTS/inkveil-$INKVEIL_STARTS.log
expect_equal "$(grep -c 'Wayland' "$log")" 1 "notes about Wayland on standard error"
grep 'Wayland' "$log" | grep -q 'X11' || fail "the note should say that only X11 programs are seen: $(cat "$log")"
kill -TERM "$wayland"
exit_status_of "$wayland" 10
expect_equal "$?" 0 "exit status under Wayland after SIGTERM"
expect_equal "$(grep -c 'Wayland' "$log")" 1 "notes about Wayland on standard error by the end"
