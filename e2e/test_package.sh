# The Debian package as a user meets it: built with CPack from this build, its
# dependencies named, unpacked into a scratch root and started through its launcher by
# a user who is not root. The launcher keeps the user's copy of the program in
# ~/.local/share/inkveil (refreshed only when the installed one changed); the settings
# file and a saved screenshot land there; a second start is refused; the lock lives in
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
installed=$root/usr/lib/inkveil/inkveil
launcher=$root/usr/bin/inkveil
[ -x "$launcher" ] && [ -x "$installed" ] || fail "the package should hold usr/bin/inkveil and usr/lib/inkveil/inkveil"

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
folder=$home/.local/share/inkveil

# user_run [VAR=value...] ARGS...: the launcher as the user, with a clean environment
# of a desktop session: its own home and runtime folder, this display, no session bus.
user_env() {
    echo HOME="$home" USER="${user:-$(id -un)}" PATH=/usr/bin:/bin LANG=C.UTF-8 DISPLAY="$DISPLAY" \
        XDG_RUNTIME_DIR="$runtime"
}
# Started in the background as one simple command: setpriv, env and the launcher each end
# in exec, so the process id is the program's.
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

# ---- The launcher keeps the user's copy ---------------------------------------------------

note "the launcher's copy of the program"
expect_equal "$(user_run --version)" "$(dpkg-deb -f "$deb" Version | sed -e 's/^/Inkveil /')" \
    "the version through the launcher"
[ -x "$folder/inkveil" ] || fail "the launcher should keep a copy in $folder"
owned_by_user "$folder/inkveil" || fail "the copy should belong to the user"
cmp -s "$installed" "$folder/inkveil" || fail "the copy should be the installed program"
copy_inode=$(stat -c %i "$folder/inkveil")
user_run --version >/dev/null
expect_equal "$(stat -c %i "$folder/inkveil")" "$copy_inode" "the copy's inode when nothing changed"
# An upgrade: the installed program changes; the copy is replaced, never rewritten in place.
touch -d '2001-02-03 04:05:06' "$installed"
user_run --version >/dev/null
[ "$(stat -c %i "$folder/inkveil")" != "$copy_inode" ] || fail "a changed program should be copied anew"
expect_equal "$(stat -c %Y "$folder/inkveil")" "$(stat -c %Y "$installed")" "the new copy's modification time"
expect_equal "$(find "$folder" -maxdepth 1 -name '.inkveil.*' | wc -l)" 0 "temporary copies left behind"

# ---- What the launcher meets in the user's folder ---------------------------------------------

version_line=$(dpkg-deb -f "$deb" Version | sed -e 's/^/Inkveil /')
temporaries_in() { find -L "$@" -maxdepth 1 -name '.inkveil.??????' 2>/dev/null; }
upgrades=0
# A new modification time of the installed program, so that the next start copies it.
upgrade() {
    upgrades=$((upgrades + 1))
    touch -d "2002-03-04 05:06:$(printf '%02d' "$upgrades")" "$installed"
}

note "launchers killed while copying leave temporaries, which the next start removes"
"${as_user[@]}" sh -c 'echo mine >"$1/.inkveil.notes"' - "$folder"
# Each start that copies sweeps what the one before left, so one is left at a time.
for attempt in $(seq 40); do
    [ -n "$(temporaries_in "$folder")" ] && break
    upgrade
    # shellcheck disable=SC2046
    "${as_user[@]}" env -i $(user_env) "$launcher" --version >/dev/null 2>&1 &
    killed=$!
    for ((i = 0; i < 2000; i++)); do
        [ -n "$(temporaries_in "$folder")" ] && break
        is_running "$killed" || break
    done
    kill -KILL "$killed" 2>/dev/null
    wait "$killed" 2>/dev/null
done
left=$(temporaries_in "$folder")
[ -n "$left" ] || fail "a launcher killed while copying should have left its temporary"
note "a launcher killed while copying left $(basename "$left") (attempt $attempt)"
expect_equal "$(user_run --version)" "$version_line" "the version through the launcher after the kills"
expect_equal "$(temporaries_in "$folder" | wc -l)" 0 "temporaries after a start that copied"
cmp -s "$installed" "$folder/inkveil" || fail "the copy should be the installed program after the kills"
# Swept also when the copy is up to date.
"${as_user[@]}" sh -c 'head -c 100000 /dev/zero >"$(mktemp "$1/.inkveil.XXXXXX")"' - "$folder"
user_run --version >/dev/null
expect_equal "$(temporaries_in "$folder" | wc -l)" 0 "temporaries after a start with the copy up to date"
[ -f "$folder/.inkveil.notes" ] || fail "the sweep should leave the user's other files alone"
rm -f "$folder/.inkveil.notes"

