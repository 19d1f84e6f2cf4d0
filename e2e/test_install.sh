# What an install lays out: `make install` and `cmake --install` into a DESTDIR, each
# with its prefix, give exactly the expected files; the program is in bin/ itself (no
# launcher, no copy), answers --version with the build's version, and the session bus's
# service file starts it from there; the desktop entry, the AppStream metadata and the manual page pass their
# validators; every icon is the size its folder says, and the desktop entry names the
# icon, the command and the window class the program's windows have. Sourced by run.sh
# with lib.sh.

: "${INKVEIL_SOURCE_DIR:?the source folder (set by ctest)}"
: "${INKVEIL_BUILD_DIR:?the build folder (set by ctest)}"

for tool in desktop-file-validate appstreamcli groff identify file; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (make test installs it)"
done

# Every file and link under the prefix, relative to it; the order is the sorted one.
expected_files() {
    cat <<'EOF'
bin/inkveil
share/applications/inkveil.desktop
share/dbus-1/services/@APP_ID@.service
share/icons/hicolor/128x128/apps/inkveil.png
share/icons/hicolor/16x16/apps/inkveil.png
share/icons/hicolor/22x22/apps/inkveil.png
share/icons/hicolor/24x24/apps/inkveil.png
share/icons/hicolor/256x256/apps/inkveil.png
share/icons/hicolor/32x32/apps/inkveil.png
share/icons/hicolor/48x48/apps/inkveil.png
share/icons/hicolor/64x64/apps/inkveil.png
share/icons/hicolor/scalable/apps/inkveil.svg
share/man/ja/man1/inkveil.1.gz
share/man/man1/inkveil.1.gz
share/metainfo/@APP_ID@.metainfo.xml
EOF
}

# The value of a key in the [Desktop Entry] group of a desktop file.
desktop_value() {  # file key
    sed -n '/^\[Desktop Entry\]/,/^\[/p' "$1" | sed -n "s/^$2=//p" | head -n 1
}

