# Quillgrid.cmake: font tables from Quillgrid fonts, generated at build time.
#
#   include(Quillgrid)      # with this folder on CMAKE_MODULE_PATH
#
#   quillgrid_add_font_table(TARGET FONT.qgx
#       [LANG c|asm] [NAME name] [TYPE type] [COUNT n] [LAYOUT columns|rows]
#       [DIRECTIVE .db|.data|DB] [NUMBERS 00h|0x00] [OUTPUT file])
#
# Runs `quillgrid-cli export LANG FONT.qgx` whenever the font changes and adds the result to
# TARGET. Without OUTPUT it writes fonts.h (LANG c, the default) or fonts.asm (LANG asm) into
# ${CMAKE_CURRENT_BINARY_DIR}/quillgrid/<TARGET>/ and puts that folder on TARGET's include
# path, so that `#include "fonts.h"` just works. A relative OUTPUT is taken from
# ${CMAKE_CURRENT_BINARY_DIR}. The options left out take the export's defaults: NAME fonts,
# TYPE char, DIRECTIVE .db, NUMBERS 00h, LAYOUT columns and COUNT up to the last used glyph.
# The generated file is not compiled on its own: it is there to be included.
#
# Which quillgrid-cli runs, first match wins:
#   QUILLGRID_CLI              a variable (or cache entry) holding the program's path
#   Quillgrid::quillgrid-cli   an imported or built executable target of that name
#   find_program(quillgrid-cli), whose result is cached in QUILLGRID_CLI
include_guard(GLOBAL)

function(_quillgrid_cli_command out)
    if(QUILLGRID_CLI)
        set(${out} "${QUILLGRID_CLI}" PARENT_SCOPE)
    elseif(TARGET Quillgrid::quillgrid-cli)
        set(${out} Quillgrid::quillgrid-cli PARENT_SCOPE)
    else()
        find_program(QUILLGRID_CLI quillgrid-cli)
        if(NOT QUILLGRID_CLI)
            message(FATAL_ERROR "quillgrid_add_font_table: quillgrid-cli not found; "
                                "set QUILLGRID_CLI to its path")
        endif()
        set(${out} "${QUILLGRID_CLI}" PARENT_SCOPE)
    endif()
endfunction()

function(quillgrid_add_font_table target font)
    cmake_parse_arguments(PARSE_ARGV 2 arg ""
        "LANG;NAME;TYPE;COUNT;LAYOUT;DIRECTIVE;NUMBERS;OUTPUT" "")
    if(arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "quillgrid_add_font_table: unknown arguments ${arg_UNPARSED_ARGUMENTS}")
    endif()
    if(NOT TARGET ${target})
        message(FATAL_ERROR "quillgrid_add_font_table: ${target} is not a target")
    endif()
    if(NOT arg_LANG)
        set(arg_LANG c)
    endif()

    set(options "")
    if(arg_LANG STREQUAL "c")
        set(default_name fonts.h)
        if(DEFINED arg_TYPE)
            list(APPEND options --type "${arg_TYPE}")
        endif()
        if(DEFINED arg_DIRECTIVE OR DEFINED arg_NUMBERS)
            message(FATAL_ERROR "quillgrid_add_font_table: DIRECTIVE and NUMBERS need LANG asm")
        endif()
    elseif(arg_LANG STREQUAL "asm")
        set(default_name fonts.asm)
        if(DEFINED arg_DIRECTIVE)
            list(APPEND options --directive "${arg_DIRECTIVE}")
        endif()
        if(DEFINED arg_NUMBERS)
            list(APPEND options --numbers "${arg_NUMBERS}")
        endif()
        if(DEFINED arg_TYPE)
            message(FATAL_ERROR "quillgrid_add_font_table: TYPE needs LANG c")
        endif()
    else()
        message(FATAL_ERROR "quillgrid_add_font_table: LANG is c or asm, not ${arg_LANG}")
    endif()
    foreach(option NAME COUNT LAYOUT)
        if(DEFINED arg_${option})
            string(TOLOWER ${option} flag)
            list(APPEND options --${flag} "${arg_${option}}")
        endif()
    endforeach()

    get_filename_component(font "${font}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(arg_OUTPUT)
        get_filename_component(output "${arg_OUTPUT}" ABSOLUTE
                               BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
    else()
        set(output "${CMAKE_CURRENT_BINARY_DIR}/quillgrid/${target}/${default_name}")
    endif()
    get_filename_component(output_dir "${output}" DIRECTORY)

    _quillgrid_cli_command(cli)
    add_custom_command(
        OUTPUT "${output}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${output_dir}"
        COMMAND ${cli} export ${arg_LANG} "${font}" ${options} -o "${output}"
        DEPENDS "${font}" ${cli}
        COMMENT "Generating ${output} from ${font}"
        VERBATIM)
    set_source_files_properties("${output}" PROPERTIES HEADER_FILE_ONLY TRUE)
    target_sources(${target} PRIVATE "${output}")
    target_include_directories(${target} PRIVATE "${output_dir}")
endfunction()
