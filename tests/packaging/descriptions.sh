#!/usr/bin/env bash
# Each package's description names every format, as quillgrid-cli lists them: the editor's
# every export format, the command-line tool's every export and import format.
# Usage: descriptions.sh DEBS_DIR BUILT_QUILLGRID_CLI
set -euo pipefail
debs=$1 cli=$2

fail() {
    echo "FAIL: $*"
    exit 1
}

# The titles in a help line's list "A, B, C or D", one a line.
titles() {
    sed -e "s/^$1//" -e "s/$2\$//" -e 's/ or /, /' | sed 's/, /\n/g'
}
exports=$("$cli" export --help | head -1 | titles 'Write a font as ' '')
imports=$("$cli" import --help | head -1 | titles 'Make a Quillgrid font of a ' ' font')
[ "$(wc -l <<<"$exports")" -ge 13 ] || fail "the export formats were not listed: $exports"
[ "$(wc -l <<<"$imports")" -ge 14 ] || fail "the import formats were not listed: $imports"

check() {
    local package=$1 formats=$2
    local description
    description=$(dpkg-deb --field "$debs/${package}"_*.deb Description | tr '\n' ' ' | tr -s ' ')
    while read -r title; do
        grep -qw -- "$title" <<<"$description" || fail "$package's description lacks $title"
    done <<<"$formats"
}
check quillgrid "$exports"
check quillgrid-cli "$exports
$imports"
echo "descriptions: every format named"
