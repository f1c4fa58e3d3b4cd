# cmake --install: the 3D library set for host programs. The libraries and the
# renderer plug-in go side by side into lib/ (the scene library loads its
# plug-ins from its own folder), the public headers with every header they
# include into include/vexel3d/, and a pkg-config file and a CMake package
# describe them.
include(GNUInstallDirs)

set(TVX_INSTALL_HEADER_ROOT ${CMAKE_INSTALL_INCLUDEDIR}/vexel3d)

# The headers a set of headers needs: each with the project headers it
# includes ("folder/Name.h" relative to the source root), transitively.
function(tvx_header_closure out)
    set(pending ${ARGN})
    set(done "")
    while(pending)
        list(POP_FRONT pending header)
        if(header IN_LIST done OR NOT EXISTS ${CMAKE_SOURCE_DIR}/${header})
            continue()
        endif()
        list(APPEND done ${header})
        file(STRINGS ${CMAKE_SOURCE_DIR}/${header} lines REGEX "^#include \"[^\"]+\"")
        foreach(line IN LISTS lines)
            string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included ${line})
            list(APPEND pending ${included})
        endforeach()
    endwhile()
    set(${out} ${done} PARENT_SCOPE)
endfunction()

# tvx_headers: every installed header (tests/install compiles each as C and C++).
file(GLOB_RECURSE tvx_public RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/lib3d/Vx*.h)
list(APPEND tvx_public raster/Ax.h viewer/VxWinViewer.h platform/gdi/PlatScreen.h platform/gdi/PlatShell.h
    platform/gdi/PlatToolbar.h)
tvx_header_closure(tvx_headers ${tvx_public})
foreach(header IN LISTS tvx_headers)
    get_filename_component(folder ${header} DIRECTORY)
    install(FILES ${header} DESTINATION ${TVX_INSTALL_HEADER_ROOT}/${folder})
endforeach()

set(tvx_install_libs "")
foreach(lib IN ITEMS plat_gdi VX3D Velt Viewpane)
    if(TARGET ${lib})
        set_target_properties(${lib} PROPERTIES INSTALL_RPATH "$ORIGIN")
        list(APPEND tvx_install_libs ${lib})
    endif()
endforeach()
install(TARGETS ${tvx_install_libs} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
if(TARGET VX3D_IR2)
    set_target_properties(VX3D_IR2 PROPERTIES INSTALL_RPATH "$ORIGIN")
    install(TARGETS VX3D_IR2 LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()
if(TARGET vxview)
    set_target_properties(vxview PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
    install(TARGETS vxview RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The pkg-config file finds everything from where it lies, so the prefix can move.
file(RELATIVE_PATH TVX_PC_TO_INCLUDE /p/${CMAKE_INSTALL_LIBDIR}/pkgconfig /p/${TVX_INSTALL_HEADER_ROOT})
configure_file(${CMAKE_SOURCE_DIR}/cmake/vexel3d.pc.in ${CMAKE_BINARY_DIR}/vexel3d.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/vexel3d.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH TVX_CONFIG_TO_INCLUDE /p/${CMAKE_INSTALL_LIBDIR}/cmake/Vexel3D /p/${TVX_INSTALL_HEADER_ROOT})
configure_file(${CMAKE_SOURCE_DIR}/cmake/Vexel3DConfig.cmake.in ${CMAKE_BINARY_DIR}/Vexel3DConfig.cmake @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/Vexel3DConfig.cmake DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Vexel3D)
