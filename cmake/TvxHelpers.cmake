# Build helpers shared by every folder.

# tvx_add_folders(pattern...): add every folder matching a pattern (relative to
# the source root) that holds a CMakeLists.txt, in the order given.
function(tvx_add_folders)
    foreach(pattern IN LISTS ARGN)
        file(GLOB matches LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${pattern})
        list(SORT matches)
        foreach(dir IN LISTS matches)
            if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${dir} AND EXISTS ${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt)
                get_property(done GLOBAL PROPERTY TVX_ADDED_${dir})
                if(NOT done)
                    set_property(GLOBAL PROPERTY TVX_ADDED_${dir} TRUE)
                    add_subdirectory(${CMAKE_SOURCE_DIR}/${dir} ${CMAKE_BINARY_DIR}/${dir})
                endif()
            endif()
        endforeach()
    endforeach()
endfunction()

# tvx_add_subfolders(): add every direct subfolder of the current folder that
# holds a CMakeLists.txt (used by tests/ and bench/, which mirror the tree).
function(tvx_add_subfolders)
    file(GLOB_RECURSE lists RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
    list(SORT lists)
    foreach(f IN LISTS lists)
        get_filename_component(dir ${f} DIRECTORY)
        # only the shallowest CMakeLists.txt of a branch; deeper ones are added by it
        set(parent_has FALSE)
        string(REPLACE "/" ";" parts ${dir})
        set(prefix "")
        list(LENGTH parts n)
        math(EXPR last "${n} - 1")
        if(last GREATER 0)
            math(EXPR upto "${last} - 1")
            foreach(i RANGE 0 ${upto})
                list(GET parts ${i} p)
                if(prefix STREQUAL "")
                    set(prefix ${p})
                else()
                    set(prefix ${prefix}/${p})
                endif()
                if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${prefix}/CMakeLists.txt)
                    set(parent_has TRUE)
                endif()
            endforeach()
        endif()
        if(NOT parent_has)
            add_subdirectory(${dir})
        endif()
    endforeach()
endfunction()

# tvx_add_test(name SOURCES ... LIBS ... [LOCALE locale]): one GoogleTest
# executable, its cases registered with CTest. Tests run with the runtime folder
# as working directory, and in the given locale (LC_ALL) when one is named.
function(tvx_add_test name)
    cmake_parse_arguments(T "" "LOCALE" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
    set(locale "")
    if(T_LOCALE)
        set(locale ENVIRONMENT_MODIFICATION "LC_ALL=set:${T_LOCALE}")
    endif()
    gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "TVX_RUNTIME_DIR=${TVX_RUNTIME_DIR}" ${locale})
endfunction()

# tvx_add_bench(name SOURCES ... LIBS ...): one Google Benchmark executable.
function(tvx_add_bench name)
    cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${B_SOURCES})
    target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench/bin)
endfunction()

# tvx_shared_library(name SOURCES ... ): a shared object with hidden visibility
# that refuses undefined symbols, so a missing import shows at link time.
function(tvx_no_undefined target)
    if(NOT TVX_SANITIZE)
        target_link_options(${target} PRIVATE -Wl,--no-undefined)
    endif()
endfunction()

# tvx_library_part(LIB PART [LIBS ...]): the .c and .cpp files of the current
# folder become an object library that is built into the shared library LIB.
# A library made of several folders (VX3D, Velt) takes each folder as a part.
function(tvx_library_part lib part)
    cmake_parse_arguments(P "" "" "LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
    set(target ${lib}_${part})
    add_library(${target} OBJECT ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_compile_definitions(${target} PRIVATE ${lib}_BUILDING=1)
    if(P_LIBS)
        target_link_libraries(${target} PUBLIC ${P_LIBS})
    endif()
    set_property(GLOBAL APPEND PROPERTY TVX_PARTS_${lib} ${target})
endfunction()

# tvx_assemble_shared(LIB [LIBS ...]): the shared library LIB from all its parts.
function(tvx_assemble_shared lib)
    cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
    get_property(parts GLOBAL PROPERTY TVX_PARTS_${lib})
    set(objects "")
    foreach(p IN LISTS parts)
        list(APPEND objects $<TARGET_OBJECTS:${p}>)
    endforeach()
    add_library(${lib} SHARED ${objects})
    target_include_directories(${lib} PUBLIC ${CMAKE_SOURCE_DIR})
    foreach(p IN LISTS parts)
        target_link_libraries(${lib} PRIVATE $<TARGET_PROPERTY:${p},INTERFACE_LINK_LIBRARIES>)
    endforeach()
    if(A_LIBS)
        target_link_libraries(${lib} PRIVATE ${A_LIBS})
    endif()
    tvx_no_undefined(${lib})
endfunction()

# tvx_module_code(target): code that goes into scene modules (the modules and
# the libraries they carry) is built without GNU unique symbols, which would
# keep a module loaded after dlclose, and, in sanitizer builds, without the
# check of dynamic types, whose type records of the game's classes a module
# does not have.
function(tvx_module_code target)
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>
        $<$<BOOL:${TVX_SANITIZE}>:-fno-sanitize=vptr>)
endfunction()
