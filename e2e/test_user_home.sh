# The installed program as a user who is not root meets it, in a home of the test's own:
# installed into a staging root (cmake --install), it runs from there; a user who had the
# old per-user copy gets the settings and pictures moved over once (a picture whose name
# is taken gets _2, nothing is replaced) and the copy removed; pictures follow the user's
# Pictures folder of user-dirs.dirs; and a home mounted noexec (a tmpfs of the test's own,
# skipped where nothing can be mounted) works. Sourced by run.sh with lib.sh.

: "${INKVEIL_BUILD_DIR:?the build folder (set by ctest)}"
command -v setpriv >/dev/null 2>&1 || fail "setpriv is missing (make test installs it)"

root=$SCRATCH/root
DESTDIR=$root cmake --install "$INKVEIL_BUILD_DIR" --prefix /usr >"$ARTIFACTS/install.log" 2>&1 \
    || fail "cmake --install failed: $(tail -n 20 "$ARTIFACTS/install.log")"
program=$root/usr/bin/inkveil
[ -x "$program" ] || fail "the install should hold usr/bin/inkveil"

mounted=
run_as_test_user inkveil-e2e-home '[ -z "$mounted" ] || umount "$mounted"'
runtime=$SCRATCH/user-runtime
mkdir -p "$runtime"
chmod 700 "$runtime"
[ "$(id -u)" = 0 ] && chown "$uid:$gid" "$runtime"

# A home of the user's own; every file put in it belongs to the user.
make_home() {  # folder
    mkdir -p "$1"
    [ "$(id -u)" = 0 ] && chown "$uid:$gid" "$1"
    return 0
}
as_owner() { "${as_user[@]}" "$@"; }
put_file() {  # path content
    as_owner mkdir -p "$(dirname "$1")" && as_owner sh -c 'printf %s "$2" >"$1"' - "$1" "$2"
}
user_env() {  # home
    echo HOME="$1" USER="${user:-$(id -un)}" PATH=/usr/bin:/bin LANG=C.UTF-8 DISPLAY="$DISPLAY" \
        XDG_RUNTIME_DIR="$runtime"
}
user_start() {  # home
    INKVEIL_STARTS=$((INKVEIL_STARTS + 1))
    # shellcheck disable=SC2046
    "${as_user[@]}" env -i $(user_env "$1") "$program" >"$ARTIFACTS/inkveil-$INKVEIL_STARTS.log" 2>&1 &
    INKVEIL_PID=$!
    track_process "$INKVEIL_PID"
    USER_LOG=$ARTIFACTS/inkveil-$INKVEIL_STARTS.log
}
user_stop() {  # pid
    kill -TERM "$1"
    exit_status_of "$1" 10
    expect_equal "$?" 0 "exit status after SIGTERM"
}
content_of() { cat "$1" 2>/dev/null || echo "<missing: $1>"; }

# ---- The move from the old copy's folder ---------------------------------------------------

note "a user of the old per-user copy"
home=$SCRATCH/home
make_home "$home"
old=$home/.local/share/inkveil
put_file "$old/inkveil" "the old copy of the program"
put_file "$old/Veilpen.ini" "$(printf '0\r\n-600\r\n')"
put_file "$old/PicSave/2026_0101_1200_00.bmp" "old picture"
put_file "$old/PicSave/2026_0101_1200_01.bmp" "old picture two"
put_file "$old/CutSave/2026_0101_1300_00.bmp" "old cut"
put_file "$old/.inkveil.Ab12Cd" "a copy the old launcher left half-made"
put_file "$home/.config/autostart/inkveil.desktop" "[Desktop Entry]
Type=Application
Name=Inkveil
Exec=\"$old/inkveil\"
"
# A picture of the same name is there already.
put_file "$home/Pictures/Inkveil/PicSave/2026_0101_1200_00.bmp" "new picture"
user_start "$home"
first=$INKVEIL_PID
expect "[ \"\$(tray_icon_count)\" -eq 1 ]" 10 "the program should put its icon in the tray"
user_stop "$first"
pictures=$home/Pictures/Inkveil
expect_equal "$(content_of "$pictures/PicSave/2026_0101_1200_00.bmp")" "new picture" \
    "the picture that was there should stay as it was"
expect_equal "$(content_of "$pictures/PicSave/2026_0101_1200_00_2.bmp")" "old picture" \
    "the old picture of a taken name should get _2"
