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

files=0 removed=0
for ((run = 1; run <= runs; run++)); do
    out=$work/out
    "$driver" "$kind" "$folder" "$run" >"$out" 2>"$work/err" &
    pid=$!
    # Saves begin once the driver says so; the kill comes 0-30 ms into them. The wait is
    # bounded by the clock, not by a count of pauses: on a loaded machine a pause can
    # fail at once.
    deadline=$((SECONDS + 120))
    until grep -q ready "$out" 2>/dev/null; do
        kill -0 "$pid" 2>/dev/null || break
        [ "$SECONDS" -lt "$deadline" ] || break
        sleep 0.005
    done
    grep -q ready "$out" || { echo "run $run: the driver did not start: $(cat "$work/err")" >&2; exit 1; }
    sleep "0.0$(printf '%02d' $((RANDOM % 30)))"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=
    if grep -q '^save_driver:' "$work/err"; then
        echo "run $run: $(cat "$work/err")" >&2
        exit 1
    fi
    if ! result=$("$driver" check "$folder" 2>"$work/err"); then
        echo "run $run: $(cat "$work/err")" >&2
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
