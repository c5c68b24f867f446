#!/usr/bin/env bash
# After the staged install, the desktop names Quillgrid's entry as the program that opens a
# Quillgrid font, as xdg-open and the file managers ask: the MIME and desktop databases are
# built from the staged files, in a copy, and xdg-mime is asked with nothing else on its paths.
# Usage: mime_default.sh STAGE
set -euo pipefail
share=$1/usr/share
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

mkdir -p "$root/share" "$root/home" "$root/config"
cp -r "$share/applications" "$share/mime" "$root/share/"
XDG_DATA_DIRS="$root/share" update-mime-database "$root/share/mime" || fail "update-mime-database"
update-desktop-database "$root/share/applications" || fail "update-desktop-database"

# No desktop session: xdg-mime goes by the freedesktop.org files alone.
query() {
    env -i PATH="$PATH" HOME="$root/home" XDG_DATA_HOME="$root/home" \
        XDG_CONFIG_HOME="$root/config" XDG_CONFIG_DIRS="$root/config" \
        XDG_DATA_DIRS="$root/share" xdg-mime query "$@" 2>/dev/null
}

default=$(query default application/x-quillgrid)
[ "$default" = example.tolvek.Quillgrid.desktop ] ||
    fail "xdg-mime names '$default' for application/x-quillgrid"
echo "xdg-mime query default application/x-quillgrid: $default: ok"
