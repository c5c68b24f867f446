#!/usr/bin/env bash
# The font sheet under a window manager (openbox): opened from the grid's context menu, a
# click on position 65 makes it the main window's position and counts it; minimised and
# restored with the main window, it shows again. What the windows show is read as a screen
# reader reads it, over AT-SPI, on a session bus of the test's own.
# Usage: font_sheet.sh ATSPI_FIND QUILLGRID_EXECUTABLE   (run under with_xvfb.sh)
set -euo pipefail

if [ -z "${FONT_SHEET_SESSION:-}" ]; then
    # Everything the session writes stays in a folder of the test's own: the accessibility
    # bus's socket, caches and settings, the window manager's log.
    work=$(mktemp -d)
    mkdir -m 700 "$work/run"
    status=0
    HOME="$work" XDG_RUNTIME_DIR="$work/run" XDG_CACHE_HOME="$work/cache" \
        XDG_CONFIG_HOME="$work/config" FONT_SHEET_SESSION="$work" \
        dbus-run-session -- "$0" "$@" || status=$?
    rm -rf "$work"
    exit "$status"
fi

atspi_find=$1
editor=$2
source "$(dirname "$0")/editor.sh"

work=$FONT_SHEET_SESSION
cleanup() {
    stop_editor
    stop_window_manager
    remove_state_home
}
trap cleanup EXIT
cd "$work"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

start_window_manager "$work"

shows() {
    "$atspi_find" "$1" >/dev/null
}

# --- the test ----------------------------------------------------------------------------------

start_editor
wait_until 10 shows "Position : 0" || fail "the main window does not show Position : 0"
wait_until 10 shows "Number of fonts : 1" || fail "the main window does not show Number of fonts : 1"

# The context menu of the grid, with a right click on a cell; its item Font sheet chosen by
# its underlined letter. (A menu is no child of the application over AT-SPI.)
before=$(visible_windows)
xdotool mousemove --window "$window" $((8 + 64 + 8 + 24 * 2 + 11)) \
    $((menu_height + 8 + 8 + 8 + 24 * 3 + 11)) click 3
wait_until 10 more_windows_than "$before" || fail "the grid's menu did not open"
xdotool key f
wait_until 10 has_window '^Font$' || fail "the font sheet did not open"
echo "Font sheet from the grid's context menu opens the window \"Font\": ok"

# Position 65 is row 4, column 1 of the table: its middle 62, 164 from the table's corner.
wait_until 10 shows "Font positions" || fail "the sheet has no table"
read -r x y _ <<<"$("$atspi_find" "Font positions")"
xdotool mousemove $((x + 28 + 23 + 11)) $((y + 20 + 4 * 32 + 16)) click 1
wait_until 10 shows "Position : 65" || fail "the main window does not show Position : 65"
wait_until 10 shows "Number of fonts : 66" || fail "the main window does not show Number of fonts : 66"
echo "a click on position 65: Position : 65 and Number of fonts : 66 in the main window: ok"

# Minimised with the main window, the sheet comes back with it: a minimise is no close.
iconic() {
    xprop -id "$1" WM_STATE | grep -q 'window state: Iconic'
}
viewable() {
    xwininfo -id "$1" | grep -q 'Map State: IsViewable'
}
xdotool windowminimize "$window"
wait_until 10 iconic "$window" || fail "the main window was not minimised"
xdotool windowactivate "$window"
wait_until 10 viewable "$window" || fail "the main window was not restored"
settle # the editor has seen the minimise and the restore
wait_until 10 has_window '^Font$' || fail "the font sheet did not come back with the main window"
echo "minimised and restored with the main window, the sheet is shown again: ok"

choose_exit
expect_exit_status_zero
echo "3 passed, 0 failed"
