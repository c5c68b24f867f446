#!/usr/bin/env bash
# Drives the built editor in a real X server from outside, as a user would: a drag along
# the top row of the grid paints the whole row, and Ctrl+Z takes the stroke back in one step.
# The glyph is read back from font files saved with File > Save as... after each step.
# Usage: drag_undo.sh QUILLGRID_EXECUTABLE   (run under with_xvfb.sh)
set -euo pipefail

editor=$(realpath "$1")
work=$(mktemp -d)
# shellcheck source=editor.sh
source "$(dirname "${BASH_SOURCE[0]}")/editor.sh"
trap 'stop_editor; rm -rf "$work"; remove_state_home' EXIT

# The centre of cell (column, row), as click_cell reckons it.
cell_x() { echo $((8 + 64 + 8 + 24 * $1 + 11)); }
cell_y() { echo $((menu_height + 8 + 8 + 8 + 24 * $1 + 11)); }

drag_along_top_row() {
    xdotool mousemove --window "$window" "$(cell_x 0)" "$(cell_y 0)" mousedown 1
    for column in 1 2 3 4; do
        xdotool mousemove --window "$window" "$(cell_x "$column")" "$(cell_y 0)"
    done
    xdotool mouseup 1
    settle
}

# File > Save as... to `path`; waits until the file is there and the dialog has gone.
save_as() {
    local path=$1
    open_file_menu
    xdotool key Down Down Return # Open, then Save as...
    wait_until 20 has_window '^Save As$' || fail "the save dialog did not open"
    xdotool windowfocus --sync "$(editor_window '^Save As$')"
    xdotool key ctrl+a # the dialog offers the name chosen last time
    xdotool type --delay 20 "$path"
    xdotool key Return
    wait_until 20 test -s "$path" || fail "Save as did not write $path"
    wait_until 20 windows_back_to 1 || fail "the save dialog did not close"
    # With no window manager nobody hands the keyboard back to the main window.
    xdotool windowfocus --sync "$window"
}

first_glyph() {
    od -An -tx1 -N5 "$1" | xargs
}

start_editor
drag_along_top_row
save_as "$work/stroke.qgx"
[ "$(first_glyph "$work/stroke.qgx")" = "01 01 01 01 01" ] ||
    fail "the drag painted $(first_glyph "$work/stroke.qgx"), not the top row"
echo "a drag along the top row painted it: ok"

xdotool key ctrl+z
settle
save_as "$work/undone.qgx"
[ "$(first_glyph "$work/undone.qgx")" = "00 00 00 00 00" ] ||
    fail "Ctrl+Z left $(first_glyph "$work/undone.qgx")"
echo "Ctrl+Z took the whole stroke back: ok"
echo "2 passed, 0 failed"
