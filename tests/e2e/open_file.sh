#!/usr/bin/env bash
# The editor started with a file, as the file manager starts it: a font file shows its glyph 0
# on the grid, also under a name that is not UTF-8; a missing one shows Open's error box, then
# the window; a wrong command line ends with status 2 before any window is mapped, the help
# and the version with status 0.
# Usage: open_file.sh XPROBE QUILLGRID_EXECUTABLE   (run under with_xvfb.sh)
set -euo pipefail

xprobe=$(realpath "$1")
editor=$(realpath "$2")
work=$(mktemp -d)
# shellcheck source=editor.sh
source "$(dirname "${BASH_SOURCE[0]}")/editor.sh"
trap 'stop_editor; rm -rf "$work"; remove_state_home' EXIT
# Without a runtime folder Qt warns on standard error, where the usage line must stand alone.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
passed=0

# The grid as rows of '#' (lit, black) and '.' (unlit, gray), joined by '/'; cells are
# measured as click_cell measures them.
grid_picture() {
    local points=() row column colours picture="" i=0 colour
    for row in 0 1 2 3 4 5 6 7; do
        for column in 0 1 2 3 4; do
            points+=($((8 + 64 + 8 + 24 * column + 11)) $((menu_height + 8 + 8 + 8 + 24 * row + 11)))
        done
    done
    colours=$("$xprobe" pixels "$window" "${points[@]}")
    for colour in $colours; do
        case $colour in
        000000) picture+="#" ;;
        808080) picture+="." ;;
        *) picture+="?" ;;
        esac
        i=$((i + 1))
        [ $((i % 5)) -eq 0 ] && [ "$i" -lt 40 ] && picture+="/"
    done
    echo "$picture"
}

grid_is() {
    [ "$(grid_picture)" = "$1" ]
}

# A font file whose glyph 0 is the columns 1F 00 01 80 FF, described "zero".
{
    printf '\x1f\x00\x01\x80\xff'
    head -c 1270 /dev/zero
    printf 'zero\n'
    for _ in $(seq 254); do printf '\n'; done
} >"$work/f.qgx"

# The same font under a name that is not UTF-8 (é in Latin-1): its bytes reach the file
# system as they were given.
latin1=$'caf\xe9.qgx'
cp "$work/f.qgx" "$work/$latin1"

expected='#.#.#/#...#/#...#/#...#/#...#/....#/....#/...##'
for file in f.qgx "$latin1"; do
    "$editor" "$work/$file" &
    attach_editor $!
    wait_until 10 grid_is "$expected" ||
        fail "$(printf %q "$file"): the grid shows $(grid_picture), not $expected"
    stop_editor
    echo "quillgrid $(printf %q "$file") shows its glyph 0: ok"
    passed=$((passed + 1))
done

blank='...../...../...../...../...../...../...../.....'
"$editor" "$work/missing.qgx" &
pid=$!
# The box comes over the window, which takes no clicks meanwhile: the box is found by its
# size, not through the window's menu.
wait_until 10 more_windows_than 1 || fail "no error box for a missing file"
box=""
for candidate in $(xdotool search --onlyvisible --pid "$pid" --name '^Quillgrid$'); do
    eval "$(xdotool getwindowgeometry --shell "$candidate")"
    [ "$WIDTH" -ne 289 ] && box=$candidate
done
[ -n "$box" ] || fail "no window besides the main window"
expect_error_box "$box" "Cannot open the file \"$work/missing.qgx\": No such file or directory"
attach_editor "$pid"
grid_is "$blank" || fail "the grid shows $(grid_picture) after a failed open"
stop_editor
echo "quillgrid missing.qgx shows Open's error box, then the window: ok"
passed=$((passed + 1))

# Usage errors, with and without an option of Qt's own, which Qt takes out first.
while IFS='|' read -r name arguments; do
    read -ra args <<<"$arguments"
    status=0
    mapped=$("$xprobe" maps "$editor" "${args[@]}" 2>"$work/stderr") || status=$?
    [ "$status" -eq 2 ] || fail "$name: status $status, not 2"
    [ "$mapped" = 0 ] || fail "$name: $mapped windows mapped"
    if [ "$(wc -l <"$work/stderr")" -ne 1 ] ||
        ! grep -q '^quillgrid: .*Usage: quillgrid ' "$work/stderr"; then
        fail "$name: standard error holds: $(cat "$work/stderr")"
    fi
    echo "$name: status 2, one line of usage, no window: ok"
    passed=$((passed + 1))
done <<EOT
two files|a.qgx b.qgx
two files after -platform xcb|-platform xcb a.qgx b.qgx
unknown option|--bogus
unknown option after -style fusion|-style fusion --bogus a.qgx
EOT

# The version and the help, by either name: printed, status 0 and no window.
while IFS='|' read -r arguments pattern; do
    read -ra args <<<"$arguments"
    status=0
    output=$("$xprobe" maps "$editor" "${args[@]}" 2>"$work/stderr") || status=$?
    [ "$status" -eq 0 ] || fail "$arguments: status $status, not 0: $(cat "$work/stderr")"
    [ "$(tail -n 1 <<<"$output")" = 0 ] || fail "$arguments: a window was mapped"
    first=$(head -n 1 <<<"$output")
    [[ $first =~ $pattern ]] || fail "$arguments printed: $output"
    echo "$arguments: $first, status 0, no window: ok"
    passed=$((passed + 1))
done <<'EOT'
--version|^quillgrid [0-9]+(\.[0-9]+)+$
-v|^quillgrid [0-9]+(\.[0-9]+)+$
-platform xcb --help|^Usage: quillgrid \[FILE\]$
-h|^Usage: quillgrid \[FILE\]$
EOT

echo "$passed passed, 0 failed"
