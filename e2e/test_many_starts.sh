# Many starts at the same instant, 20 rounds of 20: exactly one stays resident, with one
# tray icon; every other shows the message that the program cannot run twice and, once
# it is dismissed (all boxes of a round at once), ends with status 0. Then the same with
# the lock file in the way (a folder or a link at its path, no folder where one can be
# made): two starts at the same instant still leave one instance, which says on standard
# error what was in the way, and nothing is made through a link. Sourced by run.sh with
# lib.sh.

STARTS=20
ROUNDS=20

# dismiss_box PID BOX: presses Return in the message box BOX of the refused start PID
# until that start has ended (for at most 20 s). The key goes to the box's window itself,
# not to whichever window has the focus, so that boxes dismissed at the same time never
# take each other's keys; a key sent before the box can take it is sent again.
dismiss_box() {
    local attempt check
    for ((attempt = 0; attempt < 80; attempt++)); do
        is_running "$1" || return 0
        xdotool key --window "$2" Return 2>/dev/null
        for ((check = 0; check < 5; check++)); do
            sleep 0.05
            is_running "$1" || return 0
        done
    done
}

# starts_at_once LABEL COUNT [VAR=value...]: COUNT starts at the same instant, with the
# variables set; all but one show their message and end with status 0 once it is
# dismissed, and one stays, with one tray icon. Sets RESIDENT and RESIDENT_LOG.
starts_at_once() {
    local label=$1 starts=$2
    shift 2
    local gate=$SCRATCH/gate-$label pids=() logs=() i pid entry
    for ((i = 1; i <= starts; i++)); do
        logs+=("$ARTIFACTS/$label-$i.log")
        # Each waits at the gate, so that all of them start together once it opens.
        (: >"$gate.waiting-$i"
         while [ ! -e "$gate" ]; do sleep 0.002; done
         exec env "$@" "$INKVEIL") >"$ARTIFACTS/$label-$i.log" 2>&1 &
        pids+=($!)
        track_process "$!"
    done
    wait_for "[ \$(ls \"$gate\".waiting-* 2>/dev/null | wc -l) -eq $starts ]" 10
    touch "$gate"

    # Every refused start shows its box; the one that stays shows its tray icon. The
    # boxes are found with one search of the screen's windows, then each is matched to
    # its start: a search per start walks every window again and makes a poll of twenty
    # starts last seconds.
    local boxes=() deadline=$((SECONDS + 60)) windows window
    local -A started=()
    for pid in "${pids[@]}"; do started[$pid]=1; done
    while [ "$SECONDS" -lt "$deadline" ]; do
        boxes=()
        windows=$(xdotool search --all --onlyvisible --name '^Inkveil$' 2>/dev/null)
        # Matched to their starts only once there are enough of them.
        if [ "$(wc -w <<<"$windows")" -ge $((starts - 1)) ]; then
            for window in $windows; do
                pid=$(xdotool getwindowpid "$window" 2>/dev/null)
                [ -n "$pid" ] && [ -n "${started[$pid]:-}" ] && boxes+=("$pid:$window")
            done
            [ "${#boxes[@]}" -eq $((starts - 1)) ] && [ "$(tray_icon_count)" -eq 1 ] && break
        fi
        sleep 0.1
    done
    expect_equal "${#boxes[@]}" $((starts - 1)) "$label: refused starts showing their message"
    # The poll above ended on one tray icon unless it ran out of time; a count of the
    # tray's icons walks every window, so it is not taken again for nothing.
    [ "$SECONDS" -lt "$deadline" ] || expect "[ \"\$(tray_icon_count)\" -eq 1 ]" 10 "$label: one tray icon"

    # The boxes are dismissed all at once, each with Return sent to its own window, so
    # that a round takes as long as the slowest box rather than the sum of them.
    local dismissers=()
    for entry in "${boxes[@]}"; do
        dismiss_box "${entry%%:*}" "${entry#*:}" &
        dismissers+=($!)
    done
    wait "${dismissers[@]}"
    # xdotool presses a key through XTEST when the box it is given has the focus, and a
    # box gone between the press and the release leaves the release unsent: a Return
    # held down that would repeat into the next round's boxes. It is let go here.
    xdotool keyup Return 2>/dev/null
    for entry in "${boxes[@]}"; do
        exit_status_of "${entry%%:*}" 10
        expect_equal "$?" 0 "$label: exit status of a refused start after its message"
    done
    RESIDENT=
    RESIDENT_LOG=
    for ((i = 0; i < starts; i++)); do
        if is_running "${pids[$i]}"; then
            RESIDENT="$RESIDENT ${pids[$i]}"
            RESIDENT_LOG=${logs[$i]}
        fi
    done
    expect_equal "$(echo $RESIDENT | wc -w)" 1 "$label: instances still running"
}

