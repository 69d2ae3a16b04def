# Writes core/Version.h from core/Version.h.in with the commit of the source
# tree. Run at configure time and again at every build, so that the programs
# name the commit they were built from; the file is rewritten only when its
# contents change, so an unchanged commit rebuilds nothing.
#
# Inputs: SOURCE_DIR, OUTPUT, SWEEPER_VERSION, SWEEPER_COMPILER.
set(SWEEPER_COMMIT "unknown")
find_program(SWEEPER_GIT git)
if(SWEEPER_GIT)
    execute_process(
        COMMAND ${SWEEPER_GIT} -C ${SOURCE_DIR} rev-parse --short=12 HEAD
        OUTPUT_VARIABLE commit
        OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE status
        ERROR_QUIET)
    if(status EQUAL 0 AND commit MATCHES "^[0-9a-f]+$")
        set(SWEEPER_COMMIT "${commit}")
    endif()
endif()
configure_file(${SOURCE_DIR}/core/Version.h.in ${OUTPUT} @ONLY)
