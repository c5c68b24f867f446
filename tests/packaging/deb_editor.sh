#!/usr/bin/env bash
# The editor's package depends on Qt 6 Widgets and on what Qt loads at run time; unpacked on
# its own, its program starts and shows its window with the application icon, and its desktop
# entry names a program and an icon that the package holds.
# Usage: deb_editor.sh DEBS_DIR   (run under with_xvfb.sh)
set -euo pipefail
debs=$1
deb=$(echo "$debs"/quillgrid_*.deb)
root=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$root"' EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
for package in libqt6widgets6 qt6-qpa-plugins fonts-liberation; do
    grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail "quillgrid does not depend on $package"
done

dpkg-deb -x "$deb" "$root"
entry=$root/usr/share/applications/example.tolvek.Quillgrid.desktop
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
icon_name=$(sed -n 's/^Icon=//p' "$entry")
[ -x "$root/usr/bin/$exec_name" ] || fail "the desktop entry starts '$exec_name', not in the package"
for size in 32x32 48x48 128x128; do
    [ -f "$root/usr/share/icons/hicolor/$size/apps/$icon_name.png" ] ||
        fail "no $size icon named $icon_name"
done
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon_name.svg" ] ||
    fail "no scalable icon named $icon_name"

"$root/usr/bin/quillgrid" &
pid=$!
window=""
for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --name '^Quillgrid$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || fail "the packaged editor exited"
    sleep 0.1
done
[ -n "$window" ] || fail "the packaged editor showed no window"
xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (32 x 32)' ||
    fail "the window has no 32 x 32 icon"
echo "packaged editor: ok"
