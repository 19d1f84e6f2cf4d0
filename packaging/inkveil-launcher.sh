#!/bin/sh
# Starts Inkveil from the user's own program folder.
#
# Inkveil keeps its settings file (Veilpen.ini) and its picture folders (PicSave,
# CutSave) beside its executable. The installed program lives in a folder the user
# cannot write, so each user runs a copy of it kept in
# ${XDG_DATA_HOME:-~/.local/share}/inkveil/; that folder is the user's program folder.
# The copy is refreshed whenever the installed program differs from it in size or
# modification time, by copying to a temporary file beside it and renaming that over
# it, so a copy that is running, or another launcher starting at the same moment, never
# sees a half-written file.
set -eu

self=$(readlink -f -- "$0")
# The installed program, relative to this script: <prefix>/bin/inkveil and
# <prefix>/lib/inkveil/inkveil, wherever the prefix lies.
prefix=$(dirname -- "$(dirname -- "$self")")
installed=$prefix/lib/inkveil/inkveil
if [ ! -x "$installed" ]; then
    echo "inkveil: the program is missing: $installed" >&2
    exit 1
fi

# A relative XDG_DATA_HOME is not used: only an absolute one names a folder.
case ${XDG_DATA_HOME:-} in
/*) data_home=$XDG_DATA_HOME ;;
*) data_home=${HOME:?inkveil: HOME is not set}/.local/share ;;
esac
folder=$data_home/inkveil
copy=$folder/inkveil

stamp() { stat -L -c '%s %Y' -- "$1" 2>/dev/null; }

# What stands where the folder or the copy should be and cannot be used: the launcher
# never writes through a link, nor into a folder where the copy should be, and moves
# nothing of the user's aside. Nothing is printed for a path that is free or usable.
obstacle() {  # path folder|file
    if [ -L "$1" ]; then
        echo "a link"
    elif [ -e "$1" ]; then
        case $2 in
        folder) [ -d "$1" ] || echo "a file" ;;
        file) [ -f "$1" ] || { [ -d "$1" ] && echo "a folder"; } || echo "something that is not a file" ;;
        esac
    fi
}

# Launchers take turns on the folder (a lock on the folder itself, dropped by the kernel
# when its holder dies) while they sweep, copy and rename, so every temporary one finds
# while it holds the lock is left over from a launcher killed during its copy.
remove_stale_temporaries() {
    find "$folder" -maxdepth 1 -type f -name '.inkveil.??????' -user "$(id -u)" \
        -exec rm -f -- {} + 2>/dev/null || :
}

refresh_copy() {
    in_the_way=$(obstacle "$folder" folder)
    if [ -z "$in_the_way" ]; then
        in_the_way=$(obstacle "$copy" file)
        blocked=$copy
    else
        blocked=$folder
    fi
    if [ -n "$in_the_way" ]; then
        echo "inkveil: $in_the_way is in the way at $blocked, where the program's own copy belongs; move it away" >&2
        return 1
    fi
    mkdir -p -- "$folder" || return 1
    exec 9<"$folder" || return 1
    status=0
    copy_in_turn || status=$?
    # The program started next must not hold the folder's lock.
    exec 9<&-
    return "$status"
}

# With the folder open as descriptor 9.
copy_in_turn() {
    if [ -x "$copy" ] && [ "$(stamp "$copy")" = "$(stamp "$installed")" ]; then
        # Leftovers are swept when no other launcher is copying at the moment.
        if flock -n 9; then remove_stale_temporaries; fi
        return 0
    fi
    # A launcher that does not get its turn within a while does not copy either.
    flock -w 20 9 || return 1
    remove_stale_temporaries
    # Another launcher may have made the copy while this one waited.
    [ -x "$copy" ] && [ "$(stamp "$copy")" = "$(stamp "$installed")" ] && return 0
    temporary=$(mktemp "$folder/.inkveil.XXXXXX") || return 1
    # A launcher ended politely takes its temporary with it.
    trap 'rm -f -- "$temporary"; exit 130' INT TERM HUP
    # -p keeps the installed program's modification time, which the next start compares.
    # -T renames onto the copy's own name, never into a folder that appeared there since.
    if cp -p -- "$installed" "$temporary" && chmod 755 -- "$temporary" \
        && mv -fT -- "$temporary" "$copy"; then
        trap - INT TERM HUP
        return 0
    fi
    rm -f -- "$temporary"
    trap - INT TERM HUP
    return 1
}

if ! refresh_copy; then
    echo "inkveil: cannot keep the program in $folder; starting the installed one, which cannot save settings or pictures" >&2
    exec "$installed" "$@"
fi

# The program writes this path into an autostart entry, so that a later login starts it
# through the launcher too.
INKVEIL_LAUNCHER=$self
export INKVEIL_LAUNCHER
exec "$copy" "$@"
