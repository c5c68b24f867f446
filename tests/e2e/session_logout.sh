#!/usr/bin/env bash
# A log-out or shut-down through a real X session manager, with each save type: refused
# after a cell click, let through by a fresh editor, which then ends with status 0.
# Usage: session_logout.sh SESSION_MANAGER QUILLGRID_EXECUTABLE   (run under with_xvfb.sh)
set -euo pipefail

manager=$1
editor=$2
source "$(dirname "$0")/editor.sh"

work=$(mktemp -d)
# No authority file: the test's own session manager lets any local client in.
export ICEAUTHORITY="$work/ICEauthority"
manager_pid=""
cleanup() {
    [ -n "$manager_pid" ] && kill "$manager_pid" 2>/dev/null
    rm -rf "$work"
    remove_state_home
}
trap cleanup EXIT

# start_session: the session manager starts the editor; $pid is the editor.
start_session() {
    coproc MANAGER { "$manager" "$editor"; }
    # shellcheck disable=SC2153 # set by coproc
    manager_pid=$MANAGER_PID
    local line
    read -r -t 30 line <&"${MANAGER[0]}" || fail "the session manager did not answer"
    [[ $line == registered\ * ]] || fail "the editor did not join the session: $line"
    attach_editor "${line#registered }"
}

# shut_down SAVE_TYPE: prints the session manager's answer.
shut_down() {
    local answer
    echo "shutdown $1" >&"${MANAGER[1]}"
    read -r -t 30 answer <&"${MANAGER[0]}" || fail "no answer to a shut-down with save type $1"
    echo "$answer"
}

end_session() {
    local input=${MANAGER[1]}
    exec {input}>&- # the end of its input ends the session manager
    wait "$manager_pid" || true
    manager_pid=""
    pid=""
}

start_session
click_cell 1 0
for type in Global Local Both; do
    answer=$(shut_down "$type")
    [[ $answer == cancelled\ * ]] || fail "save type $type after a cell click: $answer"
    settle # the window is still open and takes input
    echo "save type $type, drawing unsaved: cancelled: ok"
done
end_session

for type in Global Local Both; do
    start_session
    answer=$(shut_down "$type")
    [ "$answer" = "exited 0 interactions=0" ] || fail "save type $type on a fresh editor: $answer"
    echo "save type $type, nothing unsaved: ended with status 0, no interaction: ok"
    end_session
done
echo "6 passed, 0 failed"
