# Each entry point that one part of the scene library calls in another is
# defined exactly once, by the part that implements it, and never weakly:
# a missing part must fail the link instead of leaving a stand-in that
# registers nothing.
#   cmake -DNM=nm -DSYMBOLS="a;b" -DOBJECTS="x.o;y.o" -P SingleDefinitions.cmake
execute_process(COMMAND ${NM} -C ${OBJECTS} OUTPUT_VARIABLE listing ERROR_QUIET)
set(failed "")
foreach(symbol IN LISTS SYMBOLS)
    string(REGEX MATCHALL " [TtWwVv] ${symbol}\\(" found "${listing}")
    string(REGEX MATCHALL " [WwVv] ${symbol}\\(" weak "${listing}")
    list(LENGTH found all)
    list(LENGTH weak weaks)
    if(NOT all EQUAL 1 OR NOT weaks EQUAL 0)
        string(APPEND failed "${symbol}: ${all} definitions, ${weaks} of them weak\n")
    endif()
endforeach()
if(failed)
    message(FATAL_ERROR "${failed}")
endif()
