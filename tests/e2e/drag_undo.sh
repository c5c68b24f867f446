#!/usr/bin/env bash
# Drives the built editor in a real X server from outside, as a user would: a drag along
# the top row of the grid paints the whole row, and Ctrl+Z takes the stroke back in one step.
# The glyph is read back from font files saved with File > Save as... after each step.
# Usage: drag_undo.sh QUILLGRID_EXECUTABLE   (run under xvfb-run)
set -euo pipefail

editor=$(realpath "$1")
pid=""
work=$(mktemp -d)
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"; true' EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

# Runs the command until it succeeds, for at most $1 seconds.
wait_until() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

find_main_window() {
    window=$(xdotool search --onlyvisible --name '^Quillgrid$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ]
}

focused_window() {
    xdotool getwindowfocus 2>/dev/null || true
}

# True once the keyboard focus is in a window of the editor other than the main window.
dialog_has_focus() {
    local focus
    focus=$(focused_window)
    [ -n "$focus" ] && [ "$focus" != "$window" ] &&
        xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -qx "$focus"
}

main_window_is_alone() {
    [ "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null)" = "$window" ]
}

start_editor() {
    (cd "$work" && exec "$editor") &
    pid=$!
    wait_until 30 find_main_window || fail "the main window did not appear"
    kill -0 "$pid" 2>/dev/null || fail "the editor ended at start"
    # Mapped is not yet drawn: give the first paint a moment before clicking.
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # The layout is 444 pixels high below the menu bar.
    menu_height=$((HEIGHT - 444))
    [ "$menu_height" -gt 10 ] || fail "no menu bar above the layout"
}

menu_is_open() {
    [ "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l)" -gt 1 ]
}

# The centre of cell (column, row): the grid frame lies at 64, 8 in the content panel at
# 8, 8; the cells at 8 + 24c, 8 + 24r in the frame, 23 pixels square.
cell_x() { echo $((8 + 64 + 8 + 24 * $1 + 11)); }
cell_y() { echo $((menu_height + 8 + 8 + 8 + 24 * $1 + 11)); }

drag_along_top_row() {
    xdotool mousemove --sync --window "$window" "$(cell_x 0)" "$(cell_y 0)" mousedown 1
    for column in 1 2 3 4; do
        sleep 0.1
        xdotool mousemove --sync --window "$window" "$(cell_x "$column")" "$(cell_y 0)"
    done
    sleep 0.1
    xdotool mouseup 1
    sleep 0.3
}

# File > Save as... to `path`; waits until the file is there and the dialog has gone.
save_as() {
    local path=$1
    xdotool mousemove --sync --window "$window" 15 $((menu_height / 2)) click 1
    wait_until 10 menu_is_open || fail "the File menu did not open"
    xdotool key Down Down Return # Open, then Save as...
    wait_until 20 dialog_has_focus || fail "the save dialog did not take the keyboard"
    sleep 0.3
    xdotool key ctrl+a # the dialog offers the name chosen last time
    xdotool type --delay 20 "$path"
    xdotool key Return
    wait_until 20 test -s "$path" || fail "Save as did not write $path"
    wait_until 20 main_window_is_alone || fail "the save dialog did not close"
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
sleep 0.3
save_as "$work/undone.qgx"
[ "$(first_glyph "$work/undone.qgx")" = "00 00 00 00 00" ] ||
    fail "Ctrl+Z left $(first_glyph "$work/undone.qgx")"
echo "Ctrl+Z took the whole stroke back: ok"
echo "2 passed, 0 failed"
