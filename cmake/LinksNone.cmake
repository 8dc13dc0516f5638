# cmake -DPROGRAM=<file> -DFORBIDDEN=<regex> -P LinksNone.cmake
# Fails when `ldd PROGRAM` lists a shared library whose name matches FORBIDDEN.
execute_process(COMMAND ldd ${PROGRAM} OUTPUT_VARIABLE libs RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ldd ${PROGRAM} failed")
endif()
string(REGEX MATCHALL "[^\n\t ]*(${FORBIDDEN})[^\n\t ]*" found "${libs}")
if(found)
  list(REMOVE_DUPLICATES found)
  message(FATAL_ERROR "${PROGRAM} links ${found}")
endif()
message(STATUS "${PROGRAM} links none of ${FORBIDDEN}")
