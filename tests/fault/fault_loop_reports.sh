#!/usr/bin/env bash
# fault_loop_reports.sh <kill_during_saves.sh>
#
# When the fault loop fails, what it prints is all there is to go on in a CI log: the
# failing driver's exit status and its standard error must both be in it. A stand-in
# driver fails in each way the real one can, and the loop's report is checked.
set -u
loop=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/inkveil-loop-reports.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The stand-in: FAKE_SAVES says how its saves go, FAKE_CHECK how its check goes.
driver=$work/driver
cat >"$driver" <<'DRIVER'
#!/usr/bin/env bash
if [ "$1" = check ]; then
    case $FAKE_CHECK in
        passes) echo "checked 1 files 0 temporaries" ;;
        fails) echo "save_driver: line 3 of the settings file mixes saves" >&2; exit 3 ;;
    esac
    exit 0
fi
echo ready
case $FAKE_SAVES in
    last) exec sleep 100 ;;
    fail) echo "save_driver: a save failed: 1_1.bmp" >&2; exit 4 ;;
    crash) echo "the disk went away" >&2; kill -SEGV $$ ;;
esac
DRIVER
chmod +x "$driver"

status=0
# name | FAKE_SAVES | FAKE_CHECK | what the report must hold (grep -F), separated by ;
while IFS='|' read -r name saves check expected; do
    FAKE_SAVES=$saves FAKE_CHECK=$check "$loop" "$driver" settings 2 >"$work/out" 2>"$work/err"
    loop_status=$?
    if [ "$loop_status" = 0 ]; then
        echo "FAIL: $name: the loop passed; its output: $(cat "$work/out")" >&2
        status=1
        continue
    fi
    IFS=';' read -r -a parts <<<"$expected"
    for part in "${parts[@]}"; do
        if ! grep -qF "$part" "$work/err"; then
            echo "FAIL: $name: the report should hold '$part': $(cat "$work/err")" >&2
            status=1
        fi
    done
done <<'ROWS'
a check that fails|last|fails|exit status 3;line 3 of the settings file mixes saves
a driver that fails while saving|fail|passes|exit status 4;a save failed: 1_1.bmp
a driver that crashes while saving|crash|passes|killed by signal 11;the disk went away
ROWS
exit $status
