# Configures, builds and runs the sample project fonttables/ against a built quillgrid-cli with
# one generator, rebuilds it, and configures probes whose calls CMake must refuse. Called by
# ctest with CLI, SOURCE, MODULE_DIR, BINARY, GENERATOR.
file(REMOVE_RECURSE "${BINARY}")
# A copy of the project, so that the test may touch its fonts.
file(COPY "${SOURCE}/" DESTINATION "${BINARY}/source")
set(SOURCE "${BINARY}/source")
set(BUILD "${BINARY}/build")

function(run_step what)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${what} failed (${status}):\n${out}")
    endif()
    set(step_output "${out}" PARENT_SCOPE)
endfunction()

run_step(configure ${CMAKE_COMMAND} -S "${SOURCE}" -B "${BUILD}" -G "${GENERATOR}"
    "-DCMAKE_MODULE_PATH=${MODULE_DIR}" "-DQUILLGRID_CLI=${CLI}")
run_step(build ${CMAKE_COMMAND} --build "${BUILD}" -j8)
run_step(run "${BUILD}/panel")
set(expected "u8g2: 3 and 3 glyphs
zephyr: 2 fonts
zephyr: 5x8, 0 to 2
zephyr: 5x8, 48 to 50
")
# The linker may put the two fonts in either order.
string(REPLACE "0 to 2\nzephyr: 5x8, 48 to 50" "48 to 50\nzephyr: 5x8, 0 to 2" swapped "${expected}")
if(NOT step_output STREQUAL expected AND NOT step_output STREQUAL swapped)
    message(FATAL_ERROR "The sample printed:\n${step_output}\nexpected:\n${expected}")
endif()

file(READ "${BUILD}/tables.txt" tables)
set(generated "${BUILD}/quillgrid/panel")
set(expected "${generated}/icons.h;${generated}/icons_u8g2.h;${generated}/icons_zephyr.c;\
${generated}/big_digits.h;${generated}/big_digits_u8g2.h;${generated}/big_digits_zephyr.c")
if(NOT tables STREQUAL expected)
    message(FATAL_ERROR "OUT_VAR gave:\n${tables}\nexpected:\n${expected}")
endif()

# Nothing changed, nothing is made again.
run_step(rebuild ${CMAKE_COMMAND} --build "${BUILD}" -j8)
if(step_output MATCHES "Generating|Building|Linking")
    message(FATAL_ERROR "An unchanged rebuild made things again:\n${step_output}")
endif()

# A touched font runs its exports again.
function(modification_times out)
    execute_process(COMMAND stat -c "%n %y" ${tables} OUTPUT_VARIABLE times)
    set(${out} "${times}" PARENT_SCOPE)
endfunction()
modification_times(before)
file(TOUCH "${SOURCE}/icons.qgx")
run_step(rebuild ${CMAKE_COMMAND} --build "${BUILD}" -j8)
if(NOT step_output MATCHES "Generating ${generated}/icons.h")
    message(FATAL_ERROR "Touching a font did not run its export again:\n${step_output}")
endif()
# An export leaves a file of the same bytes as it is, so nothing that includes it is compiled
# again.
modification_times(after)
if(NOT after STREQUAL before OR step_output MATCHES "Building")
    message(FATAL_ERROR "Unchanged tables were written again:\n${before}\n${after}\n"
                        "${step_output}")
endif()

# The calls CMake takes or refuses as it configures, each in a probe project of its own.
set(PROBE "${BINARY}/probe")
file(WRITE "${PROBE}/source/main.c" "int main(void) { return 0; }\n")
file(COPY "${SOURCE}/icons.qgx" DESTINATION "${PROBE}/source")
file(COPY_FILE "${SOURCE}/icons.qgx" "${PROBE}/source/int.qgx")
# A gzipped BDF font, named after its name without either suffix.
run_step(bdf "${CLI}" export bdf "${SOURCE}/icons.qgx" -o "${PROBE}/source/tiny.bdf")
run_step(gzip gzip -n "${PROBE}/source/tiny.bdf")
function(write_probe calls)
    file(WRITE "${PROBE}/source/CMakeLists.txt" "cmake_minimum_required(VERSION 3.22)
project(Probe LANGUAGES C)
include(Quillgrid)
add_executable(probe main.c)
${calls}
")
endfunction()
function(configure_probe calls)
    write_probe("${calls}")
    execute_process(COMMAND ${CMAKE_COMMAND} -S "${PROBE}/source" -B "${PROBE}/build"
                            -G "${GENERATOR}" "-DCMAKE_MODULE_PATH=${MODULE_DIR}"
                            "-DQUILLGRID_CLI=${CLI}"
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    string(REPLACE "\n" " " out "${out}")
    string(REGEX REPLACE " +" " " out "${out}")
    set(probe_status "${status}" PARENT_SCOPE)
    set(probe_output "${out}" PARENT_SCOPE)
endfunction()

configure_probe("quillgrid_add_font_table(probe icons.qgx LANG bdf)")
if(NOT probe_status EQUAL 0)
    message(FATAL_ERROR "LANG bdf was refused:\n${probe_output}")
endif()
file(REMOVE_RECURSE "${PROBE}/build")
# Each case: the arguments after the target, |, what the message must say.
foreach(case
        "icons.qgx NAME int|LANG c: NAME: must not be a C or C.. keyword \\(\"int\" is one\\)"
        "icons.qgx LANG u8g2 FIRST 300|LANG u8g2: FIRST: Value 300 not in range 0 to 255"
        "icons.qgx FIRST 9 LAST 3|LANG c: The first position \\(9\\) comes after the last \\(3\\)"
        "icons.qgx TYPE const-char|LANG c: TYPE: must be 1 to 8 words"
        "int.qgx|LANG c: NAME int after the font int.qgx: must not be a C or C.. keyword .*; give NAME"
        "icons.qgx LANG c u8g2 NAME x|NAME names one table: give it with one font and one LANG"
        "icons.qgx int.qgx OUTPUT x.h|OUTPUT names one table"
        "icons.qgx LANG asm u8g2 TYPE char|TYPE is no option of LANG asm or u8g2"
        "icons.qgx DIRECTIVE DB|DIRECTIVE is no option of LANG c"
        "icons.qgx LANG cobol|LANG is one of c, asm, .*, not cobol"
        "icons.qgx)\nquillgrid_add_font_table(probe icons.qgx|quillgrid/probe/icons.h is written for .*icons.qgx LANG c already; give OUTPUT")
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 arguments)
    list(GET case 1 expected)
    configure_probe("quillgrid_add_font_table(probe ${arguments})")
    if(probe_status EQUAL 0 OR NOT probe_output MATCHES "${expected}")
        message(FATAL_ERROR "'${arguments}' gave ${probe_status}:\n${probe_output}")
    endif()
    file(REMOVE_RECURSE "${PROBE}/build")
endforeach()

# Each format writes its own file by default, and FIRST and LAST reach the export.
configure_probe("quillgrid_add_font_table(probe icons.qgx LANG micropython FIRST 1 LAST 2)
quillgrid_add_font_table(probe icons.qgx LANG circuitpython gfx c embedded-graphics)
quillgrid_add_font_table(probe icons.qgx LANG embedded-graphics OUTPUT glyphs.rs)
quillgrid_add_font_table(probe tiny.bdf.gz)")
if(NOT probe_status EQUAL 0)
    message(FATAL_ERROR "The probe did not configure:\n${probe_output}")
endif()
run_step(build ${CMAKE_COMMAND} --build "${PROBE}/build")
set(generated "${PROBE}/build/quillgrid/probe")
file(READ "${generated}/icons.py" module)
file(SIZE "${generated}/icons.bin" binary_size)
if(NOT module MATCHES "\nFIRST = 1\nLAST = 2\n" OR NOT binary_size EQUAL 1282
   OR NOT EXISTS "${generated}/icons_gfx.h" OR NOT EXISTS "${generated}/icons.h"
   OR NOT EXISTS "${generated}/tiny.h")
    message(FATAL_ERROR "The probe's files are not as asked:\n${module}\n${binary_size} bytes")
endif()
# A format of two files: both are the command's outputs, so a missing image is made again
# (by Ninja: Makefiles make a command's first output only).
foreach(pair "${generated}/icons" "${PROBE}/build/glyphs")
    if(NOT EXISTS "${pair}.rs" OR NOT EXISTS "${pair}.raw")
        message(FATAL_ERROR "${pair}.rs and ${pair}.raw were not both written")
    endif()
    file(REMOVE "${pair}.raw")
endforeach()
if(GENERATOR STREQUAL "Ninja")
    run_step(rebuild ${CMAKE_COMMAND} --build "${PROBE}/build")
    if(NOT EXISTS "${generated}/icons.raw" OR NOT EXISTS "${PROBE}/build/glyphs.raw")
        message(FATAL_ERROR "A rebuild did not make the removed images again:\n${step_output}")
    endif()
endif()

# In a cross build whose toolchain file confines programs to the target's root, quillgrid-cli
# is still found on the build host's PATH.
find_program(compiler cc REQUIRED)
if(GENERATOR STREQUAL "Ninja")
    find_program(make_program ninja REQUIRED)
else()
    find_program(make_program make REQUIRED)
endif()
file(MAKE_DIRECTORY "${PROBE}/sysroot")
file(WRITE "${PROBE}/toolchain.cmake" "set(CMAKE_C_COMPILER ${compiler})
set(CMAKE_MAKE_PROGRAM ${make_program} CACHE FILEPATH \"\")
set(CMAKE_FIND_ROOT_PATH ${PROBE}/sysroot)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM ONLY)
")
write_probe("quillgrid_add_font_table(probe icons.qgx)")
file(REMOVE_RECURSE "${PROBE}/build")
get_filename_component(cli_dir "${CLI}" DIRECTORY)
run_step(cross ${CMAKE_COMMAND} -E env "PATH=${cli_dir}:$ENV{PATH}"
    ${CMAKE_COMMAND} -S "${PROBE}/source" -B "${PROBE}/build" -G "${GENERATOR}"
    "-DCMAKE_MODULE_PATH=${MODULE_DIR}" "-DCMAKE_TOOLCHAIN_FILE=${PROBE}/toolchain.cmake")
file(STRINGS "${PROBE}/build/CMakeCache.txt" cached REGEX "^QUILLGRID_CLI:")
if(NOT cached STREQUAL "QUILLGRID_CLI:FILEPATH=${CLI}")
    message(FATAL_ERROR "The cross build did not find the host's quillgrid-cli: ${cached}")
endif()
