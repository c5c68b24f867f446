#!/usr/bin/env bash
# Drives the built editor in a real X server from outside, as a user would:
# a drawn glyph keeps File > Exit from closing the window; a fresh editor exits at once.
# Usage: close_guard.sh QUILLGRID_EXECUTABLE   (run under xvfb-run)
set -euo pipefail

editor=$1
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; true' EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

start_editor() {
    "$editor" &
    pid=$!
    window=""
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --name '^Quillgrid$' 2>/dev/null | head -n 1 || true)
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || fail "the main window did not appear"
    # Mapped is not yet drawn: give the first paint a moment before clicking.
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # The layout is 444 pixels high below the menu bar.
    menu_height=$((HEIGHT - 444))
    [ "$WIDTH" -eq 289 ] || fail "client width is $WIDTH, not 289"
    [ "$menu_height" -gt 10 ] || fail "no menu bar above the layout"
}

click_at() {
    xdotool mousemove --sync --window "$window" "$1" "$2" click 1
    sleep 0.3
}

visible_windows() {
    xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l
}

choose_exit() {
    local before
    before=$(visible_windows)
    click_at 15 $((menu_height / 2)) # the File menu
    for _ in $(seq 50); do
        [ "$(visible_windows)" -gt "$before" ] && break
        sleep 0.1
    done
    [ "$(visible_windows)" -gt "$before" ] || fail "the File menu did not open"
    xdotool key Up Return # Exit is its last item
    sleep 0.5
}

exited_with_zero_within_seconds() {
    for _ in $(seq $(($1 * 10))); do
        if ! kill -0 "$pid" 2>/dev/null; then
            local status=0
            wait "$pid" || status=$?
            pid=""
            [ "$status" -eq 0 ] || fail "the editor exited with status $status"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# Cell P11 (column 1, row 0) lies at 8 + 24 in the grid frame, which lies at 64, 8 in the
# content panel at 8, 8.
start_editor
click_at $((8 + 64 + 8 + 24 + 11)) $((menu_height + 8 + 8 + 8 + 11))
choose_exit
! exited_with_zero_within_seconds 1 || fail "File > Exit closed the editor over a drawn glyph"
echo "refused to close over a drawn glyph: ok"
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=""

start_editor
choose_exit
exited_with_zero_within_seconds 5 || fail "File > Exit did not close a fresh editor"
echo "a fresh editor closed with status 0: ok"
echo "2 passed, 0 failed"
