# Test: `cmake --install` of the build puts the programs, their manual pages
# and the documents in the usual places under a fresh prefix, and the
# installed programs run.
#
# Inputs: BUILD_DIR, VERSION (the project's), PROGRAMS (the programs,
# ';'-separated), GRID (the example grid file, whose MCN is 12).
set(temporary "$ENV{TMPDIR}")
if(NOT temporary)
    set(temporary /tmp)
endif()
string(RANDOM LENGTH 8 suffix)
set(prefix ${temporary}/sweeper-install-check-${suffix})

function(fail message)
    file(REMOVE_RECURSE ${prefix})
    message(FATAL_ERROR "${message}")
endfunction()

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
    RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
    fail("cmake --install failed: ${status}")
endif()

foreach(document readme.txt README.md LICENSE CITATION.cff)
    if(NOT EXISTS ${prefix}/share/doc/SudokuSweeper/${document})
        fail("not installed: share/doc/SudokuSweeper/${document}")
    endif()
endforeach()
file(STRINGS ${prefix}/share/doc/SudokuSweeper/CITATION.cff cited REGEX "^version:")
if(NOT cited STREQUAL "version: ${VERSION}")
    fail("CITATION.cff gives '${cited}', the project is version ${VERSION}")
endif()

find_program(GROFF groff)
file(COPY ${GRID} DESTINATION ${prefix}/run)
get_filename_component(gridName ${GRID} NAME)
foreach(program ${PROGRAMS})
    set(page ${prefix}/share/man/man1/${program}.1)
    if(NOT EXISTS ${page})
        fail("no manual page ${page}")
    endif()
    if(GROFF)
        execute_process(COMMAND ${GROFF} -man -Tutf8 -ww -z ${page}
            RESULT_VARIABLE status ERROR_VARIABLE warnings)
        if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
            fail("manual page ${page} does not format cleanly:\n${warnings}")
        endif()
    endif()
    set(installed ${prefix}/bin/${program})
    if(NOT EXISTS ${installed})
        fail("not installed: bin/${program}")
    endif()
    # The manual page describes every option of the usage text.
    execute_process(COMMAND ${installed} OUTPUT_VARIABLE usage RESULT_VARIABLE status)
    file(READ ${page} manual)
    # Options start a line or follow a blank or a bracket (brackets would also
    # join list items).
    string(REGEX REPLACE "[][\n]" " " usage " ${usage}")
    string(REGEX MATCHALL " -[a-z]+" options "${usage}")
    foreach(option ${options})
        string(SUBSTRING "${option}" 2 -1 name)
        string(FIND "${manual}" "\\-${name}" at)
        if(at EQUAL -1)
            fail("the manual page of ${program} (man/*.1.in) does not describe -${name}")
        endif()
    endforeach()
    # Each program, run from elsewhere on the example grid, finds its sets
    # and the MCN, 12.
    if(program STREQUAL "setprobe")
        set(arguments ${gridName} -uquick -mcn)
        set(expected "^12\n$")
    elseif(program STREQUAL "gridcat")
        # The catalogue program names the example grid's class instead.
        set(arguments canon ${gridName})
        set(expected "^123456789[1-9]+ 1\n$")
    else()
        set(arguments ${gridName} 7 -uquick)
        set(expected "There does not exist a 7 as we have found 12 disjoint unavoidable sets")
    endif()
    execute_process(COMMAND ${installed} ${arguments}
        WORKING_DIRECTORY ${prefix}/run
        RESULT_VARIABLE status OUTPUT_VARIABLE output)
    if(NOT status EQUAL 0)
        fail("installed ${program} ended with status ${status}:\n${output}")
    endif()
    if(NOT output MATCHES "${expected}")
        fail("installed ${program} did not print the grid's MCN:\n${output}")
    endif()
endforeach()
file(REMOVE_RECURSE ${prefix})
