#!/usr/bin/env bash
# Builds both Debian packages into OUT, as scripts/package does into build/.
# Usage: build_debs.sh CPACK CPACK_CONFIG OUT
set -euo pipefail
cpack=$1 config=$2 out=$3
rm -rf "$out"
"$cpack" --config "$config" -B "$out"
ls -1 "$out"/*.deb
