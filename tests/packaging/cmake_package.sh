#!/usr/bin/env bash
# A CMake project finds the staged install through find_package(Quillgrid): the example
# firmware project, with find_package at its top as a user's project has it, configures,
# builds its font tables with the staged quillgrid-cli, and its program finds them right.
# Usage: cmake_package.sh STAGE EXAMPLE_SOURCE WORK_DIR
set -euo pipefail
stage=$1 example=$2 work=$3

fail() {
    echo "FAIL: $*"
    exit 1
}

rm -rf "$work"
mkdir -p "$work"
echo 'find_package(Quillgrid 1 REQUIRED)' >"$work/find_quillgrid.cmake"
cmake -S "$example" -B "$work/build" -G Ninja -DCMAKE_PREFIX_PATH="$stage/usr" \
    -DCMAKE_PROJECT_TOP_LEVEL_INCLUDES="$work/find_quillgrid.cmake"
grep -q "^Quillgrid_DIR:PATH=$stage/usr/lib" "$work/build/CMakeCache.txt" ||
    fail "Quillgrid was not found in the staged install"
grep -q "$stage/usr/bin/quillgrid-cli export c" "$work/build/build.ninja" ||
    fail "the font tables are not made by the staged quillgrid-cli"
cmake --build "$work/build"
"$work/build/firmware" || fail "the example's tables differ from its font"
