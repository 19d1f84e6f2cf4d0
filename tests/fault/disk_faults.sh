#!/usr/bin/env bash
# disk_faults.sh <save_driver>
#
# The program folder on a small file system of its own (a 4 MB tmpfs): full, then
# read-only. Each time a settings save and a picture save fail, each says so once with
# the file's full path and the reason, and nothing on disk changes; once space is freed
# or writing is allowed again, the next saves work. Needs the right to mount (root);
# without it the test is skipped (status 77) and the unit tests of the file layer stand.
set -u
driver=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/inkveil-disk.XXXXXX")
folder=$work/program
mkdir -p "$folder"
export XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=offscreen
mkdir -m 700 "$XDG_RUNTIME_DIR"
finish() {
    mountpoint -q "$folder" && umount "$folder"
    rm -rf "$work"
}
trap finish EXIT
if ! mount -t tmpfs -o size=4m tmpfs "$folder" 2>/dev/null; then
    echo "disk_faults: skipped: a tmpfs cannot be mounted here"
    exit 77
fi

# run_driver MODE WHAT: runs the driver; its settings line on standard error is counted.
run_driver() {
    "$driver" "$1" "$folder" >"$work/out" 2>"$work/err"
    local status=$?
    if [ "$status" != 0 ]; then
        echo "disk_faults: $2: the driver ended with exit status $status; its output: $(cat "$work/out");" \
            "its standard error: $(cat "$work/err")" >&2
        exit 1
    fi
    echo "$2: $(cat "$work/out")"
}
# expect_settings_report REASON: one line naming the settings file and the reason.
expect_settings_report() {
    local lines
    lines=$(grep -c "^inkveil: the settings could not be saved as $folder/Veilpen.ini: $1\$" "$work/err")
    if [ "$lines" != 1 ]; then
        echo "disk_faults: the failed settings save should be reported once: $(cat "$work/err")" >&2
        exit 1
    fi
}

run_driver saves-work "an empty file system"
# Full: what is left is filled to the last byte.
dd if=/dev/zero of="$folder/filler" bs=4k >/dev/null 2>&1
run_driver saves-fail "full"
expect_settings_report "No space left on device"
grep -q "No space left on device" "$work/out" || { echo "disk_faults: no reason in the message" >&2; exit 1; }
rm "$folder/filler"
run_driver saves-work "space freed"

mount -o remount,ro "$folder"
run_driver saves-fail "read-only"
expect_settings_report "Read-only file system"
grep -q "Read-only file system" "$work/out" || { echo "disk_faults: no reason in the message" >&2; exit 1; }
mount -o remount,rw "$folder"
run_driver saves-work "writable again"
echo "disk_faults: passed"
