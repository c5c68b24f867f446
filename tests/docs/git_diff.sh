#!/usr/bin/env bash
# The README's git set-up, run as a reader runs it in a repository of fonts: a changed pixel
# shows in `git diff` as rows of the show text, under a hunk header that names its glyph.
# Usage: git_diff.sh README QUILLGRID_CLI
set -euo pipefail
readme=$1 cli=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work GIT_CONFIG_NOSYSTEM=1 PATH="$(dirname "$cli"):$PATH"

block() { # POSITION DESCRIPTION LAST_ROW
    printf '%s %s\n.###.\n#...#\n#...#\n#...#\n#####\n#...#\n#...#\n%s\n\n' "$1" "$2" "$3"
}
mkdir "$work/repo"
cd "$work/repo"
git init -q
git config user.email reader@example.org
git config user.name Reader
# The README's own lines: its two git config commands and its .gitattributes line.
grep -E "^ *git config diff\.quillgrid\.|^ *echo '\*\.qgx diff=quillgrid'" "$readme" >setup.sh
[ "$(wc -l <setup.sh)" -eq 3 ] || { echo "FAIL: the README's git set-up is not 3 lines"; exit 1; }
bash setup.sh
rm setup.sh
{ block 64 at .....; block 65 A .....; block 66 B .....; echo '# 3 glyphs'; } | quillgrid-cli import - -o font.qgx
git add .gitattributes font.qgx
git commit -qm font
{ block 64 at .....; block 65 A '#...#'; block 66 B .....; echo '# 3 glyphs'; } | quillgrid-cli import - -o font.qgx
diff=$(git diff font.qgx)
header=$(grep '^@@' <<<"$diff")
case "$header" in
*'@@ 65 A') ;;
*) echo "FAIL: the hunk header does not name glyph 65: $header"; echo "$diff"; exit 1 ;;
esac
grep -qx -- '-.....' <<<"$diff" && grep -qx -- '+#...#' <<<"$diff" ||
    { echo "FAIL: the changed row is not in the diff"; echo "$diff"; exit 1; }
echo "git diff names the glyph: $header"
