#!/usr/bin/env bash
# The Debian package's static files name the project as the build configuration does:
# the maintainer, the web address, the version and its date, and the licence of LICENSE.
# A value changed in one place and not the other fails here rather than in a package
# that says two different things.
# Usage: debian_matches_build.sh SOURCE_DIR VERSION MAINTAINER HOMEPAGE RELEASE_DATE
set -u
source_dir=$1 version=$2 maintainer=$3 homepage=$4 release_date=$5
debian=$source_dir/debian

# The value of a field of the first paragraph of a deb822 file.
field() {  # file name
    awk -v name="$2" 'BEGIN { FS = ": *" } /^$/ { exit } $1 == name { sub(/^[^:]*: */, ""); print; exit }' "$1"
}
# The newest changelog entry's version and its trailer's maintainer and date.
changelog_version() { sed -n '1s/^[a-z0-9.+-]* (\([^)]*\)).*/\1/p' "$debian/changelog"; }
trailer() { grep -m 1 '^ -- ' "$debian/changelog"; }
trailer_maintainer() { trailer | sed -e 's/^ -- \(.*>\)  .*/\1/'; }
trailer_date() { date -u -d "$(trailer | sed -e 's/^ -- .*>  //')" +%F; }
# The licence text of debian/copyright's stand-alone licence paragraph, unindented, and
# LICENSE from its permission notice on.
copyright_licence() {
    awk '/^License: Expat$/ { n++ } n == 2 && /^ / { print }' "$debian/copyright" \
        | sed -e 's/^ //' -e 's/^\.$//'
}
licence_text() { sed -n '/^Permission is hereby granted/,$p' "$source_dir/LICENSE"; }
licence_holder() { sed -n 's/^Copyright (c) //p' "$source_dir/LICENSE"; }

status=0
# name | actual | expected
while IFS='|' read -r name actual expected; do
    got=$(eval "$actual")
    want=$(eval "$expected")
    if [ "$got" != "$want" ]; then
        echo "FAIL: $name: expected '$want', got '$got'" >&2
        status=1
    fi
done <<'ROWS'
the source's maintainer|field "$debian/control" Maintainer|echo "$maintainer"
the source's web address|field "$debian/control" Homepage|echo "$homepage"
the copyright's contact|field "$debian/copyright" Upstream-Contact|echo "$maintainer"
the copyright's source|field "$debian/copyright" Source|echo "$homepage"
the changelog's version|changelog_version|echo "$version"
the changelog's maintainer|trailer_maintainer|echo "$maintainer"
the changelog's date|trailer_date|echo "$release_date"
entries in the changelog|grep -c '^[a-z]' "$debian/changelog"|echo 1
the copyright holder|awk '/^Files: \*$/ { f = 1 } f && /^Copyright:/ { sub(/^Copyright: */, ""); print; exit }' "$debian/copyright"|licence_holder
the licence text|copyright_licence|licence_text
the source format|cat "$debian/source/format"|echo "3.0 (native)"
ROWS
exit $status
