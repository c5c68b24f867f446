#!/usr/bin/env bash
# Runs every command-line example of the README as a reader types it, each in a folder of its
# own holding the files the examples name: each exits 0 and writes the files its -o names.
# Usage: readme_examples.sh README QUILLGRID_CLI FIXTURES
set -euo pipefail
readme=$1 cli=$2 fixtures=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

fail() {
    echo "FAIL: $*"
    failed=1
}

# What a reader has at hand: the fonts the README names, written as such files are found
# (fixtures/), Debian's 5x8 font imported as the fonts the examples draw and convert, the
# first font of the README's walk-through, a sheet and binaries made from them, the CIRCUITPY
# drive as a folder, a Rust project's src/ and an editor's draft left behind.
home=$work/home
mkdir "$home"
cp -L "$fixtures"/* "$home/"
(
    cd "$home"
    pcf=/usr/share/fonts/X11/misc/5x8.pcf.gz
    for font in lcd ascii font; do
        "$cli" import "$pcf" -o "$font.qgx" 2>/dev/null
    done
    "$cli" import "$pcf" --charset koi8-r -o cyrillic.qgx 2>/dev/null
    "$cli" import heart.txt -o heart.qgx
    "$cli" render font.qgx --sheet -o sheet.png
    mkdir CIRCUITPY src
    "$cli" export circuitpython lcd.qgx -o CIRCUITPY/font5x8.bin
    # A raw binary: a header of two bytes, then two glyphs of five column bytes.
    printf '\005\010\000\000\137\000\000\000\007\000\007\000' >font.bin
    # A draft of an editor that ended: "A" at position 65, nothing described.
    drafts=.local/state/quillgrid/drafts
    mkdir -p .local/state
    mkdir -m 700 .local/state/quillgrid "$drafts"
    {
        printf 'QUILLGRID DRAFT 1\neditor 4711 1234567\nwritten 1765823400\n'
        printf 'position 65\ncount 66\nglyphs\n'
        head -c 325 /dev/zero
        printf '\176\021\021\021\176'
        head -c 950 /dev/zero
        printf '\ndescriptions\n'
        for _ in $(seq 256); do printf '0\n\n'; done
        printf 'end\n'
    } >"$drafts/4711-1234567.qgdraft"
    chmod 600 "$drafts/4711-1234567.qgdraft"
)

# The board's drive of the CircuitPython examples is the folder made above.
# shellcheck disable=SC2016 # the README's words, not expanded here
board='/media/$USER/CIRCUITPY'
count=0
while IFS=$'\t' read -r line command; do
    count=$((count + 1))
    run=$work/run
    rm -rf "$run"
    cp -a "$home" "$run"
    command=${command//"$board"/CIRCUITPY}
    status=0
    (cd "$run" && env -i PATH="$(dirname "$cli"):/usr/bin:/bin" HOME="$run" USER=reader \
        LC_ALL=C.UTF-8 bash -c "$command") >"$work/out" 2>"$work/err" || status=$?
    if [ "$status" -ne 0 ]; then
        fail "README line $line: exit status $status: $command: $(cat "$work/err")"
        continue
    fi
    outputs=$command
    while [[ $outputs =~ \ -o\ ([^ ]+)(.*) ]]; do
        [ -s "$run/${BASH_REMATCH[1]}" ] ||
            fail "README line $line: no file ${BASH_REMATCH[1]}: $command"
        outputs=${BASH_REMATCH[2]}
    done
done < <(awk -f "$here/readme_examples.awk" "$readme")

[ "$count" -gt 0 ] || fail "no example found in $readme"
[ "$failed" = 0 ] && echo "$count README examples: ok"
exit "$failed"
