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

set(expected "symbols: 10 22 20 22 10 30 3E 7F 3E 30 06 09 09 06 00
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