note "two launchers at once after an upgrade"
upgrade
# shellcheck disable=SC2046
for i in 1 2; do
    "${as_user[@]}" env -i $(user_env) "$launcher" --version >"$SCRATCH/at-once-$i.out" 2>&1 &
done
wait
for i in 1 2; do
    expect_equal "$(cat "$SCRATCH/at-once-$i.out")" "$version_line" "launcher $i of two at once"
done
expect_equal "$(stat -c %Y "$folder/inkveil")" "$(stat -c %Y "$installed")" "the copy after two launchers at once"
expect_equal "$(temporaries_in "$folder" | wc -l)" 0 "temporaries after two launchers at once"

# Something in the way of the copy or of its folder is named, left as it is and never
# written through; the installed program runs instead. What is put in the way belongs to
# the user, who could write into it.
mine() { if [ "$(id -u)" = 0 ]; then chown -h "$uid:$gid" "$@"; fi; }
elsewhere=$SCRATCH/elsewhere
# name | what is put in the way | the path named | what is put back
while IFS='|' read -r name block named restore; do
    note "the launcher with $name"
    mv "$folder/inkveil" "$SCRATCH/copy-aside"
    rm -rf "$elsewhere"
    eval "$block"
    before=$(find -L "$folder" "$elsewhere" 2>/dev/null | sort)
    upgrade
    output=$(user_run --version 2>"$SCRATCH/launcher.err") \
        || fail "$name: the start failed: $(cat "$SCRATCH/launcher.err")"
    expect_equal "$output" "$version_line" "$name: the version through the launcher"
    grep -qF "$named" "$SCRATCH/launcher.err" \
        || fail "$name: the launcher should name $named: $(cat "$SCRATCH/launcher.err")"
    expect_equal "$(find -L "$folder" "$elsewhere" 2>/dev/null | sort)" "$before" \
        "$name: what is in the folder and behind the link"
    eval "$restore"
    mv "$SCRATCH/copy-aside" "$folder/inkveil"
done <<EOF
a folder where the copy belongs|mkdir "\$folder/inkveil" && mine "\$folder/inkveil"|$folder/inkveil|rmdir "\$folder/inkveil"
a link to a folder where the copy belongs|mkdir "\$elsewhere" && mine "\$elsewhere" && ln -s "\$elsewhere" "\$folder/inkveil" && mine "\$folder/inkveil"|$folder/inkveil|rm -f "\$folder/inkveil"
a link to a missing file where the copy belongs|ln -s "\$elsewhere" "\$folder/inkveil" && mine "\$folder/inkveil"|$folder/inkveil|rm -f "\$folder/inkveil"
a link at the folder itself|mkdir "\$elsewhere" && mine "\$elsewhere" && mv "\$folder" "\$elsewhere/real" && ln -s "\$elsewhere/real" "\$folder" && mine "\$folder"|$folder|rm -f "\$folder" && mv "\$elsewhere/real" "\$folder"
EOF
user_run --version >/dev/null
cmp -s "$installed" "$folder/inkveil" || fail "the copy should be made again once nothing is in the way"

# ---- Started by the user: settings, a screenshot, a second start refused ----------------------

note "started by the user"
user_start
first=$INKVEIL_PID
expect "[ \"\$(tray_icon_count)\" -eq 1 ]" 10 "the user's program should put its icon in the tray"
expect "[ -f \"$folder/Veilpen.ini\" ]" 5 "the settings file should be created in the user's program folder"
owned_by_user "$folder/Veilpen.ini" || fail "the settings file should belong to the user"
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
expect "[ -n \"\$(ls \"$folder/PicSave\" 2>/dev/null)\" ]" 10 "a screenshot should be saved in the user's PicSave"
picture=$folder/PicSave/$(ls "$folder/PicSave" | head -n 1)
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
expect_equal "$(wc -l <"$folder/Veilpen.ini")" 25 "lines in the user's settings file after the exit"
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
