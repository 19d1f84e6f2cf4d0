# Many starts at the same instant, 20 rounds of 20: exactly one stays resident, with one
# tray icon; every other shows the message that the program cannot run twice and, once
# it is dismissed, ends with status 0. Sourced by run.sh with lib.sh.

STARTS=20
ROUNDS=20

# The message box of a refused start: its window titled Inkveil.
message_box_of() {  # pid
    xdotool search --all --onlyvisible --pid "$1" --name '^Inkveil$' 2>/dev/null | head -n 1
}

for ((round = 1; round <= ROUNDS; round++)); do
    note "round $round: $STARTS starts at once"
    gate=$SCRATCH/gate-$round
    pids=()
    for ((i = 1; i <= STARTS; i++)); do
        # Each waits at the gate, so that all of them start together once it opens.
        (while [ ! -e "$gate" ]; do sleep 0.002; done; exec "$INKVEIL") \
            >"$ARTIFACTS/round-$round-$i.log" 2>&1 &
        pids+=($!)
        track_process "$!"
    done
    sleep 0.3
    touch "$gate"

    # Every refused start shows its box; the one that stays shows its tray icon.
    boxes=()
    resident=
    deadline=$((SECONDS + 60))
    while [ "$SECONDS" -lt "$deadline" ]; do
        boxes=()
        for pid in "${pids[@]}"; do
            box=$(message_box_of "$pid")
            [ -n "$box" ] && boxes+=("$pid:$box")
        done
        [ "${#boxes[@]}" -eq $((STARTS - 1)) ] && [ "$(tray_icon_count)" -eq 1 ] && break
        sleep 0.2
    done
    expect_equal "${#boxes[@]}" $((STARTS - 1)) "round $round: refused starts showing their message"
    expect "[ \"\$(tray_icon_count)\" -eq 1 ]" 10 "round $round: one tray icon"

    # Each box is dismissed as a user does it: activated, then Return.
    for entry in "${boxes[@]}"; do
        pid=${entry%%:*}
        for attempt in 1 2 3 4 5; do
            box=$(message_box_of "$pid")
            [ -n "$box" ] || break
            xdotool windowactivate --sync "$box" 2>/dev/null
            sleep 0.1
            press_keys Return
            wait_for "! is_running $pid" 2 && break
        done
        exit_status_of "$pid" 10
        expect_equal "$?" 0 "round $round: exit status of a refused start after its message"
    done
    for pid in "${pids[@]}"; do
        is_running "$pid" && resident="$resident $pid"
    done
    expect_equal "$(echo $resident | wc -w)" 1 "round $round: instances still running"
    kill -TERM $resident
    exit_status_of $resident 10
    expect_equal "$?" 0 "round $round: exit status of the resident instance after SIGTERM"
    expect "[ \"\$(tray_icon_count)\" -eq 0 ]" 5 "round $round: the tray icon should go at the end"
done
note "$ROUNDS rounds of $STARTS starts at once: one instance stayed each time"
