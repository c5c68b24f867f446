#!/usr/bin/env bash
# The example firmware project finds the staged install through find_package(Quillgrid) and
# builds, its font table made by the staged quillgrid-cli.
# Usage: cmake_package.sh STAGE EXAMPLE_SOURCE EXAMPLE_BUILD HAS_CLI(0|1)
set -euo pipefail
stage=$1 example=$2 build=$3 has_cli=$4
if [ "$has_cli" != 1 ] || [ ! -d "$example" ]; then
    echo "no quillgrid-cli or no example project in this tree: skipped"
    exit 77
fi
rm -rf "$build"
cmake -S "$example" -B "$build" -DCMAKE_PREFIX_PATH="$stage/usr"
grep -q "^Quillgrid_DIR:PATH=$stage/usr/" "$build/CMakeCache.txt" ||
    { echo "FAIL: Quillgrid was not found in the staged install"; exit 1; }
cmake --build "$build" --verbose
