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

# A cross build whose toolchain file confines find_package to the target's root finds the
# build host's package only through Quillgrid_DIR, and runs the host's quillgrid-cli.
mkdir -p "$work/sysroot"
cat >"$work/toolchain.cmake" <<TOOLCHAIN
set(CMAKE_FIND_ROOT_PATH "$work/sysroot")
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
TOOLCHAIN
cross=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" -DCMAKE_PREFIX_PATH="$stage/usr"
    -DCMAKE_PROJECT_TOP_LEVEL_INCLUDES="$work/find_quillgrid.cmake")
! cmake -S "$example" -B "$work/confined" "${cross[@]}" >"$work/confined.log" 2>&1 &&
    grep -q 'Could not find a package configuration file provided by "Quillgrid"' \
        "$work/confined.log" || fail "the toolchain file did not confine find_package"
package_dir=$(sed -n 's/^Quillgrid_DIR:PATH=//p' "$work/build/CMakeCache.txt")
cmake -S "$example" -B "$work/cross" "${cross[@]}" -DQuillgrid_DIR="$package_dir"
grep -q "$stage/usr/bin/quillgrid-cli export c" "$work/cross/build.ninja" ||
    fail "the cross build's tables are not made by the host's quillgrid-cli"
cmake --build "$work/cross"
