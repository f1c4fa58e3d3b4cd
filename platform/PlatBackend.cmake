# plat_window_backend(TARGET WITH sources... WITHOUT sources... [LIBS libs...]):
# the window-system back end of a platform service is built from the WITH
# sources when SDL2 is installed, else the WITHOUT sources stand in.
function(plat_window_backend target)
    cmake_parse_arguments(B "" "" "WITH;WITHOUT;LIBS" ${ARGN})
    if(TARGET PkgConfig::SDL2)
        target_sources(${target} PRIVATE ${B_WITH})
        target_link_libraries(${target} PRIVATE PkgConfig::SDL2 ${B_LIBS})
    else()
        target_sources(${target} PRIVATE ${B_WITHOUT})
    endif()
endfunction()
