#!/usr/bin/env bash
# A drawing replaced by an Import is not lost: drawn, replaced through the font sheet's
# Import (answered Replace), the editor ended without saving (SIGTERM: it refuses to close
# while unsaved), then started again, Recover offers the drawing and Restore brings it back.
# Usage: replaced_font.sh QUILLGRID_EXECUTABLE QUILLGRID_CLI   (run under with_xvfb.sh)
set -euo pipefail

editor=$1
cli=$2
source "$(dirname "$0")/editor.sh"

work=$(mktemp -d)
cleanup() {
    stop_editor
    rm -rf "$work"
    remove_state_home
}
trap cleanup EXIT
cd "$work"
# Nothing of the user's is read or written: settings, caches and the session's files here.
mkdir -m 700 "$work/home" "$work/run"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_CACHE_HOME="$work/home/cache"
export XDG_DATA_HOME="$work/home/data" XDG_RUNTIME_DIR="$work/run"
drafts="$XDG_STATE_HOME/quillgrid/drafts"

# One character, 'A' at position 65: Number of fonts becomes 66.
cat >"$work/import.bdf" <<'BDF'
STARTFONT 2.1
FONT -misc-kept-medium-r-normal--8-80-75-75-c-60-iso10646-1
SIZE 8 75 75
FONTBOUNDINGBOX 5 8 0 -1
STARTPROPERTIES 4
FONT_ASCENT 7
FONT_DESCENT 1
CHARSET_REGISTRY "ISO10646"
CHARSET_ENCODING "1"
ENDPROPERTIES
CHARS 1
STARTCHAR A
ENCODING 65
SWIDTH 750 0
DWIDTH 6 0
BBX 5 7 0 0
BITMAP
F8
00
00
00
00
00
80
ENDCHAR
ENDFONT
BDF

# The draft of the editor running as PID itself, not one it kept of a replaced font.
own_draft_of() {
    local file
    for file in "$drafts/$1"-*.qgdraft; do
        case $file in *-replaced-*) continue ;; esac
        [ -f "$file" ] && echo "$file" && return 0
    done
    return 1
}

own_draft_holds() {
    local file
    file=$(own_draft_of "$1") && grep -aq -- "$2" "$file"
}

focus_window() {
    wait_until 10 has_window "$1" || fail "no window $1"
    xdotool windowfocus --sync "$(editor_window "$1")"
}

listed_replaced() {
    "$cli" drafts | grep -q "  replaced by Import of import.bdf\$"
}

# --- drawn, then replaced by an Import through the font sheet ---------------------------------
start_editor
click_cell 0 0
first=$pid
# Once the drawing's own draft is written, the one that follows the Import is written a second
# after the kept drawing at least, so Recover lists it first.
wait_until 10 own_draft_of "$first" || fail "no draft of the drawing"
xdotool windowfocus --sync "$window"
xdotool key ctrl+shift+f
focus_window '^Font$'
xdotool key ctrl+i
focus_window '^Import$'
xdotool type "$work/import.bdf"
xdotool key Return
focus_window '^Replace the unsaved font$'
xdotool key alt+r
wait_until 10 has_window '^Font kept$' || fail "no note that the font was kept"
wait_until 10 own_draft_holds "$first" "count 66" || fail "the own draft does not hold the import"
wait_until 10 listed_replaced || fail "quillgrid-cli drafts lists: $("$cli" drafts)"
echo "Import over a drawing, answered Replace: the drawing kept, a note says so: ok"

# --- ended unsaved, started again: the drawing is in Recover ----------------------------------
kill -TERM "$pid"
wait "$pid" 2>/dev/null || true
pid=""
start_editor
# Newest first: the imported font's own draft, then the kept drawing.
focus_window '^Recover$'
xdotool key Down Return
wait_until 10 own_draft_holds "$pid" "count 1" || fail "Restore did not bring a font back"
"$cli" drafts --restore "$(own_draft_of "$pid")" -o "$work/restored.qgx"
[ "$("$cli" show "$work/restored.qgx")" = "$(printf '%s\n' "0 " "#...." "....." "....." "....." \
    "....." "....." "....." "....." "" "# 1 glyph")" ] || fail "Restore brought back: $("$cli" show "$work/restored.qgx")"
! ls "$drafts/$first"-*-replaced-*.qgdraft >/dev/null 2>&1 || fail "the restored draft is still there"
echo "started again: Recover restores the drawn pixel: ok"
echo "2 passed, 0 failed"
