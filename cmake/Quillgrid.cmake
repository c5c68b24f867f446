# Quillgrid.cmake: font tables from Quillgrid fonts, generated at build time.
#
#   include(Quillgrid)      # with this folder on CMAKE_MODULE_PATH
#
#   quillgrid_add_font_table(TARGET FONT.qgx [LANG format] [OUTPUT file] [OPTION value]...)
#
# Runs `quillgrid-cli export LANG FONT.qgx --option value...` whenever the font changes and
# adds the result to TARGET. LANG is any format `quillgrid-cli export` writes (c, the default,
# asm, bdf, gfx, circuitpython, micropython, ...), and the keywords are its options in
# capitals: for c NAME, TYPE, COUNT, FIRST, LAST and LAYOUT columns|rows, for asm NAME, COUNT,
# FIRST, LAST, LAYOUT, DIRECTIVE .db|.data|DB and NUMBERS 00h|0x00, for gfx NAME, FIRST and
# LAST; `quillgrid-cli export LANG --help` tells them. Without OUTPUT it writes the format's
# own file name (fonts.h for c, fonts.asm for asm, fonts_gfx.h for gfx, font5x8.bin for
# circuitpython, fonts.py for micropython, fonts.rs and its image fonts.raw for
# embedded-graphics; `quillgrid-cli formats` lists them) into
# ${CMAKE_CURRENT_BINARY_DIR}/quillgrid/<TARGET>/ and puts that folder on TARGET's include
# path, so that `#include "fonts.h"` just works. A relative OUTPUT is taken from
# ${CMAKE_CURRENT_BINARY_DIR}. The options left out take the export's defaults: NAME fonts,
# TYPE char, DIRECTIVE .db, NUMBERS 00h, LAYOUT columns; c and asm from position 0 to the last
# used glyph, the other formats from the first to the last used glyph.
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

# The export formats the program knows, as it lists them itself (so that this file names
# none): one "name file option..." text each, the file it writes by default second.
function(_quillgrid_export_formats cli out)
    get_property(lines GLOBAL PROPERTY _QUILLGRID_EXPORT_FORMATS)
    if(NOT lines)
        set(program "${cli}")
        if(TARGET ${cli})
            get_target_property(program ${cli} IMPORTED_LOCATION)
            if(NOT program)
                message(FATAL_ERROR "quillgrid_add_font_table: ${cli} is not built yet; "
                                    "set QUILLGRID_CLI to a quillgrid-cli that is")
            endif()
        endif()
        execute_process(COMMAND "${program}" formats
                        OUTPUT_VARIABLE listing RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "quillgrid_add_font_table: ${program} did not list its formats")
        endif()
        string(STRIP "${listing}" listing)
        string(REPLACE "\n" ";" lines "${listing}")
        set_property(GLOBAL PROPERTY _QUILLGRID_EXPORT_FORMATS "${lines}")
    endif()
    set(${out} "${lines}" PARENT_SCOPE)
endfunction()

function(quillgrid_add_font_table target font)
    _quillgrid_cli_command(cli)
    _quillgrid_export_formats(${cli} lines)
    # LANG names a format; every option of a format is a keyword of the same name.
    set(keywords LANG OUTPUT)
    set(langs "")
    foreach(line IN LISTS lines)
        separate_arguments(fields UNIX_COMMAND "${line}")
        list(POP_FRONT fields lang file)
        list(FILTER fields EXCLUDE REGEX "^\\.")
        list(APPEND langs ${lang})
        string(TOUPPER "${fields}" upper)
        list(APPEND keywords ${upper})
    endforeach()
    list(REMOVE_DUPLICATES keywords)

    cmake_parse_arguments(PARSE_ARGV 2 arg "" "${keywords}" "")
    if(arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "quillgrid_add_font_table: unknown arguments ${arg_UNPARSED_ARGUMENTS}")
    endif()
    if(NOT TARGET ${target})
        message(FATAL_ERROR "quillgrid_add_font_table: ${target} is not a target")
    endif()
    if(NOT arg_LANG)
        set(arg_LANG c)
    endif()
    list(FIND langs "${arg_LANG}" index)
    if(index LESS 0)
        string(REPLACE ";" ", " known "${langs}")
        message(FATAL_ERROR "quillgrid_add_font_table: LANG is one of ${known}, not ${arg_LANG}")
    endif()
    list(GET lines ${index} line)
    separate_arguments(lang_options UNIX_COMMAND "${line}")
    list(POP_FRONT lang_options lang default_name)
    # A field such as ".raw" is a second file the format writes beside the first, named after it.
    set(companions ${lang_options})
    list(FILTER companions INCLUDE REGEX "^\\.")
    list(FILTER lang_options EXCLUDE REGEX "^\\.")

    set(options "")
    foreach(keyword IN LISTS keywords)
        if(keyword STREQUAL "LANG" OR keyword STREQUAL "OUTPUT" OR NOT DEFINED arg_${keyword})
            continue()
        endif()
        string(TOLOWER ${keyword} option)
        if(NOT option IN_LIST lang_options)
            message(FATAL_ERROR "quillgrid_add_font_table: ${keyword} is no option of LANG ${arg_LANG}")
        endif()
        list(APPEND options --${option} "${arg_${keyword}}")
    endforeach()

    get_filename_component(font "${font}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(arg_OUTPUT)
        get_filename_component(output "${arg_OUTPUT}" ABSOLUTE
                               BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
    else()
        set(output "${CMAKE_CURRENT_BINARY_DIR}/quillgrid/${target}/${default_name}")
    endif()
    get_filename_component(output_dir "${output}" DIRECTORY)
    get_filename_component(output_stem "${output}" NAME_WLE)
    set(outputs "${output}")
    foreach(suffix IN LISTS companions)
        list(APPEND outputs "${output_dir}/${output_stem}${suffix}")
    endforeach()

    add_custom_command(
        OUTPUT ${outputs}
        COMMAND ${CMAKE_COMMAND} -E make_directory "${output_dir}"
        COMMAND ${cli} export ${arg_LANG} "${font}" ${options} -o "${output}"
        DEPENDS "${font}" ${cli}
        COMMENT "Generating ${output} from ${font}"
        VERBATIM)
    set_source_files_properties(${outputs} PROPERTIES HEADER_FILE_ONLY TRUE)
    target_sources(${target} PRIVATE ${outputs})
    target_include_directories(${target} PRIVATE "${output_dir}")
endfunction()
