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

refresh_copy() {
    mkdir -p -- "$folder" || return 1
    [ -x "$copy" ] && [ "$(stamp "$copy")" = "$(stamp "$installed")" ] && return 0
    temporary=$(mktemp "$folder/.inkveil.XXXXXX") || return 1
    # -p keeps the installed program's modification time, which the next start compares.
    if cp -p -- "$installed" "$temporary" && chmod 755 -- "$temporary" \
        && mv -f -- "$temporary" "$copy"; then
        return 0
    fi
    rm -f -- "$temporary"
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
