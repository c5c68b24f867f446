#!/usr/bin/env bash
# The command-line tool's package needs no Qt; unpacked on its own, its program imports a
# Debian console font and exports it as C, byte for byte as the built program does.
# Usage: deb_cli.sh DEBS_DIR BUILT_QUILLGRID_CLI
set -euo pipefail
debs=$1 built_cli=$2
deb=$(echo "$debs"/quillgrid-cli_*.deb)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
! grep -qi 'qt' <<<"$depends" || fail "quillgrid-cli depends on Qt"

dpkg-deb -x "$deb" "$root"
cli=$root/usr/bin/quillgrid-cli
! ldd "$cli" | grep -qi 'qt' || fail "the packaged quillgrid-cli loads Qt"

"$cli" import /usr/share/fonts/X11/misc/5x8.pcf.gz -o "$root/ascii.qgx"
"$cli" export c "$root/ascii.qgx" -o "$root/packaged.h"
"$built_cli" export c "$root/ascii.qgx" -o "$root/built.h"
cmp "$root/packaged.h" "$root/built.h" || fail "the packaged export differs from the built one"
[ -s "$root/packaged.h" ] || fail "the export is empty"
echo "packaged quillgrid-cli: ok"
