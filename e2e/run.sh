#!/usr/bin/env bash
# run.sh <inkveil-binary> <test-script>
#
# Runs one end-to-end test against the real program: a private X server on a free
# display with a window manager and (unless the script asks for none) a tray host, a
# fresh program folder holding a copy of the binary, and the test script sourced with
# e2e/lib.sh. Whatever happens, only the processes started here are ended and the
# temporary folder is removed; the exit status is the test's.
#
# The test sees DISPLAY, INKVEIL (the copied binary), PROGRAM_DIR (its folder) and
# ARTIFACTS (screenshots and logs, kept beside the build: <build>/e2e-artifacts/<test>).
set -u

if [ $# -ne 2 ]; then
    echo "usage: $0 <inkveil-binary> <test-script>" >&2
    exit 2
fi
binary=$(realpath "$1")
script=$(realpath "$2")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
name=$(basename "$script" .sh)

for tool in Xvfb xdpyinfo xprop xwininfo xdotool openbox trayer import convert; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$name: $tool is missing (make deps installs it)" >&2
        exit 1
    fi
done

# shellcheck source=lib.sh
source "$here/lib.sh"

scratch_prepare e2e || exit 1
program_prepare "$binary" "${E2E_ARTIFACTS:-$(dirname "$binary")/e2e-artifacts}/$name" || exit 1
export LANG=${LANG:-C.UTF-8}

# A test of a desktop without a tray host says so on a line of its own: "# world: no-tray".
tray=with-tray
grep -qx '# world: no-tray' "$script" && tray=no-tray
# A test of another screen size says so too: "# world: 2560x800".
size=$(sed -n -e 's/^# world: \([0-9]*x[0-9]*\)$/\1/p' "$script" | head -n 1)
world_start "${size:-1920x1080}" "$tray" || exit 1
note "$name on display $DISPLAY, program in $PROGRAM_DIR, artifacts in $ARTIFACTS"

(
    set -u
    # shellcheck source=/dev/null
    source "$script"
)
status=$?
if [ "$status" -eq 0 ]; then
    note "$name: passed"
else
    note "$name: FAILED (status $status)"
fi
exit "$status"
