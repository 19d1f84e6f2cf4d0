# What lies at the settings file's name never holds the program up: with a FIFO (or a
# folder) at Veilpen.ini the program starts at once, says on standard error why it could
# not read the settings, shows its tray icon and holds the single-instance lock, so that
# a second start shows the message that the program cannot run twice and ends once it is
# dismissed; SIGTERM ends the first, and the FIFO or folder is left as it was. Sourced by
# run.sh with lib.sh.

settings=$(settings_file)

# name | how the name is taken | the reason standard error gives
while IFS='|' read -r name make reason; do
    note "$name at Veilpen.ini"
    rm -rf "$settings"
    eval "$make" || fail "$name: could not be made"
    start_inkveil
    first=$INKVEIL_PID
    log=$ARTIFACTS/inkveil-$INKVEIL_STARTS.log
    expect "[ \"\$(tray_icon_count)\" -eq 1 ]" 20 "$name: the program should start and show its tray icon"
    expect "grep -qF -- '$settings ($reason)' '$log'" 5 \
        "$name: standard error should say why the settings were not read"
    screenshot "$ARTIFACTS/${make%% *}-started.png"

    # The lock is held: a second start is refused with its message and ends after it.
    start_inkveil
    second=$INKVEIL_PID
    expect "[ -n \"\$(refused_start_box $second)\" ]" 20 "$name: a second start should show its message"
    screenshot "$ARTIFACTS/${make%% *}-second-start.png"
    dismiss_refused_start "$second"
    expect_equal "$?" 0 "$name: exit status of the refused second start"
    is_running "$first" || fail "$name: the first instance should still run"

    kill -TERM "$first"
    exit_status_of "$first" 10
    expect_equal "$?" 0 "$name: exit status of the first instance after SIGTERM"
    case $make in
    mkfifo*) [ -p "$settings" ] || fail "$name: the FIFO should be left as it was" ;;
    mkdir*) [ -d "$settings" ] || fail "$name: the folder should be left as it was" ;;
    esac
    expect_equal "$(ls -A "$PROGRAM_DIR" | grep -c '^Veilpen')" 1 "$name: files named like the settings"
    note "$name: standard error said: $(cat "$log")"
done <<EOF
a FIFO|mkfifo "$settings"|not a regular file
a folder|mkdir "$settings"|Is a directory
EOF
rm -rf "$settings"
