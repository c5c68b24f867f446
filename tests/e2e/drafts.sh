#!/usr/bin/env bash
# Drafts of unsaved drawing, with the real editor on an X server of the test's own: the
# editor killed with -9, the X server stopped under it, two editors at once, Save as and a
# normal close, a draft folder that cannot be made, and one that other users may write to.
# Usage: drafts.sh QUILLGRID_EXECUTABLE QUILLGRID_CLI XPROBE   (starts Xvfb itself)
set -euo pipefail

editor=$1
cli=$2
xprobe=$3
source "$(dirname "$0")/editor.sh"

work=$(mktemp -d)
xvfb_pid=""
other_pids=()
cleanup() {
    stop_editor
    for other in "${other_pids[@]}"; do
        kill -9 "$other" 2>/dev/null || true
    done
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
    remove_state_home
}
trap cleanup EXIT
cd "$work"
drafts="$XDG_STATE_HOME/quillgrid/drafts"

start_x() {
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
    xvfb_pid=$!
    wait_until 10 test -s "$work/display" || fail "Xvfb did not start"
    DISPLAY=":$(head -n 1 "$work/display")"
    export DISPLAY
}

stop_x() {
    kill "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
}

# The draft file of the editor running as PID (its name starts with the process id).
draft_of() {
    local file
    for file in "$drafts/$1"-*.qgdraft; do
        [ -f "$file" ] && echo "$file" && return 0
    done
    return 1
}

# draft_holds PID TEXT: that editor's draft exists and holds TEXT.
draft_holds() {
    local file
    file=$(draft_of "$1") && grep -aq -- "$2" "$file"
}

folder_empty() {
    [ -z "$(ls -A "$drafts" 2>/dev/null)" ]
}

# The description field lies at 40, 376 in the content panel.
type_description() {
    xdotool mousemove --window "$window" 68 $((menu_height + 8 + 376 + 10)) click 1
    xdotool type "$1"
    settle
}

# The ">" button lies at 200, 216 in the content panel.
press_next() {
    xdotool mousemove --window "$window" $((8 + 200 + 16)) $((menu_height + 8 + 216 + 16)) click 1
    settle
}

# A cell at each of positions 0, 1 and 2 (GlyphCount 3), the description at position 2.
draw_three_cells() {
    click_cell 0 0
    press_next
    click_cell 1 1
    press_next
    click_cell 2 2
    type_description "three cells"
    wait_until 10 draft_holds "$pid" "three cells" || fail "no draft of the drawing"
}

# What `quillgrid-cli show` prints for the drawing of draw_three_cells.
three_cells_shown() {
    printf '%s\n' "0 " "#...." "....." "....." "....." "....." "....." "....." "....." "" \
        "1 " "....." ".#..." "....." "....." "....." "....." "....." "....." "" \
        "2 three cells" "....." "....." "..#.." "....." "....." "....." "....." "....." "" \
        "# 3 glyphs"
}

other_window() {
    xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -vx "$window" | head -n 1
}

other_window_shown() {
    [ -n "$(other_window)" ]
}

window_gone() {
    ! xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -qx "$1"
}

# Answers the window $1 with Return (its default button) and waits until it has gone.
press_return_in() {
    xdotool windowfocus --sync "$1"
    xdotool key Return
    wait_until 10 window_gone "$1" || fail "the window did not close on Return"
}

# Restores the one draft offered at start-up: Recover must appear, Restore is its default.
restore_offered_draft() {
    wait_until 10 has_window '^Recover$' || fail "no Recover window"
    local recover
    recover=$(editor_window '^Recover$')
    xprop -id "$recover" WM_TRANSIENT_FOR | grep -q "# $(printf '0x%x' "$window")\$" ||
        fail "Recover is not owned by the main window: $(xprop -id "$recover" WM_TRANSIENT_FOR)"
    press_return_in "$recover"
}

# Saves through File > Save as... into PATH.
save_as() {
    open_file_menu
    xdotool key Down Down Return
    wait_until 10 has_window '^Save' || fail "no save dialog"
    xdotool windowfocus --sync "$(editor_window '^Save')"
    xdotool type "$1"
    xdotool key Return
    wait_until 10 test -f "$1" || fail "Save as wrote no $1"
}

# After a restore: the drawing, its description and GlyphCount are back; Save as writes them
# and removes the draft; a normal close leaves nothing behind.
check_restored_then_save_and_close() {
    local lost=$1
    wait_until 10 draft_holds "$pid" "count 3" || fail "the own draft does not hold the restored font"
    draft_holds "$pid" "three cells" || fail "the restored draft lacks the description"
    [ ! -e "$lost" ] || fail "the restored draft $lost is still there"
    save_as "$work/restored.qgx"
    [ "$("$cli" show "$work/restored.qgx")" = "$(three_cells_shown)" ] ||
        fail "Save as wrote: $("$cli" show "$work/restored.qgx")"
    wait_until 10 folder_empty || fail "Save as left a draft: $(ls "$drafts")"
    choose_exit
    expect_exit_status_zero
    folder_empty || fail "a normal close left $(ls "$drafts")"
    rm -f "$work/restored.qgx"
}

start_x

# --- kill -9, then a new start restores -----------------------------------------------------
start_editor
draw_three_cells
killed=$(draft_of "$pid")
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
pid=""
start_editor
restore_offered_draft
check_restored_then_save_and_close "$killed"
echo "killed with -9: Recover restores glyphs, description and count; Save as writes them: ok"

