#!/usr/bin/env bash
# Installs the whole build into STAGE as a package would install it: prefix /usr, DESTDIR.
# Usage: stage.sh CMAKE BUILD_DIR STAGE
set -euo pipefail
cmake=$1 build=$2 stage=$3
rm -rf "$stage"
DESTDIR="$stage" "$cmake" --install "$build" --prefix /usr
