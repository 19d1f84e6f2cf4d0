#!/usr/bin/env bash
# kill_during_saves.sh <save_driver> settings|pictures [RUNS]
#
# The fault loop of the saves: RUNS times (200 unless told) the driver starts saving, is
# killed with SIGKILL at a random instant of its saves, and every file is checked: the
# settings file is always one whole save and never older than the last; every picture
# under a real name is whole and what its name stands for, and none seen before is ever
# gone or changed; the next start removes every temporary a kill left. The random
# instants come from a seed that is printed, RANDOM_SEED=… repeats them.
set -u
driver=$1
kind=$2
runs=${3:-200}
seed=${RANDOM_SEED:-$$}
RANDOM=$seed
work=$(mktemp -d "${TMPDIR:-/tmp}/inkveil-kill-$kind.XXXXXX")
pid=
# A driver left running (a failed run) would go on saving for ever: it is ended first.
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
folder=$work/program
export XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=offscreen
mkdir -m 700 "$XDG_RUNTIME_DIR"
echo "kill_during_saves $kind: $runs runs, seed $seed"

# The clock of the waits: seconds since boot, which a change of the date does not move.
uptime_now() {
    read -r now _ </proc/uptime
    now=${now%.*}
}
# How a driver that has been waited for ended, from its status.
ending_of() {  # status
    if [ "$1" -gt 128 ]; then echo "killed by signal $(($1 - 128))"; else echo "exit status $1"; fi
}

files=0 removed=0
for ((run = 1; run <= runs; run++)); do
    # Each run's output goes to files of its own, made empty before the driver starts:
    # the redirections of a command started with & are made by the new process, which on
    # a loaded machine may run only after the wait below has looked, and a file shared
    # with the last run would still say "ready" from then.
    out=$work/out-$run
    err=$work/err-$run
    : >"$out"
    : >"$err"
    "$driver" "$kind" "$folder" "$run" >"$out" 2>"$err" &
    pid=$!
    # Saves begin once the driver says so; the kill comes 0-30 ms into them. The wait is
    # bounded by the clock, not by a count of pauses, so that a loaded machine that
    # starts the driver slowly is waited for.
    uptime_now
    deadline=$((now + 120))
    late=
    until grep -q ready "$out"; do
        kill -0 "$pid" 2>/dev/null || break
        uptime_now
        [ "$now" -lt "$deadline" ] || { late=1; break; }
        sleep 0.005
    done
    if ! grep -q ready "$out"; then
        kill -KILL "$pid" 2>/dev/null
        wait "$pid"
        status=$?
        pid=
        if [ -n "$late" ]; then how="no \"ready\" within 120 s, then $(ending_of "$status")"
        else how="it ended before \"ready\", $(ending_of "$status")"; fi
        echo "run $run: the driver did not start ($how); its standard error: $(cat "$err")" >&2
        exit 1
    fi
    sleep "0.0$(printf '%02d' $((RANDOM % 30)))"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    status=$?
    pid=
    # The driver saves until it is killed: any other ending is its own failure.
    if [ "$status" != $((128 + 9)) ] || grep -q '^save_driver:' "$err"; then
        echo "run $run: the driver failed while saving ($(ending_of "$status")); its standard error: $(cat "$err")" >&2
        exit 1
    fi
    rm -f "$out" "$err"
    err=$work/check-err
    result=$("$driver" check "$folder" 2>"$err")
    status=$?
    if [ "$status" != 0 ]; then
        echo "run $run: the check failed ($(ending_of "$status")); its standard error: $(cat "$err")" >&2
        exit 1
    fi
    read -r _ checked _ temporaries _ <<<"$result"
    files=$((files + checked))
    removed=$((removed + temporaries))
done
pictures=$(find "$folder/PicSave" -name '*.bmp' 2>/dev/null | wc -l)
echo "kill_during_saves $kind: $runs runs killed during saves, $files file checks ($pictures" \
    "pictures in the end), none lost, changed or partial; $removed temporaries left by the" \
    "kills, all removed by the next start"