# --- the X server stopped and started again -------------------------------------------------
start_editor
draw_three_cells
lost_display=$(draft_of "$pid")
stop_x
wait_until 10 editor_ended || fail "the editor outlived its X server"
wait "$pid" 2>/dev/null || true
pid=""
[ -f "$lost_display" ] || fail "the draft went with the X server"
start_x
start_editor
restore_offered_draft
check_restored_then_save_and_close "$lost_display"
echo "X server stopped: Recover restores the drawing: ok"

# --- two editors at once --------------------------------------------------------------------
start_editor
first=$pid
other_pids+=("$first")
click_cell 4 7
wait_until 10 draft_of "$first" || fail "the first editor keeps no draft"
start_editor
# The Recover window would be shown before the second editor handles any input.
[ -z "$(other_window)" ] || fail "the second editor offered the first one's draft"
click_cell 0 0
wait_until 10 draft_of "$pid" || fail "the second editor keeps no draft"
second=$pid
other_pids+=("$second")
[ "$(draft_of "$first")" != "$(draft_of "$second")" ] || fail "the editors share a draft"
grep -aq "^editor $first " "$(draft_of "$first")" || fail "the first draft names another editor"
grep -aq "^editor $second " "$(draft_of "$second")" || fail "the second draft names another editor"
kept=$(draft_of "$second")
kept_sum=$(md5sum <"$kept")
first_draft=$(draft_of "$first")
kill -9 "$first"
pid=""
start_editor
restore_offered_draft
[ ! -e "$first_draft" ] || fail "the dead editor's draft was not taken"
[ "$(md5sum <"$kept")" = "$kept_sum" ] || fail "the running editor's draft was touched"
kill -0 "$second" || fail "the second editor ended"
for editor_pid in "$pid" "$second"; do
    kill -9 "$editor_pid"
    wait "$editor_pid" 2>/dev/null || true
done
pid=""
echo "two editors: each its own draft, a running editor's draft never offered: ok"

# --- a draft folder that cannot be made -----------------------------------------------------
rm -rf "$XDG_STATE_HOME"
mkdir -p "$XDG_STATE_HOME"
echo "a file where the folder should be" >"$XDG_STATE_HOME/quillgrid"
start_editor
xdotool mousemove --window "$window" $((8 + 64 + 8 + 11)) $((menu_height + 8 + 8 + 8 + 11)) click 1
wait_until 10 other_window_shown || fail "no error box for the draft"
press_return_in "$(other_window)"
click_cell 1 0
click_cell 2 0
rm "$XDG_STATE_HOME/quillgrid"
click_cell 3 0
wait_until 10 draft_of "$pid" || fail "no draft once the folder could be made"
[ -z "$(other_window)" ] || fail "a second error box"
"$cli" drafts --restore "$(draft_of "$pid")" -o "$work/drawn.qgx"
[ "$("$cli" show "$work/drawn.qgx")" = "$(printf '%s\n' "0 " "####." "....." "....." "....." \
    "....." "....." "....." "....." "" "# 1 glyph")" ] || fail "drawing did not go on: $("$cli" show "$work/drawn.qgx")"
echo "unwritable draft folder: one error box, the drawing goes on, kept once possible: ok"
stop_editor

# --- a draft folder other users may write to ------------------------------------------------
# Another user swaps the editor's draft for a link to the user's notes. The editor refuses the
# folder at the start with one box, keeps no draft, and the notes stay as they were.
rm -rf "$XDG_STATE_HOME"
mkdir -p "$drafts"
chmod 0755 "$XDG_STATE_HOME" "$XDG_STATE_HOME/quillgrid"
chmod 0777 "$drafts"
notes="$work/notes.txt"
echo "the user's notes" >"$notes"
"$editor" &
pid=$!
wait_until 10 more_windows_than 1 || fail "no error box for a folder other users may write to"
box=""
for candidate in $(xdotool search --onlyvisible --pid "$pid" --name '^Quillgrid$'); do
    eval "$(xdotool getwindowgeometry --shell "$candidate")"
    [ "$WIDTH" -ne 289 ] && box=$candidate
done
[ -n "$box" ] || fail "no window besides the main window"
# The draft's name: the process id and its start time since boot (field 22).
start_time=$(cut -d ' ' -f 22 "/proc/$pid/stat")
link="$drafts/$pid-$start_time.qgdraft"
setpriv --reuid=nobody --regid=nogroup --clear-groups ln -s "$notes" "$link"
expect_error_box "$box" "Cannot keep drafts in \"$drafts\" in this run: Other users may write to the folder (mode 0777)"
attach_editor "$pid"
click_cell 0 0
press_next
click_cell 1 1
type_description "drawn over a shared folder"
editor_running || fail "the editor ended"
[ -z "$(other_window)" ] || fail "a second error box"
save_as "$work/shared.qgx"
choose_exit
expect_exit_status_zero
[ "$(cat "$notes")" = "the user's notes" ] || fail "the notes were overwritten: $(head -c 80 "$notes")"
[ "$(readlink "$link")" = "$notes" ] || fail "the link was replaced"
[ "$(ls -A "$drafts")" = "$(basename "$link")" ] ||
    fail "the editor wrote into the shared folder: $(ls -A "$drafts")"
echo "a folder other users may write to: one error box, no draft, the linked file untouched: ok"
echo "5 passed, 0 failed"
