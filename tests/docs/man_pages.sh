#!/usr/bin/env bash
# The manual pages format without a word from groff, and their rendered text holds each
# command-line example of the README as a line of its own, character for character.
# Usage: man_pages.sh README PAGE...
set -euo pipefail
readme=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

fail() {
    echo "FAIL: $*"
    failed=1
}

for page in "$@"; do
    # A "-" or "'" that the source does not write as \- or \(aq is drawn as a hyphen and a
    # closing quote, as groff may draw them where no local setting makes them ASCII (Debian's
    # does): no shell takes those.
    strict=$work/$(basename "$page")
    awk '{ print } /^\.TH / { print ".char - \\[hy]"; print ".char \047 \\[cq]" }' "$page" >"$strict"
    text=$strict.txt
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$strict" 2>&1 >"$text")
    [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
    # Each line without its indent, so that an example matches a whole line.
    sed 's/^ *//' "$text" >>"$work/lines"
done

count=0
while IFS=$'\t' read -r line command; do
    count=$((count + 1))
    grep -qxF -- "$command" "$work/lines" ||
        fail "README line $line is in no manual page: $command"
done < <(awk -f "$here/readme_examples.awk" "$readme")

[ "$count" -gt 0 ] || fail "no example found in $readme"
[ "$failed" = 0 ] && echo "$# manual pages, $count README examples: ok"
exit "$failed"
