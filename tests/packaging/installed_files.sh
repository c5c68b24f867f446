#!/usr/bin/env bash
# The staged install holds every file of both packages, each valid for the tool that reads
# it, and its MIME database maps a .qgx file to Quillgrid's type.
# Usage: installed_files.sh STAGE MIMETYPE_OF
set -euo pipefail
stage=$1 mimetype_of=$2
share=$stage/usr/share
id=example.tolvek.Quillgrid
failed=0

fail() {
    echo "FAIL: $*"
    failed=1
}

expected=(
    usr/bin/quillgrid
    "usr/share/applications/$id.desktop"
    "usr/share/metainfo/$id.metainfo.xml"
    "usr/share/mime/packages/$id.xml"
    "usr/share/icons/hicolor/scalable/apps/$id.svg"
    "usr/share/icons/hicolor/32x32/apps/$id.png"
    "usr/share/icons/hicolor/48x48/apps/$id.png"
    "usr/share/icons/hicolor/128x128/apps/$id.png"
    usr/share/man/man1/quillgrid.1.gz
    usr/share/doc/quillgrid/copyright
    usr/share/doc/quillgrid/changelog.Debian.gz
    usr/bin/quillgrid-cli
    usr/share/man/man1/quillgrid-cli.1.gz
    usr/share/doc/quillgrid-cli/copyright
    usr/share/doc/quillgrid-cli/changelog.Debian.gz
)
for file in "${expected[@]}"; do
    [ -f "$stage/$file" ] || fail "$file is not installed"
done

# Each PNG is as large as the folder it lies in says.
for size in 32 48 128; do
    file "$share/icons/hicolor/${size}x$size/apps/$id.png" | grep -q "PNG image data, $size x $size" ||
        fail "the ${size}x$size icon is not $size x $size pixels"
done

# Both packages carry the MIT licence, and luma.lcd's notice for the LCD ROM tables; the
# metainfo names MIT for software centres.
for package in quillgrid quillgrid-cli; do
    grep -qx 'License: MIT' "$share/doc/$package/copyright" || fail "$package: no MIT licence"
    grep -qx 'Copyright: 2013-2021 Richard Hull and contributors' "$share/doc/$package/copyright" ||
        fail "$package: no notice of the LCD ROM tables"
done
grep -q '<project_license>MIT</project_license>' "$share/metainfo/$id.metainfo.xml" ||
    fail "the metainfo names no MIT licence"

desktop-file-validate "$share/applications/$id.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" || fail "AppStream metainfo"

# The desktop entry starts the installed program with the installed icon, and hands it the
# one Quillgrid font it is asked to open.
grep -qx 'Exec=quillgrid %f' "$share/applications/$id.desktop" || fail "Exec is not quillgrid %f"
grep -qx 'MimeType=application/x-quillgrid;' "$share/applications/$id.desktop" ||
    fail "the desktop entry opens no Quillgrid File"
grep -q '<mediatype>application/x-quillgrid</mediatype>' "$share/metainfo/$id.metainfo.xml" ||
    fail "the metainfo names no media type"
grep -qx "Icon=$id" "$share/applications/$id.desktop" || fail "Icon is not $id"

# Build the MIME database from the installed package file alone, then look a name up in the
# built database (without the package file beside it) the way Qt's file dialogs do.
update-mime-database "$share/mime" || fail "update-mime-database"
lookup_root=$(mktemp -d)
trap 'rm -rf "$lookup_root"' EXIT
mkdir "$lookup_root/home" "$lookup_root/share"
cp -r "$share/mime" "$lookup_root/share/"
rm -r "$lookup_root/share/mime/packages"
lookup=$(LC_ALL=C XDG_DATA_HOME="$lookup_root/home" XDG_DATA_DIRS="$lookup_root/share" \
    "$mimetype_of" font.qgx)
[ "$lookup" = $'application/x-quillgrid\nQuillgrid File' ] ||
    fail "font.qgx is '$lookup', not application/x-quillgrid, Quillgrid File"

[ "$failed" = 0 ] && echo "staged install: ok"
exit "$failed"
