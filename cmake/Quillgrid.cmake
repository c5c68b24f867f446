# Quillgrid.cmake: font tables from Quillgrid fonts, generated at build time.
#
#   include(Quillgrid)      # with this folder on CMAKE_MODULE_PATH, or find_package(Quillgrid)
#
#   quillgrid_add_font_table(TARGET FONT... [LANG format...] [OUTPUT file] [NAME name]
#                            [OUT_VAR variable] [OPTION value]...)
#
# For each FONT and each LANG, runs `quillgrid-cli export LANG FONT --option value...` whenever
# the font changes and adds the result to TARGET. A FONT is a .qgx file or any font
# `quillgrid-cli import` reads (a `quillgrid-cli show` text, BDF, a C table, ...), exported
# directly. LANG is any format `quillgrid-cli export` writes (c, the default, asm, gfx, u8g2,
# zephyr, lvgl, ...), and the keywords are its options in capitals: for c NAME, TYPE, COUNT,
# FIRST, LAST and LAYOUT columns|rows; `quillgrid-cli export LANG --help` tells them. Given with
# several LANGs, an option goes to those that take it. The options are checked by quillgrid-cli
# when CMake configures: a value it refuses stops CMake, naming the option.
#
# Each table is named after its font file, made a C identifier (my-icons.qgx: my_icons): the
# file in ${CMAKE_CURRENT_BINARY_DIR}/quillgrid/<TARGET>/ (icons.h for c, icons_u8g2.h for u8g2,
# icons_zephyr.c for zephyr; `quillgrid-cli formats` lists them, * standing for the name) and
# what it declares, unless NAME says (icons for c, u8g2_font_icons_tf for u8g2). That folder is
# put on TARGET's include path, so `#include "icons.h"` just works. OUTPUT names another file;
# a relative OUTPUT is taken from ${CMAKE_CURRENT_BINARY_DIR}. NAME and OUTPUT name one table,
# of one FONT and one LANG. TYPE is `const unsigned char` unless given (the command line's
# default is the editor's `char`). The other options left out take the export's defaults.
# A format whose file is C source (zephyr, qmk, lvgl) is compiled into TARGET; the others'
# files are there to be included. OUT_VAR names a variable set to every file written.
#
# Which quillgrid-cli runs, first match wins (in a cross build, the build host's):
#   QUILLGRID_CLI              the cache entry (or a variable) holding the program's path
#   Quillgrid::quillgrid-cli   an imported or built executable target of that name
#   find_program(quillgrid-cli) on the host, whose result is cached in QUILLGRID_CLI
include_guard(GLOBAL)

# Declared only when unset: under policy CMP0126's old behaviour, declaring it would drop a
# variable of the same name that the project set before it included this file.
if(NOT DEFINED QUILLGRID_CLI)
    set(QUILLGRID_CLI "" CACHE FILEPATH
        "quillgrid-cli that quillgrid_add_font_table runs (the build host's)")
endif()

function(_quillgrid_cli_command out)
    if(QUILLGRID_CLI)
        set(${out} "${QUILLGRID_CLI}" PARENT_SCOPE)
    elseif(TARGET Quillgrid::quillgrid-cli)
        set(${out} Quillgrid::quillgrid-cli PARENT_SCOPE)
    else()
        # The tool runs on the build host, outside a cross build's target root.
        find_program(found quillgrid-cli NO_CACHE NO_CMAKE_FIND_ROOT_PATH)
        if(NOT found)
            message(FATAL_ERROR "quillgrid_add_font_table: quillgrid-cli not found; "
                                "set QUILLGRID_CLI to its path")
        endif()
        set(QUILLGRID_CLI "${found}" CACHE FILEPATH
            "quillgrid-cli that quillgrid_add_font_table runs (the build host's)" FORCE)
        set(${out} "${found}" PARENT_SCOPE)
    endif()
endfunction()

# The program behind `cli` (a path or an executable target), to run while CMake configures.
function(_quillgrid_cli_program cli out)
    set(program "${cli}")
    if(TARGET ${cli})
        get_target_property(program ${cli} IMPORTED_LOCATION)
        if(NOT program)
            message(FATAL_ERROR "quillgrid_add_font_table: ${cli} is not built yet; "
                                "set QUILLGRID_CLI to a quillgrid-cli that is")
        endif()
    endif()
    set(${out} "${program}" PARENT_SCOPE)
endfunction()

