# The Debian package as a distribution and a user meet it: built by `make deb`
# (dpkg-buildpackage on debian/), clean in lintian of errors and warnings, its fields as
# debian/control names them (the fonts and the opener recommended, not required), the
# program stripped and hardened with its debug symbols in inkveil-dbgsym, and one
# version everywhere: the package's, --version's, the metadata's single release and the
# build's. Then the package unpacked into a staging root and started under this display
# by a user who is not root: the program runs from /usr/bin, puts its icon in the tray,
# ends cleanly, and writes nothing into the installed tree or beside a copy of itself.
# Sourced by run.sh with lib.sh.

: "${INKVEIL_SOURCE_DIR:?the source folder (set by ctest)}"
: "${INKVEIL_BUILD_DIR:?the build folder (set by ctest)}"

for tool in dpkg-buildpackage dpkg-deb lintian readelf setpriv appstreamcli; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (make test installs it)"
done

cache_value() {  # name
    sed -n "s/^$1:[A-Z]*=//p" "$INKVEIL_BUILD_DIR/CMakeCache.txt"
}
version=$(cache_value CMAKE_PROJECT_VERSION)
[ -n "$version" ] || fail "no project version in $INKVEIL_BUILD_DIR/CMakeCache.txt"

# ---- The package ---------------------------------------------------------------------------

note "make deb"
deb_build=$SCRATCH/deb-build
make -C "$INKVEIL_SOURCE_DIR" --no-print-directory deb BUILD="$deb_build" \
    >"$ARTIFACTS/make-deb.log" 2>&1 || fail "make deb failed: $(tail -n 30 "$ARTIFACTS/make-deb.log")"
arch=$(dpkg --print-architecture)
deb=$deb_build/inkveil_${version}_$arch.deb
dbgsym=$deb_build/inkveil-dbgsym_${version}_$arch.deb
[ -f "$deb" ] || fail "make deb made no $(basename "$deb"): $(ls "$deb_build")"
[ -f "$dbgsym" ] || fail "make deb made no $(basename "$dbgsym"): $(ls "$deb_build")"

note "lintian"
changes=$(ls "$deb_build"/deb/inkveil_*.changes 2>/dev/null | head -n 1)
[ -n "$changes" ] || fail "dpkg-buildpackage left no .changes file"
lintian --fail-on error,warning --info "$changes" >"$ARTIFACTS/lintian.log" 2>&1 \
    || fail "lintian found errors or warnings: $(cat "$ARTIFACTS/lintian.log")"
tags=$(grep -E '^[EW]: ' "$ARTIFACTS/lintian.log")
expect_equal "$tags" "" "lintian's errors and warnings"

note "the package's fields"
field() { dpkg-deb -f "$1" "$2"; }
depends=$(field "$deb" Depends)
recommends=$(field "$deb" Recommends)
note "Depends: $depends"
note "Recommends: $recommends"
# holds FIELD VALUE ITEM: the item (a package, or alternatives) is one of the field's.
holds() {
    local item
    while read -r item; do
        [ "$item" = "$3" ] && return 0
    done < <(sed -e 's/ *([^)]*)//g' -e 's/, */\n/g' <<<"$2")
    fail "$1 should hold '$3': $2"
}
for item in libqt6widgets6 libcups2 libx11-6 libxi6 libxtst6 qt6-qpa-plugins libxcb-cursor0; do
    holds Depends "$depends" "$item"
done
holds Recommends "$recommends" 'fonts-noto-cjk | fonts-ipafont-gothic | fonts-vlgothic'
holds Recommends "$recommends" xdg-utils
! grep -q 'fonts-' <<<"$depends" || fail "no font should be a hard dependency: $depends"
expect_equal "$(field "$deb" Version)" "$version" "the package's version"
expect_equal "$(field "$deb" Maintainer)" "$(cache_value INKVEIL_MAINTAINER)" "the package's maintainer"
expect_equal "$(field "$deb" Homepage)" "$(cache_value INKVEIL_HOMEPAGE)" "the package's web address"

root=$SCRATCH/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb could not unpack $deb"
debug_root=$SCRATCH/debug-root
dpkg-deb -x "$dbgsym" "$debug_root" || fail "dpkg-deb could not unpack $dbgsym"
program=$root/usr/bin/inkveil

