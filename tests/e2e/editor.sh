# shellcheck shell=bash
# Helpers for driving the editor under a real X server with xdotool; sourced by the tests,
# which set $editor to the executable.
# Each wait polls for the state the next step needs, within a bound, instead of sleeping.

pid=""
window=""

# The editor keeps its drafts and settings in folders of this run's own: it finds none left by
# an earlier run and leaves none where the user's editor looks. The test removes them on exit.
XDG_STATE_HOME=$(mktemp -d "${TMPDIR:-/tmp}/quillgrid-e2e-state.XXXXXX")
XDG_CONFIG_HOME=$(mktemp -d "${TMPDIR:-/tmp}/quillgrid-e2e-config.XXXXXX")
export XDG_STATE_HOME XDG_CONFIG_HOME

remove_state_home() {
    rm -rf "$XDG_STATE_HOME" "$XDG_CONFIG_HOME"
}
menu_height=0

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# wait_until SECONDS COMMAND...: true once COMMAND succeeds, false when time runs out.
wait_until() {
    local tries=$(($1 * 20))
    shift
    while ! "$@" >/dev/null 2>&1; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.05
    done
}

# The visible window of the editor whose caption matches REGEX, printed; empty when none.
editor_window() {
    xdotool search --all --onlyvisible --pid "$pid" --name "$1" 2>/dev/null | head -n 1
}

has_window() {
    [ -n "$(editor_window "$1")" ]
}

visible_windows() {
    xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l
}

more_windows_than() {
    [ "$(visible_windows)" -gt "$1" ]
}

windows_back_to() {
    [ "$(visible_windows)" -eq "$1" ]
}

# Waits for the main window of the editor running as $pid and takes its measure.
# The X primary selection holds exactly TEXT (read by $xprobe, which the test sets).
selection_holds() {
    "$xprobe" selection PRIMARY | grep -qxF "$1"
}

# The error box BOX says MESSAGE: a triple click selects its text, which X then holds as the
# primary selection; Return closes it and the editor is left with its main window.
expect_error_box() {
    xdotool windowfocus --sync "$1"
    xdotool mousemove --window "$1" 120 30 click --repeat 3 --delay 80 1
    wait_until 10 selection_holds "$2" ||
        fail "the error box says: $("$xprobe" selection PRIMARY || true)"
    xdotool key Return
    wait_until 10 windows_back_to 1 || fail "the error box did not close"
}

attach_editor() {
    pid=$1
    wait_until 10 has_window '^Quillgrid$' || fail "the main window did not appear"
    window=$(editor_window '^Quillgrid$')
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # The layout is 444 pixels high below the menu bar.
    menu_height=$((HEIGHT - 444))
    [ "$WIDTH" -eq 289 ] || fail "client width is $WIDTH, not 289"
    [ "$menu_height" -gt 10 ] || fail "no menu bar above the layout"
    settle
}

start_editor() {
    # shellcheck disable=SC2154 # set by the sourcing test
    "$editor" &
    attach_editor $!
}

# Opens the File menu with a click on its title and waits until it shows. (No --sync on the
# moves: it waits in vain when the pointer is already there.)
open_file_menu() {
    local before
    before=$(visible_windows)
    xdotool mousemove --window "$window" 15 $((menu_height / 2)) click 1
    wait_until 5 more_windows_than "$before" || fail "the File menu did not open"
}

# Returns once the editor has handled every input sent before: it opens the File menu,
# which it only does after those, and closes it again.
settle() {
    local before
    before=$(visible_windows)
    open_file_menu
    xdotool key Escape
    wait_until 5 windows_back_to "$before" || fail "the File menu did not close"
}

# click_cell COLUMN ROW: a click on the grid cell, handled before this returns. The grid
# frame lies at 64, 8 in the content panel at 8, 8; cells are 24 pixels apart from 8, 8.
click_cell() {
    xdotool mousemove --window "$window" $((8 + 64 + 8 + 24 * $1 + 11)) \
        $((menu_height + 8 + 8 + 8 + 24 * $2 + 11)) click 1
    settle
}

# Chooses File > Exit with the keyboard; Exit is the last item.
choose_exit() {
    open_file_menu
    xdotool key Up Return
}

editor_running() {
    kill -0 "$pid" 2>/dev/null
}

editor_ended() {
    ! editor_running
}

# Waits for the editor's end and checks its status; on a busy machine its end (the draft
# removed, the windows closed) has been seen to take more than 10 s.
expect_exit_status_zero() {
    wait_until 30 editor_ended || fail "the editor did not end"
    local status=0
    wait "$pid" || status=$?
    pid=""
    [ "$status" -eq 0 ] || fail "the editor exited with status $status"
}

stop_editor() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        pid=""
    fi
}

wm_pid=""

wm_running() {
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'
}

wm_started_or_ended() {
    wm_running || ! kill -0 "$wm_pid" 2>/dev/null
}

# start_window_manager FOLDER: openbox with its settings and log in FOLDER, none of the
# user's; returns once it manages the screen. On a loaded machine that may take long: the
# wait ends early only when openbox has ended, with what it said.
start_window_manager() {
    mkdir -p "$1/openbox"
    XDG_CONFIG_HOME="$1" XDG_CACHE_HOME="$1" openbox --sm-disable >"$1/openbox/log" 2>&1 &
    wm_pid=$!
    if ! wait_until 60 wm_started_or_ended || ! wm_running; then
        fail "openbox did not start: $(cat "$1/openbox/log")"
    fi
}

stop_window_manager() {
    if [ -n "$wm_pid" ]; then
        kill "$wm_pid" 2>/dev/null || true
        wm_pid=""
    fi
}

framed() {
    xprop -id "$1" _NET_FRAME_EXTENTS | grep -q ' = '
}

# "LEFT,TOP WIDTHxHEIGHT" of the frame around the window $1.
frame_of() {
    local info extents
    info=$(xwininfo -id "$1")
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ')
    local left right top bottom
    IFS=, read -r left right top bottom <<<"$extents"
    local x y w h
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    w=$(sed -n 's/^ *Width: *//p' <<<"$info")
    h=$(sed -n 's/^ *Height: *//p' <<<"$info")
    echo "$((x - left)),$((y - top)) $((w + left + right))x$((h + top + bottom))"
}
