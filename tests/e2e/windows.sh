#!/usr/bin/env bash
# The editor's windows as a window manager (openbox) sees them: exact captions, secondary
# windows transient for the main window, frames placed and sized where they were designed.
# Usage: windows.sh QUILLGRID_EXECUTABLE   (run under with_xvfb.sh)
set -euo pipefail

editor=$1
source "$(dirname "$0")/editor.sh"

work=$(mktemp -d)
cleanup() {
    stop_editor
    stop_window_manager
    rm -rf "$work"
    remove_state_home
}
trap cleanup EXIT
cd "$work"

start_window_manager "$work"

caption_of() {
    xprop -id "$1" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'
}

transient_for() {
    xprop -id "$1" WM_TRANSIENT_FOR | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p'
}

frame_is() {
    [ "$(frame_of "$1")" = "$2" ]
}

# expect_secondary REGEX CAPTION [FRAME]: the one new window matching REGEX has the caption
# (an empty one: Qt's own, with nothing appended), is transient for the main window and, if
# given, has that frame. Prints its id.
expect_secondary() {
    wait_until 10 has_window "$1" || fail "no window \"$2\""
    local id
    id=$(xdotool search --all --onlyvisible --pid "$pid" --name "$1" | grep -vx "$window" | head -n 1)
    [ -n "$id" ] || fail "no window \"$2\" besides the main window"
    local caption
    caption=$(caption_of "$id")
    if [ -n "$2" ]; then
        [ "$caption" = "$2" ] || fail "caption \"$caption\", not \"$2\""
    else
        [[ $caption != *Quillgrid* ]] || fail "caption \"$caption\" names the program"
    fi
    [ "$(transient_for "$id")" = "$(printf '0x%x' "$window")" ] ||
        fail "\"$2\" is transient for \"$(transient_for "$id")\", not the main window"
    if [ $# -gt 2 ]; then
        wait_until 5 framed "$id" || fail "\"$2\" has no frame"
        # The window is sized to its frame once that is known: wait for it.
        wait_until 5 frame_is "$id" "$3" ||
            fail "\"$2\" has its frame at $(frame_of "$id"), not $3"
    fi
    echo "$id"
}

window_gone() {
    ! xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -qx "$1"
}

# Closes a window through its frame (openbox binds Alt+F4 to close).
close_through_frame() {
    xdotool windowactivate --sync "$1" key alt+F4
    wait_until 5 window_gone "$1" || fail "the window did not close through its frame"
}

start_editor
main_window=$window
[ "$(caption_of "$window")" = "Quillgrid" ] || fail "main window caption \"$(caption_of "$window")\""
wait_until 5 framed "$window" || fail "the main window has no frame"
main_frame_placed() {
    [[ $(frame_of "$window") == "285,138 "* ]]
}
wait_until 5 main_frame_placed || fail "the main window's frame is at $(frame_of "$window")"
echo "main window: \"Quillgrid\", frame at 285,138: ok"

open_file_menu
xdotool key Down Down Down Right Return # File > Export > C source file
id=$(expect_secondary '^Export to C' "Export to C source file" "314,278 259x156")
close_through_frame "$id"
echo "C export dialog: caption, transient for the main window, frame 314,278 259x156: ok"

open_file_menu
xdotool key Down Down Down Right Down Return # File > Export > ASM source file
id=$(expect_secondary '^Export to ASM' "Export to ASM source file" "241,178 310x167")
close_through_frame "$id"
echo "ASM export dialog: caption, transient for the main window, frame 241,178 310x167: ok"

open_file_menu
xdotool key Right Down Return # Help > About
id=$(expect_secondary '^About$' "About" "291,214 309x198")
close_through_frame "$id"
echo "About box: caption, transient for the main window, frame 291,214 309x198: ok"

open_file_menu
xdotool key Down Down Return # File > Save as...
id=$(expect_secondary '^Save' "")
xdotool windowactivate --sync "$id" key Escape
wait_until 5 window_gone "$id" || fail "the save dialog did not close"
echo "save dialog: transient for the main window: ok"

open_file_menu
xdotool key Down Return # File > Open
id=$(expect_secondary '^Open' "")
xdotool windowactivate --sync "$id" type "missing.qgx"
xdotool key Return
wait_until 5 window_gone "$id" || fail "the open dialog did not close"
id=$(expect_secondary '^Quillgrid$' "Quillgrid")
xdotool windowactivate --sync "$id" key Return
wait_until 5 window_gone "$id" || fail "the error box did not close"
echo "open dialog and error box: transient for the main window: ok"

[ "$window" = "$main_window" ] || fail "the main window changed"
choose_exit
expect_exit_status_zero
echo "6 passed, 0 failed"
