# The repository's test data (tests/data/*.gz), unpacked by the build into
# SWEEPER_TEST_DATA_DIR (<build>/tests/data) under each name without ".gz".
# The target test_data does it; the tests and the benchmarks depend on it.
# Included by every folder that reads the data; the target is made once.
set(SWEEPER_TEST_DATA_DIR ${CMAKE_BINARY_DIR}/tests/data)
if(TARGET test_data)
    return()
endif()
find_program(SWEEPER_GZIP gzip REQUIRED)
file(GLOB PACKED_TEST_DATA CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/data/*.gz)
set(UNPACKED_TEST_DATA "")
foreach(packed ${PACKED_TEST_DATA})
    get_filename_component(name ${packed} NAME)
    string(REGEX REPLACE "\\.gz$" "" name ${name})
    set(unpacked ${SWEEPER_TEST_DATA_DIR}/${name})
    add_custom_command(OUTPUT ${unpacked}
        COMMAND ${CMAKE_COMMAND} -DGZIP=${SWEEPER_GZIP} -DINPUT=${packed} -DOUTPUT=${unpacked}
            -P ${CMAKE_SOURCE_DIR}/cmake/Gunzip.cmake
        DEPENDS ${packed} ${CMAKE_SOURCE_DIR}/cmake/Gunzip.cmake
        COMMENT "Unpacking test data ${name}"
        VERBATIM)
    list(APPEND UNPACKED_TEST_DATA ${unpacked})
endforeach()
add_custom_target(test_data DEPENDS ${UNPACKED_TEST_DATA})
