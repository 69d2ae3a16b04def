# Test: `cmake --install` of the build puts the programs, the job scripts,
# their manual pages and the documents in the usual places under a fresh
# prefix, and the installed programs and scripts run.
#
# Inputs: BUILD_DIR, VERSION (the project's), PROGRAMS (the programs,
# ';'-separated), SCRIPTS (the job scripts, ';'-separated), GRID (the example
# grid file, whose MCN is 12).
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

foreach(script ${SCRIPTS})
    if(NOT EXISTS ${prefix}/bin/${script})
        fail("not installed: bin/${script}")
    endif()
endforeach()
# The installed scripts split the search of the example grid at 13 clues by
# its first clue with the installed sweeper64, run every job, and merge the
# branches into the full search, which finds no puzzle. The same for a batch
# of that one grid.
execute_process(COMMAND ${prefix}/bin/split-search -d split ${gridName} 13 1
        ${prefix}/bin/sweeper64 -uquick
    WORKING_DIRECTORY ${prefix}/run RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0 OR NOT EXISTS ${prefix}/run/split/jobs.txt)
    fail("installed split-search ended with status ${status}:\n${output}")
endif()
execute_process(COMMAND ${prefix}/bin/split-grids -d batch ${gridName} 13 1
        ${prefix}/bin/sweeper64 -uquick
    WORKING_DIRECTORY ${prefix}/run RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0 OR NOT EXISTS ${prefix}/run/batch/jobs.txt)
    fail("installed split-grids ended with status ${status}:\n${output}")
endif()
foreach(run split batch)
    execute_process(COMMAND sh ${prefix}/run/${run}/jobs.txt
        RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT status EQUAL 0)
        fail("a job of ${run}/jobs.txt ended with status ${status}:\n${output}")
    endif()
endforeach()
execute_process(COMMAND ${prefix}/bin/merge-search ${prefix}/run/split
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0 OR NOT output MATCHES "No 13-puzzle exists for this grid")
    fail("installed merge-search ended with status ${status}:\n${output}")
endif()
execute_process(COMMAND ${prefix}/bin/merge-grids ${prefix}/run/batch
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0 OR NOT output MATCHES "1 grids searched")
    fail("installed merge-grids ended with status ${status}:\n${output}")
endif()
file(REMOVE_RECURSE ${prefix})
