#!/usr/bin/env bash
# Drives the built editor in a real X server from outside, as a user would:
# a drawn glyph keeps File > Exit from closing the window; a fresh editor exits at once.
# Usage: close_guard.sh QUILLGRID_EXECUTABLE   (run under with_xvfb.sh)
set -euo pipefail

editor=$1
source "$(dirname "$0")/editor.sh"
trap 'stop_editor; remove_state_home' EXIT

start_editor
click_cell 1 0
choose_exit
# The menu opens again only once Exit has been handled, and only in a window still open.
settle
editor_running || fail "File > Exit closed the editor over a drawn glyph"
echo "refused to close over a drawn glyph: ok"
stop_editor

start_editor
choose_exit
expect_exit_status_zero
echo "a fresh editor closed with status 0: ok"
echo "2 passed, 0 failed"
