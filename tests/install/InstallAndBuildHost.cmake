# Installs the build into a fresh prefix, builds the host program against it
# twice (as a CMake package of a version asked for, and through pkg-config,
# whose paths must be plain) and a C host once, and runs them; the hosts also
# compile every installed public header, in C++ and in C.
#   cmake -DBUILD=... -DSOURCE=... -DWORK=... -DFLAGS=... -P InstallAndBuildHost.cmake
file(REMOVE_RECURSE ${WORK})
function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${ARGN} failed (${status}):\n${out}\n${err}")
    endif()
endfunction()
run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/prefix)
file(GLOB pc_files ${WORK}/prefix/lib*/pkgconfig ${WORK}/prefix/lib/*/pkgconfig)
# Every public header that was installed, all together in a C++ and in a C file.
file(GLOB_RECURSE public RELATIVE ${WORK}/prefix/include/vexel3d ${WORK}/prefix/include/vexel3d/*/Vx*.h
    ${WORK}/prefix/include/vexel3d/raster/Ax.h ${WORK}/prefix/include/vexel3d/platform/*.h
    ${WORK}/prefix/include/vexel3d/viewer/*.h)
set(all "")
foreach(header IN LISTS public)
    string(APPEND all "#include \"${header}\"\n")
endforeach()
file(WRITE ${WORK}/host-src/AllHeaders.cpp "${all}")
file(WRITE ${WORK}/host-src/AllHeaders.c "${all}")
file(COPY ${SOURCE}/host/ DESTINATION ${WORK}/host-src)
run(${CMAKE_COMMAND} -S ${WORK}/host-src -B ${WORK}/host -G Ninja -DCMAKE_PREFIX_PATH=${WORK}/prefix
    "-DCMAKE_CXX_FLAGS=${FLAGS}" "-DCMAKE_C_FLAGS=${FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK}/host)
run(${WORK}/host/vexel_host)
run(${WORK}/host/vexel_host_c)
set(ENV{PKG_CONFIG_PATH} "${pc_files}")
execute_process(COMMAND pkg-config --cflags --libs vexel3d OUTPUT_VARIABLE pc RESULT_VARIABLE status
    OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "pkg-config does not know vexel3d")
endif()
# The paths pkg-config gives are plain: no "." or ".." parts.
if(pc MATCHES "/\\.\\.?(/| |$)")
    message(FATAL_ERROR "pkg-config gives paths that are not plain: ${pc}")
endif()
separate_arguments(pc UNIX_COMMAND "${pc}")
separate_arguments(flags UNIX_COMMAND "${FLAGS}")
run(c++ -std=c++20 ${flags} ${SOURCE}/host/host.cpp -o ${WORK}/host-pc ${pc})
run(${WORK}/host-pc)