expect_equal "$(content_of "$pictures/PicSave/2026_0101_1200_01.bmp")" "old picture two" "a moved picture"
expect_equal "$(content_of "$pictures/CutSave/2026_0101_1300_00.bmp")" "old cut" "a moved cut"
expect_equal "$(head -n 2 "$home/.config/inkveil/Veilpen.ini" | tr -d '\r')" "$(printf '0\n-600')" \
    "the moved settings file should be the one read and written"
[ ! -e "$old" ] || fail "the old folder should be gone: $(find "$old")"
[ -d "$home/.local/share" ] || fail "only the program's own folder should go"
grep -q 'removed the old copy' "$USER_LOG" || fail "the start should say the old copy was removed: $(cat "$USER_LOG")"
grep -q 'autostart on makes it start this program' "$USER_LOG" \
    || fail "the start should name the login entry that starts the removed copy: $(cat "$USER_LOG")"
grep -q '_2.bmp' "$USER_LOG" || fail "the start should name the picture that took a new name: $(cat "$USER_LOG")"
for file in "$home/.config/inkveil/Veilpen.ini" "$pictures/PicSave/2026_0101_1200_00_2.bmp"; do
    expect_equal "$(stat -c %u "$file")" "$uid" "the owner of $file"
done

note "a second start finds nothing more to move"
user_start "$home"
again=$INKVEIL_PID
expect "[ \"\$(tray_icon_count)\" -eq 1 ]" 10 "the program should start again"
user_stop "$again"
expect_equal "$(ls "$pictures/PicSave" | wc -l)" 3 "pictures after the second start"
grep -q 'moved\|removed' "$USER_LOG" && fail "the second start should move nothing: $(cat "$USER_LOG")"

# ---- The user's Pictures folder ---------------------------------------------------------------

note "a screenshot lands in the Pictures folder of user-dirs.dirs"
home=$SCRATCH/home-bilder
make_home "$home"
put_file "$home/.config/user-dirs.dirs" 'XDG_PICTURES_DIR="$HOME/Bilder"
'
user_start "$home"
pid=$INKVEIL_PID
expect "[ \"\$(tray_icon_count)\" -eq 1 ]" 10 "the program should put its icon in the tray"
centre=$(tray_icon_centre) || fail "no Inkveil icon in the tray"
# shellcheck disable=SC2086
click_at $centre 1
expect "toolbar_shown $pid" 10 "a left click on the tray icon should show the toolbar"
read -r toolbar_x toolbar_y _ <<<"$(window_geometry "$(toolbar_of "$pid")")"
# The marker button (41 x 20 at the client origin 1, 17) with the right button held.
move_to $((toolbar_x + 1 + 20)) $((toolbar_y + 17 + 10))
xdotool mousedown 3 sleep 0.2 click 1 sleep 0.2 mouseup 3
folder=$home/Bilder/Inkveil/PicSave
expect "[ -n \"\$(ls \"$folder\" 2>/dev/null)\" ]" 10 "a screenshot should be saved in ~/Bilder/Inkveil/PicSave"
expect "[ \"\$(identify -format '%wx%h' \"$folder/\$(ls \"$folder\" | head -n 1)\" 2>/dev/null)\" = 1920x1080 ]" 10 \
    "the screenshot should be a whole-screen picture"
user_stop "$pid"
[ ! -e "$home/Pictures" ] || fail "nothing should be put in ~/Pictures when the user's Pictures folder is elsewhere"
expect_equal "$(wc -l <"$home/.config/inkveil/Veilpen.ini")" 25 "lines of the settings file after the exit"

# ---- A home mounted noexec ------------------------------------------------------------------

home=$SCRATCH/home-noexec
mkdir -p "$home"
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o noexec,nosuid,nodev,size=64m,mode=755 inkveil-e2e "$home" 2>/dev/null; then
    mounted=$home
    make_home "$home"
    note "a home mounted noexec"
    # shellcheck disable=SC2046
    version=$("${as_user[@]}" env -i $(user_env "$home") "$program" --version 2>&1)
    expect_equal "$?" 0 "--version in a noexec home: exit status ($version)"
    user_start "$home"
    pid=$INKVEIL_PID
    expect "[ \"\$(tray_icon_count)\" -eq 1 ]" 10 "the program should start in a noexec home"
    user_stop "$pid"
    expect_equal "$(wc -l <"$home/.config/inkveil/Veilpen.ini")" 25 "lines of the settings file in the noexec home"
    [ -d "$home/Pictures/Inkveil" ] || fail "the pictures folder should be made in the noexec home"
    umount "$home" && mounted=
else
    note "a home mounted noexec: skipped (no tmpfs can be mounted here)"
fi
