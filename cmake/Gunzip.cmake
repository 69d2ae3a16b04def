# Unpacks one gzip file: INPUT to OUTPUT with the program GZIP. The output is
# written under a temporary name and renamed, so that an interrupted build
# leaves no cut file that looks complete.
get_filename_component(folder ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
execute_process(COMMAND ${GZIP} -dc ${INPUT}
    OUTPUT_FILE ${OUTPUT}.part
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    file(REMOVE ${OUTPUT}.part)
    message(FATAL_ERROR "cannot unpack ${INPUT}: ${status}")
endif()
file(RENAME ${OUTPUT}.part ${OUTPUT})
