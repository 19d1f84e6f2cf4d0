# The Debian package as a user meets it: built with CPack from this build, its
# dependencies named, unpacked into a scratch root and started from there by a user who
# is not root. The settings file lands in ~/.config/inkveil and a saved screenshot in
# ~/Pictures/Inkveil/PicSave, nothing in ~/.local/share; a second start is refused; the lock lives in
# the user's runtime folder (or cache without one), is taken over after a crash and is
# gone after a clean exit. Sourced by run.sh with lib.sh.

: "${INKVEIL_BUILD_DIR:?the build folder (set by ctest)}"

SCREEN_WIDTH=1920
SCREEN_HEIGHT=1080

for tool in cpack dpkg-deb dpkg-shlibdeps setpriv; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (make test installs it)"
done

# ---- The package ---------------------------------------------------------------------------

note "the package, built from this build"
cpack -G DEB --config "$INKVEIL_BUILD_DIR/CPackConfig.cmake" -B "$SCRATCH/package" \
    >"$ARTIFACTS/cpack.log" 2>&1 || fail "cpack failed: $(tail -n 20 "$ARTIFACTS/cpack.log")"
deb=$(ls "$SCRATCH"/package/inkveil_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "cpack made no package: $(tail -n 20 "$ARTIFACTS/cpack.log")"
depends=$(dpkg-deb -f "$deb" Depends)
note "Depends: $depends"
for package in libqt6core6 libqt6gui6 libqt6widgets6 libcups2 qt6-qpa-plugins \
    libx11-6 libxi6 libxtst6 libxext6 fonts-noto-cjk; do
    grep -Eq "(^|, )$package( |,|$)" <<<"$depends" || fail "the package should depend on $package: $depends"
done
expect_equal "$(dpkg-deb -f "$deb" Version)" \
    "$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$INKVEIL_BUILD_DIR/CMakeCache.txt")" "the package's version"

root=$SCRATCH/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb could not unpack $deb"
launcher=$root/usr/bin/inkveil
[ -x "$launcher" ] || fail "the package should hold usr/bin/inkveil"

# ---- A user who is not root ------------------------------------------------------------------

# As root the test runs the program as a system user of its own, made here and removed at
# the end if it was made here; otherwise as the user who runs the test.
made_user=
if [ "$(id -u)" = 0 ]; then
    user=inkveil-e2e
    if ! id -u "$user" >/dev/null 2>&1; then
        useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user" \
            || fail "useradd could not make the user $user"
        made_user=$user
    fi
    # The user's processes end first: userdel leaves a user who still runs something.
    trap 'end_tracked_processes; [ -n "$made_user" ] && userdel "$made_user" 2>/dev/null' EXIT
    uid=$(id -u "$user")
    gid=$(id -g "$user")
    # The user reaches the unpacked package through the scratch folder.
    chmod 755 "$SCRATCH"
    as_user=(setpriv --reuid="$uid" --regid="$gid" --clear-groups --)
else
    uid=$(id -u)
    as_user=()
fi
home=$SCRATCH/home
runtime=$SCRATCH/user-runtime
mkdir -p "$home" "$runtime"
chmod 700 "$runtime"
[ "$(id -u)" = 0 ] && chown "$uid:$gid" "$home" "$runtime"
settings_folder=$home/.config/inkveil
pictures_folder=$home/Pictures/Inkveil

# user_run [VAR=value...] ARGS...: the program as the user, with a clean environment
# of a desktop session: its own home and runtime folder, this display, no session bus.
user_env() {
    echo HOME="$home" USER="${user:-$(id -un)}" PATH=/usr/bin:/bin LANG=C.UTF-8 DISPLAY="$DISPLAY" \
        XDG_RUNTIME_DIR="$runtime"
}
# Started in the background as one simple command: setpriv and env each end in exec, so
# the process id is the program's.
user_start() {  # [VAR=value...]
    INKVEIL_STARTS=$((INKVEIL_STARTS + 1))
    # shellcheck disable=SC2046
    "${as_user[@]}" env -i $(user_env) "$@" "$launcher" >"$ARTIFACTS/inkveil-$INKVEIL_STARTS.log" 2>&1 &
    INKVEIL_PID=$!
    track_process "$INKVEIL_PID"
}
user_run() {  # ARGS...
    # shellcheck disable=SC2046
    "${as_user[@]}" env -i $(user_env) "$launcher" "$@"
}

# The toolbar of process $1 once it is shown: titled "  Inkveil", 150 x 38.
toolbar_of() {
    local window
    for window in $(xdotool search --all --onlyvisible --pid "$1" --name '^  Inkveil$' 2>/dev/null); do
        is_viewable "$window" && [ "$(window_geometry "$window" | cut -d ' ' -f 3,4)" = "150 38" ] \
            && echo "$window"
    done | head -n 1
}

owned_by_user() { [ "$(stat -c %u "$1")" = "$uid" ]; }
lock_files() { find "$@" -maxdepth 1 -name 'inkveil-*.lock' 2>/dev/null; }

