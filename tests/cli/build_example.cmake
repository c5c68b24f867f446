# Configures, builds and runs examples/firmware against a built quillgrid-cli, then checks
# what the program printed. Called by ctest with CLI, SOURCE, MODULE_DIR, BINARY, GENERATOR.
# A copy of the example, so that the test may change its font.
file(REMOVE_RECURSE "${BINARY}")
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
run_step(build ${CMAKE_COMMAND} --build "${BUILD}")
run_step(run "${BUILD}/firmware")

set(expected "fonts: 10 22 20 22 10 30 3E 7F 3E 30 06 09 09 06 00
cgram: 00 0A 00 00 11 0E 00 00 04 0E 0E 0E 1F 1F 04 00 0C 12 12 0C 00 00 00 00
tables match the font
")
if(NOT step_output STREQUAL expected)
    message(FATAL_ERROR "The example printed:\n${step_output}\nexpected:\n${expected}")
endif()

run_step(run "${BUILD}/gfx_text")
set(expected "........#....##...
.#.#...###..#..#..
.......###..#..#..
.......###...##...
#...#.#####.......
.###..#####.......
........#.........
..................
the GFX font matches the font
")
if(NOT step_output STREQUAL expected)
    message(FATAL_ERROR "The GFX example printed:\n${step_output}\nexpected:\n${expected}")
endif()

# A changed font regenerates the table: the build must run the export again.
file(TOUCH "${SOURCE}/symbols.qgx")
run_step(rebuild ${CMAKE_COMMAND} --build "${BUILD}")
if(NOT step_output MATCHES "Generating")
    message(FATAL_ERROR "Touching the font did not regenerate the table:\n${step_output}")
endif()

# The function knows the formats and options quillgrid-cli lists: a format's own options are
# taken, another format's are refused at configure time, and so is a format it lacks.
set(PROBE "${BINARY}/probe")
function(configure_probe call)
    file(WRITE "${PROBE}/source/main.c" "int main(void) { return 0; }\n")
    file(WRITE "${PROBE}/source/CMakeLists.txt" "cmake_minimum_required(VERSION 3.22)
project(Probe LANGUAGES C)
include(Quillgrid)
add_executable(probe main.c)
${call}
")
    execute_process(COMMAND ${CMAKE_COMMAND} -S "${PROBE}/source" -B "${PROBE}/build"
                            -G "${GENERATOR}" "-DCMAKE_MODULE_PATH=${MODULE_DIR}"
                            "-DQUILLGRID_CLI=${CLI}"
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    file(REMOVE_RECURSE "${PROBE}/build")
    set(probe_status "${status}" PARENT_SCOPE)
    set(probe_output "${out}" PARENT_SCOPE)
endfunction()

configure_probe("quillgrid_add_font_table(probe ${SOURCE}/symbols.qgx LANG bdf)")
if(NOT probe_status EQUAL 0)
    message(FATAL_ERROR "LANG bdf was refused:\n${probe_output}")
endif()
foreach(case
        "LANG asm TYPE char|TYPE is no option of LANG asm"
        "DIRECTIVE DB|DIRECTIVE is no option of LANG c"
        "LANG cobol|LANG is one of c, asm, .*, not cobol")
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 arguments)
    list(GET case 1 expected)
    configure_probe("quillgrid_add_font_table(probe ${SOURCE}/symbols.qgx ${arguments})")
    string(REPLACE "\n" " " flat "${probe_output}")
    string(REGEX REPLACE " +" " " flat "${flat}")
    if(probe_status EQUAL 0 OR NOT flat MATCHES "${expected}")
        message(FATAL_ERROR "'${arguments}' gave ${probe_status}:\n${probe_output}")
    endif()
endforeach()

# Each format writes its own file by default, and FIRST and LAST reach the export.
file(WRITE "${PROBE}/source/CMakeLists.txt" "cmake_minimum_required(VERSION 3.22)
project(Probe LANGUAGES C)
include(Quillgrid)
add_executable(probe main.c)
quillgrid_add_font_table(probe ${SOURCE}/symbols.qgx LANG micropython FIRST 1 LAST 2)
quillgrid_add_font_table(probe ${SOURCE}/symbols.qgx LANG circuitpython)
quillgrid_add_font_table(probe ${SOURCE}/symbols.qgx LANG gfx)
quillgrid_add_font_table(probe ${SOURCE}/symbols.qgx)
quillgrid_add_font_table(probe ${SOURCE}/symbols.qgx LANG embedded-graphics)
quillgrid_add_font_table(probe ${SOURCE}/symbols.qgx LANG embedded-graphics OUTPUT glyphs.rs)
")
run_step(configure ${CMAKE_COMMAND} -S "${PROBE}/source" -B "${PROBE}/build" -G "${GENERATOR}"
    "-DCMAKE_MODULE_PATH=${MODULE_DIR}" "-DQUILLGRID_CLI=${CLI}")
run_step(build ${CMAKE_COMMAND} --build "${PROBE}/build")
set(generated "${PROBE}/build/quillgrid/probe")
file(READ "${generated}/fonts.py" module)
file(SIZE "${generated}/font5x8.bin" binary_size)
if(NOT module MATCHES "\nFIRST = 1\nLAST = 2\n" OR NOT binary_size EQUAL 1282
   OR NOT EXISTS "${generated}/fonts_gfx.h" OR NOT EXISTS "${generated}/fonts.h")
    message(FATAL_ERROR "The probe's files are not as asked:\n${module}\n${binary_size} bytes")
endif()
# A format of two files: both are the command's outputs, so a missing image is made again.
foreach(pair "${generated}/fonts" "${PROBE}/build/glyphs")
    if(NOT EXISTS "${pair}.rs" OR NOT EXISTS "${pair}.raw")
        message(FATAL_ERROR "${pair}.rs and ${pair}.raw were not both written")
    endif()
    file(REMOVE "${pair}.raw")
endforeach()
run_step(rebuild ${CMAKE_COMMAND} --build "${PROBE}/build")
if(NOT EXISTS "${generated}/fonts.raw" OR NOT EXISTS "${PROBE}/build/glyphs.raw")
    message(FATAL_ERROR "A rebuild did not make the removed images again:\n${step_output}")
endif()