# The export formats the program knows, as it lists them itself (so that this file names
# none): one "name file [.suffix] option[=value after the font]..." text each.
function(_quillgrid_export_formats program out)
    get_property(lines GLOBAL PROPERTY _QUILLGRID_EXPORT_FORMATS)
    if(NOT lines)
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

# The keywords of the options on a format's line: "u8g2 *_u8g2.h name=... first" gives NAME;FIRST.
function(_quillgrid_option_keywords line out)
    separate_arguments(fields UNIX_COMMAND "${line}")
    list(FILTER fields INCLUDE REGEX "^[a-z]")
    list(POP_FRONT fields)
    list(TRANSFORM fields REPLACE "=.*" "")
    string(TOUPPER "${fields}" upper)
    set(${out} "${upper}" PARENT_SCOPE)
endfunction()

# Asks the program whether it takes `options` for LANG `lang` and the output `output`, reading
# no font: a usage error (exit status 2) comes before the font is opened, and `missing` is no
# file. Stops CMake with the program's reason, the option named as the function names it;
# named_KEYWORD says how the function named what the user left out.
function(_quillgrid_check_options program lang missing output)
    execute_process(COMMAND "${program}" export ${lang} "${missing}" ${ARGN} -o "${output}"
                    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE said)
    if(NOT status EQUAL 2)
        return()
    endif()
    string(REGEX REPLACE "\nRun with --help.*" "" said "${said}")
    string(REGEX REPLACE "^quillgrid-cli: " "" said "${said}")
    if(said MATCHES "^--([a-z-]+): (.*)")
        string(TOUPPER "${CMAKE_MATCH_1}" keyword)
        set(reason "${CMAKE_MATCH_2}")
        if(DEFINED named_${keyword})
            set(said "${named_${keyword}}: ${reason}; give ${keyword}")
        else()
            set(said "${keyword}: ${reason}")
        endif()
    endif()
    message(FATAL_ERROR "quillgrid_add_font_table: LANG ${lang}: ${said}")
endfunction()