# Ends the resident instance as the desktop does; its icon goes with it.
end_resident() {  # label
    kill -TERM $RESIDENT
    exit_status_of $RESIDENT 10
    expect_equal "$?" 0 "$1: exit status of the resident instance after SIGTERM"
    expect "[ \"\$(tray_icon_count)\" -eq 0 ]" 5 "$1: the tray icon should go at the end"
}

for ((round = 1; round <= ROUNDS; round++)); do
    note "round $round: $STARTS starts at once"
    starts_at_once "round-$round" "$STARTS"
    end_resident "round $round"
done
note "$ROUNDS rounds of $STARTS starts at once: one instance stayed each time"

# ---- The lock file in the way ----------------------------------------------------------

# Where this program's lock file lies: seen while one instance runs, gone after it.
start_inkveil
expect "[ \"\$(tray_icon_count)\" -eq 1 ]" 10 "a single start should put its icon in the tray"
lock=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name 'inkveil-*.lock' | head -n 1)
[ -n "$lock" ] || fail "the lock file should be in the runtime folder $XDG_RUNTIME_DIR"
kill -TERM "$INKVEIL_PID"
exit_status_of "$INKVEIL_PID" 10
expect "[ \"\$(tray_icon_count)\" -eq 0 ]" 5 "the tray icon should go at the end"
[ ! -e "$lock" ] || fail "the lock file should go with a clean exit"

# A file where folders should be: neither the runtime folder nor the cache can hold a
# lock, whoever runs the test (a read-only folder would not stop root).
plain=$SCRATCH/plain-file
echo 'not a folder' >"$plain"
target=$SCRATCH/link-target
# True when nothing is at the path, or an empty folder.
nothing_made_at() {  # path
    [ ! -e "$1" ] || { [ -d "$1" ] && [ -z "$(ls -A "$1")" ]; }
}

# name | what is put in the way | the starts' variables | the path the warning names
while IFS='|' read -r name block variables named; do
    note "two starts at once, $name"
    rm -rf "$lock" "$target"
    eval "$block"
    # shellcheck disable=SC2086
    starts_at_once "$(tr ' ' '-' <<<"$name")" 2 $variables
    grep -qF "$named" "$RESIDENT_LOG" \
        || fail "$name: the instance should say on standard error what is in the way at $named: $(cat "$RESIDENT_LOG")"
    nothing_made_at "$target" || fail "$name: something was made through the link, at $target"
    end_resident "$name"
done <<EOF
a folder at the lock path|mkdir "\$lock"||$lock
a link at the lock path|ln -s "\$target" "\$lock"||$lock
a link to a folder at the lock path|mkdir "\$target" && ln -s "\$target" "\$lock"||$lock
no folder for the lock|:|XDG_RUNTIME_DIR=$plain XDG_CACHE_HOME=$plain/cache|$plain/cache/inkveil
EOF
rm -rf "$lock" "$target"
note "with the lock file in the way, two starts at once still left one instance"