note "the program: stripped, hardened, its symbols in inkveil-dbgsym"
[ -x "$program" ] || fail "the package should hold an executable usr/bin/inkveil"
expect_equal "$(dpkg-deb -c "$deb" | grep -c 'usr/lib/inkveil')" 0 "files under usr/lib/inkveil"
sections=$(readelf -S -W "$program")
! grep -Eq '\.(symtab|debug_info) ' <<<"$sections" || fail "the installed program should be stripped"
dynamic=$(readelf -d -W "$program")
grep -q 'BIND_NOW' <<<"$dynamic" || fail "the program should be linked with immediate binding: $dynamic"
grep -Eq 'FLAGS_1.*PIE' <<<"$dynamic" || fail "the program should be position independent: $dynamic"
build_id=$(readelf -n "$program" | sed -n 's/^ *Build ID: *//p')
[ -n "$build_id" ] || fail "the program should carry a build id"
symbols=$debug_root/usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug
[ -f "$symbols" ] || fail "inkveil-dbgsym should hold the symbols of build id $build_id: $(dpkg-deb -c "$dbgsym")"
readelf -S -W "$symbols" 2>/dev/null | grep -q '\.debug_info ' || fail "the symbols file should hold the debug information"

note "the licence, the changelog and the metadata"
copyright=$root/usr/share/doc/inkveil/copyright
[ -f "$copyright" ] || fail "the package should hold usr/share/doc/inkveil/copyright"
grep -qx 'License: Expat' "$copyright" || fail "the copyright file should name the MIT (Expat) licence"
[ -f "$root/usr/share/doc/inkveil/changelog.gz" ] || fail "the package should hold its changelog"
metainfo=$root/usr/share/metainfo/$(cache_value INKVEIL_APP_ID).metainfo.xml
[ -f "$metainfo" ] || fail "the package should hold the metadata $(basename "$metainfo")"
appstreamcli validate --no-net "$metainfo" >"$ARTIFACTS/appstream.log" 2>&1 \
    || fail "appstreamcli validate: $(cat "$ARTIFACTS/appstream.log")"
expect_equal "$(grep -o '<release version="[^"]*"' "$metainfo")" "<release version=\"$version\"" \
    "the metadata's releases"
grep -q '<project_license>MIT</project_license>' "$metainfo" || fail "the metadata should name the MIT licence"
! grep -rq 'example\.org' "$root" || fail "a placeholder address is left in: $(grep -rl 'example\.org' "$root")"

# ---- A user who is not root ------------------------------------------------------------------

run_as_test_user inkveil-e2e
home=$SCRATCH/home
runtime=$SCRATCH/user-runtime
mkdir -p "$home" "$runtime"
chmod 700 "$runtime"
[ "$(id -u)" = 0 ] && chown "$uid:$gid" "$home" "$runtime"

# A clean environment of a desktop session: its own home and runtime folder, this
# display, the staged program first on the path.
user_env() {
    echo HOME="$home" USER="${user:-$(id -un)}" PATH="$root/usr/bin:/usr/bin:/bin" LANG=C.UTF-8 \
        DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$runtime"
}
user_run() {  # ARGS...
    # shellcheck disable=SC2046
    "${as_user[@]}" env -i $(user_env) inkveil "$@"
}
# Started in the background as one simple command: setpriv and env end in exec, so the
# process id is the program's.
user_start() {
    INKVEIL_STARTS=$((INKVEIL_STARTS + 1))
    # shellcheck disable=SC2046
    "${as_user[@]}" env -i $(user_env) "$program" >"$ARTIFACTS/inkveil-$INKVEIL_STARTS.log" 2>&1 &
    INKVEIL_PID=$!
    track_process "$INKVEIL_PID"
}
tree_listing() { (cd "$root" && find . -printf '%p %s %T@\n' | sort); }

note "the user's --version"
installed_before=$(tree_listing)
expect_equal "$(user_run --version)" "Inkveil $version" "--version from /usr/bin"

note "started by the user"
user_start
started=$INKVEIL_PID
expect "[ \"\$(tray_icon_count)\" -eq 1 ]" 10 "the user's program should put its icon in the tray"
expect_equal "$(readlink "/proc/$started/exe")" "$program" "the running program's executable"
kill -TERM "$started"
exit_status_of "$started" 10
expect_equal "$?" 0 "exit status after SIGTERM"
expect "[ \"\$(tray_icon_count)\" -eq 0 ]" 5 "the tray icon should go at the end"
expect_equal "$(tree_listing)" "$installed_before" "the installed tree after the user's run"
[ ! -e "$home/.local/share/inkveil/inkveil" ] || fail "a copy of the program was made in the user's home"
[ -s "$home/.config/inkveil/Veilpen.ini" ] || fail "the settings file should be in ~/.config/inkveil"
[ -d "$home/Pictures/Inkveil/PicSave" ] || fail "the pictures folder should be ~/Pictures/Inkveil"