function(quillgrid_add_font_table target)
    _quillgrid_cli_command(cli)
    _quillgrid_cli_program(${cli} program)
    _quillgrid_export_formats("${program}" lines)
    # LANG names formats; every option of a format is a keyword of the same name.
    set(keywords OUTPUT NAME OUT_VAR)
    set(langs "")
    foreach(line IN LISTS lines)
        string(REGEX MATCH "^[^ ]+" lang "${line}")
        list(APPEND langs ${lang})
        _quillgrid_option_keywords("${line}" upper)
        list(APPEND keywords ${upper})
    endforeach()
    list(REMOVE_DUPLICATES keywords)

    # The fonts come first, up to the first keyword.
    set(fonts "")
    foreach(argument IN LISTS ARGN)
        if(argument STREQUAL "LANG" OR argument IN_LIST keywords)
            break()
        endif()
        list(APPEND fonts "${argument}")
    endforeach()
    list(LENGTH fonts font_count)
    math(EXPR first_keyword "${font_count} + 1")
    cmake_parse_arguments(PARSE_ARGV ${first_keyword} arg "" "${keywords}" "LANG")
    if(arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "quillgrid_add_font_table: unknown arguments ${arg_UNPARSED_ARGUMENTS}")
    endif()
    if(NOT TARGET ${target})
        message(FATAL_ERROR "quillgrid_add_font_table: ${target} is not a target")
    endif()
    if(NOT fonts)
        message(FATAL_ERROR "quillgrid_add_font_table: no font for ${target}")
    endif()
    if(NOT arg_LANG)
        set(arg_LANG c)
    endif()
    list(LENGTH arg_LANG lang_count)
    math(EXPR table_count "${font_count} * ${lang_count}")
    foreach(one IN ITEMS OUTPUT NAME)
        if(DEFINED arg_${one} AND table_count GREATER 1)
            message(FATAL_ERROR "quillgrid_add_font_table: ${one} names one table: give it with "
                                "one font and one LANG")
        endif()
    endforeach()

    # Each format's line, and the options given that none of the formats takes.
    set(untaken "")
    foreach(keyword IN LISTS keywords)
        if(DEFINED arg_${keyword} AND NOT keyword MATCHES "^(OUTPUT|OUT_VAR)$")
            list(APPEND untaken ${keyword})
        endif()
    endforeach()
    foreach(lang IN LISTS arg_LANG)
        list(FIND langs "${lang}" index)
        if(index LESS 0)
            string(REPLACE ";" ", " known "${langs}")
            message(FATAL_ERROR "quillgrid_add_font_table: LANG is one of ${known}, not ${lang}")
        endif()
        list(GET lines ${index} line_${lang})
        _quillgrid_option_keywords("${line_${lang}}" upper)
        list(REMOVE_ITEM untaken ${upper})
    endforeach()
    if(untaken)
        list(GET untaken 0 keyword)
        string(REPLACE ";" " or " in "${arg_LANG}")
        message(FATAL_ERROR "quillgrid_add_font_table: ${keyword} is no option of LANG ${in}")
    endif()

    set(missing "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/quillgrid-no-font/none.qgx")
    set(written "")
    foreach(font IN LISTS fonts)
        get_filename_component(font "${font}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
        get_filename_component(font_file "${font}" NAME)
        string(REGEX REPLACE "\\.gz$" "" stem "${font_file}")
        get_filename_component(stem "${stem}" NAME_WLE)
        string(MAKE_C_IDENTIFIER "${stem}" stem)
        foreach(lang IN LISTS arg_LANG)
            separate_arguments(fields UNIX_COMMAND "${line_${lang}}")
            list(POP_FRONT fields lang default_file)
            # A field such as ".raw" is a second file the format writes beside the first.
            set(companions ${fields})
            list(FILTER companions INCLUDE REGEX "^\\.")
            list(FILTER fields EXCLUDE REGEX "^\\.")

            # named_KEYWORD: what the function gave a keyword left out, for a message.
            foreach(keyword IN LISTS named)
                unset(named_${keyword})
            endforeach()
            set(named "")
            if(DEFINED arg_OUTPUT)
                get_filename_component(output "${arg_OUTPUT}" ABSOLUTE
                                       BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
            else()
                string(REPLACE "*" "${stem}" file "${default_file}")
                set(output "${CMAKE_CURRENT_BINARY_DIR}/quillgrid/${target}/${file}")
                set(named_OUTPUT "the file ${file} after the font ${font_file}")
                list(APPEND named OUTPUT)
            endif()

            set(options "")
            foreach(field IN LISTS fields)
                string(REGEX MATCH "^[^=]*" option "${field}")
                string(TOUPPER "${option}" keyword)
                if(DEFINED arg_${keyword})
                    list(APPEND options --${option} "${arg_${keyword}}")
                elseif(field MATCHES "=(.*)")
                    string(REPLACE "*" "${stem}" value "${CMAKE_MATCH_1}")
                    list(APPEND options --${option} "${value}")
                    set(named_${keyword} "${keyword} ${value} after the font ${font_file}")
                    list(APPEND named ${keyword})
                elseif(option STREQUAL "type")
                    list(APPEND options --type "const unsigned char")
                endif()
            endforeach()
            _quillgrid_check_options("${program}" ${lang} "${missing}" "${output}" ${options})

            get_filename_component(output_dir "${output}" DIRECTORY)
            get_filename_component(output_stem "${output}" NAME_WLE)
            set(outputs "${output}")
            foreach(suffix IN LISTS companions)
                list(APPEND outputs "${output_dir}/${output_stem}${suffix}")
            endforeach()
            # Two tables in one file would stop CMake with a message about rules; say why.
            foreach(file IN LISTS outputs)
                get_property(maker GLOBAL PROPERTY "_QUILLGRID_MADE ${file}")
                if(maker)
                    message(FATAL_ERROR "quillgrid_add_font_table: ${file} is written for "
                                        "${maker} already; give OUTPUT")
                endif()
                set_property(GLOBAL PROPERTY "_QUILLGRID_MADE ${file}" "${font} LANG ${lang}")
            endforeach()

            add_custom_command(
                OUTPUT ${outputs}
                COMMAND ${CMAKE_COMMAND} -E make_directory "${output_dir}"
                COMMAND ${cli} export ${lang} "${font}" ${options} -o "${output}"
                DEPENDS "${font}" ${cli}
                COMMENT "Generating ${output} from ${font}"
                VERBATIM)
            # A format written as C source is compiled; the others are included.
            if(NOT default_file MATCHES "\\.c$")
                set_source_files_properties(${outputs} PROPERTIES HEADER_FILE_ONLY TRUE)
            endif()
            target_sources(${target} PRIVATE ${outputs})
            target_include_directories(${target} PRIVATE "${output_dir}")
            list(APPEND written ${outputs})
        endforeach()
    endforeach()
    if(DEFINED arg_OUT_VAR)
        set(${arg_OUT_VAR} "${written}" PARENT_SCOPE)
    endif()
endfunction()
