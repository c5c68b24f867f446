#!/usr/bin/env bash
# No window of a file dialog stays on the screen once the dialog has closed, whichever way
# the name went in: typed while the completion list shows and taken with Enter, or picked
# from the list; in Open and in Save as. Under openbox, as users run it.
# Usage: file_dialogs.sh QUILLGRID_EXECUTABLE   (run under with_xvfb.sh)
set -euo pipefail

editor=$(realpath "$1")
# shellcheck source=editor.sh
source "$(dirname "${BASH_SOURCE[0]}")/editor.sh"

work=$(mktemp -d)
cleanup() {
    stop_editor
    stop_window_manager
    rm -rf "$work"
    remove_state_home
}
trap cleanup EXIT
cd "$work"

# Two fonts whose names share a beginning, so that the list offers both for "gl".
font_file() {
    printf '\001\002\003\004\005'
    head -c $((254 * 5)) /dev/zero
    for _ in $(seq 255); do echo; done
}
font_file >glyphs.qgx
font_file >glyphs-bold.qgx

start_window_manager "$work"

# The editor's mapped windows other than the main window, as "id caption" lines.
other_windows() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
        [ "$id" = "$window" ] || echo "$id $(xdotool getwindowname "$id")"
    done
}

# Waits until the main window is the editor's only mapped window, then until the editor has
# handled everything sent before, and checks again: nothing came back meanwhile.
expect_main_window_alone() {
    wait_until 10 windows_back_to 1 ||
        fail "$1: still mapped after the dialog closed: $(other_windows | tr '\n' ';')"
    settle
    windows_back_to 1 || fail "$1: mapped again: $(other_windows | tr '\n' ';')"
    # The screen as xwininfo sees it agrees: the viewable top-level windows (openbox's
    # frames, and popups, which no frame holds) are those there were before any dialog.
    [ "$(viewable_top_levels)" = "$top_levels" ] ||
        fail "$1: viewable top-level windows $(viewable_top_levels | xargs), before $(xargs <<<"$top_levels")"
}

viewable_top_levels() {
    local id
    xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p' | while read -r id; do
        if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
            echo "$id"
        fi
    done | sort
}

dialog_and_list_shown() {
    has_window "$1" && [ "$(visible_windows)" -ge 3 ]
}

# Types NAME into the dialog whose caption matches REGEX and waits for the completion list.
type_name_with_list() {
    wait_until 20 has_window "$1" || fail "no dialog \"$1\""
    xdotool windowactivate --sync "$(editor_window "$1")"
    xdotool key ctrl+a # the dialog offers the name chosen last time
    xdotool type --delay 20 "$2"
    wait_until 10 dialog_and_list_shown "$1" || fail "no completion list for \"$2\""
}

start_editor
top_levels=$(viewable_top_levels)

open_file_menu
xdotool key Down Return # File > Open
type_name_with_list '^Open$' "glyphs.qgx"
xdotool key Return
expect_main_window_alone "a name typed into Open and Enter"
echo "Open, a name typed while the list shows, Enter: no window left: ok"

open_file_menu
xdotool key Down Return
type_name_with_list '^Open$' "gl"
xdotool key Down Return # the first name in the list, taken at once
expect_main_window_alone "a name picked from the list in Open"
echo "Open, a name picked from the list with Enter: no window left: ok"

# Save as over the opened file: the dialog asks before replacing it.
inode_before=$(stat -c %i glyphs.qgx)
open_file_menu
xdotool key Down Down Return # File > Save as...
type_name_with_list '^Save As$' "glyphs.qgx"
xdotool key Return
wait_until 10 has_window '^Save As$' || fail "the save dialog went without asking"
# The question is a box of its own, captioned as the dialog is.
asked() {
    [ "$(xdotool search --all --onlyvisible --pid "$pid" --name '^Save As$' | wc -l)" -eq 2 ]
}
wait_until 10 asked || { other_windows; fail "no question before replacing glyphs.qgx"; }
xdotool key alt+y
replaced() {
    [ "$(stat -c %i glyphs.qgx)" != "$inode_before" ]
}
wait_until 10 replaced || fail "Save as did not replace glyphs.qgx"
expect_main_window_alone "a name typed into Save as and Enter"
[ "$(od -An -tx1 -N5 glyphs.qgx | xargs)" = "01 02 03 04 05" ] ||
    fail "the font saved is not the one opened"
echo "Save as, a name typed while the list shows, Enter, replace: no window left: ok"

choose_exit
expect_exit_status_zero
echo "3 passed, 0 failed"