# ---- Started by the user: settings, a screenshot, a second start refused ----------------------

note "started by the user"
user_start
first=$INKVEIL_PID
expect "[ \"\$(tray_icon_count)\" -eq 1 ]" 10 "the user's program should put its icon in the tray"
expect "[ -f \"$settings_folder/Veilpen.ini\" ]" 5 "the settings file should be created in the user's ~/.config/inkveil"
owned_by_user "$settings_folder/Veilpen.ini" || fail "the settings file should belong to the user"
[ ! -e "$home/.local/share/inkveil" ] || fail "nothing should be kept in ~/.local/share/inkveil"
expect_equal "$(lock_files "$runtime" | wc -l)" 1 "lock files in the user's runtime folder while it runs"
centre=$(tray_icon_centre) || fail "no Inkveil icon in the tray"
# shellcheck disable=SC2086
click_at $centre 1
expect "[ -n \"\$(toolbar_of $first)\" ]" 5 "a left click on the tray icon should show the toolbar"
toolbar=$(toolbar_of "$first")
desktop_class=$(sed -n 's/^StartupWMClass=//p' "$root/usr/share/applications/inkveil.desktop")
xprop -id "$toolbar" WM_CLASS | grep -q ", \"$desktop_class\"\$" \
    || fail "the toolbar's class ($(xprop -id "$toolbar" WM_CLASS)) should be the desktop entry's StartupWMClass $desktop_class"

note "the marker button with the right button held saves a screenshot"
# The marker button: 41 x 20 pixels at the toolbar's client origin (1, 17).
read -r toolbar_x toolbar_y _ <<<"$(window_geometry "$toolbar")"
move_to $((toolbar_x + 1 + 20)) $((toolbar_y + 17 + 10))
xdotool mousedown 3 sleep 0.2 click 1 sleep 0.2 mouseup 3
expect "[ -n \"\$(ls \"$pictures_folder/PicSave\" 2>/dev/null)\" ]" 10 "a screenshot should be saved in the user's ~/Pictures/Inkveil/PicSave"
picture=$pictures_folder/PicSave/$(ls "$pictures_folder/PicSave" | head -n 1)
owned_by_user "$picture" || fail "the saved picture should belong to the user"
expect_equal "$(identify -format '%wx%h' "$picture")" "${SCREEN_WIDTH}x${SCREEN_HEIGHT}" "size of the saved screenshot"

note "a second start is refused"
user_start
second=$INKVEIL_PID
expect "[ -n \"\$(xdotool search --all --onlyvisible --pid $second --name '^Inkveil\$' 2>/dev/null)\" ]" 10 \
    "the second start should show its message box titled Inkveil"
box=$(xdotool search --all --onlyvisible --pid "$second" --name '^Inkveil$' | head -n 1)
xdotool windowactivate --sync "$box" 2>/dev/null
xdotool key --window "$box" Return
exit_status_of "$second" 10
expect_equal "$?" 0 "exit status of the refused second start"
expect_equal "$(tray_icon_count)" 1 "tray icons after the second start"

note "the exit writes the settings and removes the lock"
kill -TERM "$first"
exit_status_of "$first" 10
expect_equal "$?" 0 "exit status after SIGTERM"
expect_equal "$(wc -l <"$settings_folder/Veilpen.ini")" 25 "lines in the user's settings file after the exit"
expect_equal "$(lock_files "$runtime" | wc -l)" 0 "lock files left in the runtime folder"

# ---- The lock after a crash, in the runtime folder and without one -------------------------

# name | environment | lock folder
while IFS='|' read -r name environment lock_folder; do
    note "a crash, then a new start, $name"
    # shellcheck disable=SC2086
    user_start $environment
    crashed=$INKVEIL_PID
    expect "[ \"\$(tray_icon_count)\" -eq 1 ]" 10 "$name: the program should start"
    expect_equal "$(lock_files "$lock_folder" | wc -l)" 1 "$name: lock files in $lock_folder"
    kill -KILL "$crashed"
    exit_status_of "$crashed" 10
    expect "[ \"\$(tray_icon_count)\" -eq 0 ]" 10 "$name: the tray icon should go with the crash"
    # shellcheck disable=SC2086
    user_start $environment
    again=$INKVEIL_PID
    expect "[ \"\$(tray_icon_count)\" -eq 1 ]" 10 "$name: a start after the crash should run"
    [ -z "$(xdotool search --all --onlyvisible --pid "$again" --name '^Inkveil$' 2>/dev/null)" ] \
        || fail "$name: a start after the crash should not be refused"
    kill -TERM "$again"
    exit_status_of "$again" 10
    expect_equal "$?" 0 "$name: exit status after SIGTERM"
    expect_equal "$(lock_files "$lock_folder" | wc -l)" 0 "$name: lock files left in $lock_folder"
done <<EOF
with a runtime folder||$runtime
without a runtime folder|XDG_RUNTIME_DIR=|$home/.cache/inkveil
EOF