check_tree() {  # destdir prefix how
    local root=$1$2 how=$3
    [ -d "$root" ] || fail "$how: nothing was installed under $2"
    expect_equal "$(cd "$1" && find . ! -type d | sed -e 's|^\./||' | sort)" \
        "$(expected_files | sed -e "s|@APP_ID@|$(app_id)|" -e "s|^|${2#/}/|" | sort)" \
        "$how: the installed files"
    [ -x "$root/bin/inkveil" ] || fail "$how: the program should be executable"
    file -b "$root/bin/inkveil" | grep -q '^ELF' \
        || fail "$how: bin/inkveil should be the program itself: $(file -b "$root/bin/inkveil")"
    expect_equal "$("$root/bin/inkveil" --version)" "Inkveil $(project_version)" \
        "$how: the installed program's --version"

    local service=$root/share/dbus-1/services/$(app_id).service
    expect_equal "$(sed -n 's/^Name=//p' "$service")" "$(app_id)" "$how: the bus name of the service file"
    expect_equal "$(sed -n 's/^Exec=//p' "$service")" "$2/bin/inkveil" "$how: the service file's program"
    expect_equal "$(head -n 1 "$service")" "[D-BUS Service]" "$how: the service file's group"

    local desktop=$root/share/applications/inkveil.desktop
    desktop-file-validate "$desktop" >"$ARTIFACTS/desktop-file-validate.log" 2>&1 \
        || fail "$how: desktop-file-validate: $(cat "$ARTIFACTS/desktop-file-validate.log")"
    local key
    for key in 'Name' 'Name\[ja\]' 'Comment' 'Comment\[ja\]'; do
        [ -n "$(desktop_value "$desktop" "$key")" ] || fail "$how: the desktop entry has no $key"
    done
    expect_equal "$(desktop_value "$desktop" Exec)" inkveil "$how: the desktop entry's command"
    expect_equal "$(desktop_value "$desktop" Icon)" inkveil "$how: the desktop entry's icon"
    expect_equal "$(desktop_value "$desktop" StartupWMClass)" "$(program_window_class)" \
        "$how: StartupWMClass against the class of the program's windows"

    local metainfo=$root/share/metainfo/$(cache_value INKVEIL_APP_ID).metainfo.xml
    appstreamcli validate --no-net "$metainfo" >"$ARTIFACTS/appstream.log" 2>&1 \
        || fail "$how: appstreamcli validate: $(cat "$ARTIFACTS/appstream.log")"
    appstreamcli validate-tree --no-net "$1" >"$ARTIFACTS/appstream-tree.log" 2>&1 \
        || fail "$how: appstreamcli validate-tree: $(cat "$ARTIFACTS/appstream-tree.log")"
    grep -q "<release version=\"$(project_version)\"" "$metainfo" \
        || fail "$how: the metadata should name the release $(project_version)"
    expect_equal "$(grep -c '<release ' "$metainfo")" 1 "$how: releases in the metadata"
    grep -q "<id>$(cache_value INKVEIL_APP_ID)</id>" "$metainfo" \
        || fail "$how: the metadata's id should be $(cache_value INKVEIL_APP_ID)"
    grep -q '<project_license>MIT</project_license>' "$metainfo" \
        || fail "$how: the metadata should name the MIT licence"

    # groff -ww warns about every questionable request; a clean page prints nothing.
    local warnings
    warnings=$(gzip -dc "$root/share/man/man1/inkveil.1.gz" | groff -man -ww -z 2>&1)
    expect_equal "$warnings" "" "$how: groff's warnings on the manual page"
    gzip -dc "$root/share/man/man1/inkveil.1.gz" | grep -q "Inkveil $(project_version)" \
        || fail "$how: the manual page should carry the version"
    gzip -dc "$root/share/man/ja/man1/inkveil.1.gz" | grep -q "Inkveil $(project_version)" \
        || fail "$how: the Japanese manual page should carry the version"

    local icon size
    for icon in "$root"/share/icons/hicolor/*x*/apps/inkveil.png; do
        size=$(basename "$(dirname "$(dirname "$icon")")")
        expect_equal "$(identify -format '%wx%h' "$icon")" "$size" "$how: size of $icon"
    done
}

cache_value() {  # name
    sed -n "s/^$1:[A-Z]*=//p" "$INKVEIL_BUILD_DIR/CMakeCache.txt"
}
app_id() { cache_value INKVEIL_APP_ID; }
project_version() { cache_value CMAKE_PROJECT_VERSION; }

# The class (second part of WM_CLASS) of the program's toolbar, shown from the tray.
WINDOW_CLASS=
program_window_class() {
    if [ -z "$WINDOW_CLASS" ]; then
        start_inkveil
        expect "[ \"\$(tray_icon_count)\" -eq 1 ]" 10 "the tray icon should be embedded in the tray"
        local window
        window=$(tray_icons | head -n 1)
        WINDOW_CLASS=$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p')
        [ -n "$WINDOW_CLASS" ] || fail "the tray icon window should have a WM_CLASS"
        kill -TERM "$INKVEIL_PID"
        exit_status_of "$INKVEIL_PID" 10
    fi
    echo "$WINDOW_CLASS"
}
program_window_class >/dev/null

note "make install with PREFIX and DESTDIR"
make -C "$INKVEIL_SOURCE_DIR" --no-print-directory install BUILD="$INKVEIL_BUILD_DIR" \
    PREFIX=/usr/local DESTDIR="$SCRATCH/make-root" >"$ARTIFACTS/make-install.log" 2>&1 \
    || fail "make install failed: $(tail -n 20 "$ARTIFACTS/make-install.log")"
check_tree "$SCRATCH/make-root" /usr/local "make install"

note "cmake --install with a prefix and DESTDIR"
DESTDIR="$SCRATCH/cmake-root" cmake --install "$INKVEIL_BUILD_DIR" --prefix /usr \
    >"$ARTIFACTS/cmake-install.log" 2>&1 \
    || fail "cmake --install failed: $(tail -n 20 "$ARTIFACTS/cmake-install.log")"
check_tree "$SCRATCH/cmake-root" /usr "cmake --install"
