#!/usr/bin/env bash
# Debian's package checker finds no error and no warning beyond the one kept on purpose:
#   initial-upload-closes-no-bugs: the first changelog entry closes no ITP bug, since the
#   packages are not uploaded to the Debian archive.
# Usage: lintian.sh DEBS_DIR
set -euo pipefail
debs=$1
lintian --fail-on error,warning --suppress-tags initial-upload-closes-no-bugs "$debs"/*.deb
echo "lintian: ok"
