# Test: the layers core -> unavoidables -> search -> apps include only their
# own headers and those of the layers below them. Every quoted include of a
# layer names its folder ("core/FastCounter.h"), so that the folder tells the
# layer; the standard library's <...> includes are free.
#
# With CHECK=output instead: the libraries (core, unavoidables, search) talk
# to no terminal and read no process-wide settings. No source of theirs calls
# printf, vprintf, puts or putchar, names stdout, stderr, cout, cerr or clog,
# or names RunSettings; what they have to say goes out through their events
# interfaces, which the programs under apps/ implement.
#
# Input: SOURCE_DIR (the repository), CHECK (includes, the default, or output).
cmake_minimum_required(VERSION 3.25)

if(CHECK STREQUAL "output")
    set(word_start "(^|[^A-Za-z0-9_])")
    set(word_end "([^A-Za-z0-9_]|$)")
    set(forbidden
        "${word_start}(v?printf|puts|putchar)[ \t]*\\("
        "${word_start}(stdout|stderr|cout|cerr|clog)${word_end}"
        "RunSettings")
    set(violations "")
    foreach(layer core unavoidables search)
        file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
            ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp ${SOURCE_DIR}/${layer}/*.in)
        foreach(source ${sources})
            foreach(pattern ${forbidden})
                file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "${pattern}")
                foreach(line ${lines})
                    string(STRIP "${line}" line)
                    string(APPEND violations "\n  ${source}: ${line}")
                endforeach()
            endforeach()
        endforeach()
    endforeach()
    if(violations)
        message(FATAL_ERROR "libraries that print or read RunSettings:${violations}")
    endif()
    return()
endif()
set(allowed_core core)
set(allowed_unavoidables core unavoidables)
set(allowed_search core unavoidables search)
set(allowed_apps core unavoidables search apps)

set(violations "")
foreach(layer core unavoidables search apps)
    file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
        ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp ${SOURCE_DIR}/${layer}/*.in)
    foreach(source ${sources})
        file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
        foreach(line ${includes})
            string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" header "${line}")
            string(FIND "${header}" "/" slash)
            if(slash EQUAL -1)
                string(APPEND violations "\n  ${source}: \"${header}\" names no folder")
                continue()
            endif()
            string(SUBSTRING "${header}" 0 ${slash} folder)
            if(NOT folder IN_LIST allowed_${layer})
                string(APPEND violations
                    "\n  ${source}: \"${header}\" is above ${layer} (allowed: ${allowed_${layer}})")
            endif()
        endforeach()
    endforeach()
endforeach()
if(violations)
    message(FATAL_ERROR "includes that break the layering:${violations}")
endif()
