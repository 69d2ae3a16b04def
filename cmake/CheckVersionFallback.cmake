# Test: generating core/Version.h outside a git checkout names the commit
# "unknown" and still carries the version and compiler.
#
# Input: SOURCE_DIR (the repository). The scratch folder lies in the
# temporary folder, outside any checkout, and is removed at the end.
set(temporary "$ENV{TMPDIR}")
if(NOT temporary)
    set(temporary /tmp)
endif()
string(RANDOM LENGTH 8 suffix)
set(WORK_DIR ${temporary}/sweeper-version-check-${suffix})
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/core)
file(COPY ${SOURCE_DIR}/core/Version.h.in DESTINATION ${WORK_DIR}/core)
# The ceiling keeps git from finding a checkout above the scratch folder.
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env GIT_CEILING_DIRECTORIES=${temporary}
        ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK_DIR} -DOUTPUT=${WORK_DIR}/Version.h
        -DSWEEPER_VERSION=9.8.7 -DSWEEPER_COMPILER=TestCompiler
        -P ${SOURCE_DIR}/cmake/GenerateVersion.cmake
    RESULT_VARIABLE status)
file(READ ${WORK_DIR}/Version.h header)
file(REMOVE_RECURSE ${WORK_DIR})
if(NOT status EQUAL 0)
    message(FATAL_ERROR "generating the header failed: ${status}")
endif()
foreach(expected "kSweeperVersion[] = \"9.8.7\"" "kSweeperCommit[] = \"unknown\""
        "kSweeperCompiler[] = \"TestCompiler\"")
    string(FIND "${header}" "${expected}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "missing ${expected} in:\n${header}")
    endif()
endforeach()
