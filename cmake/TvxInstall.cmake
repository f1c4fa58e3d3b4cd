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

# The version of the library set, as VxGetVersion and VxGetReleaseVersion give it.
set(TVX_VEXEL3D_VERSION 1.5.4)

# The pkg-config file names the prefix it is installed into, known only when
# it is installed (cmake --install --prefix), with plain paths below it: a
# prefix moved afterwards is found with pkg-config --define-prefix.
set(TVX_PC_LIBDIR ${CMAKE_INSTALL_LIBDIR})
set(TVX_PC_INCLUDEDIR ${TVX_INSTALL_HEADER_ROOT})
set(TVX_PC_PREFIX "@TVX_PC_PREFIX@") # filled in at install time
configure_file(${CMAKE_SOURCE_DIR}/cmake/vexel3d.pc.in ${CMAKE_BINARY_DIR}/vexel3d.pc.in @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/cmake/VexelPkgConfig.cmake.in ${CMAKE_BINARY_DIR}/VexelPkgConfig.cmake @ONLY)
install(SCRIPT ${CMAKE_BINARY_DIR}/VexelPkgConfig.cmake)
install(FILES ${CMAKE_BINARY_DIR}/vexel3d.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH TVX_CONFIG_TO_INCLUDE /p/${CMAKE_INSTALL_LIBDIR}/cmake/Vexel3D /p/${TVX_INSTALL_HEADER_ROOT})
configure_file(${CMAKE_SOURCE_DIR}/cmake/Vexel3DConfig.cmake.in ${CMAKE_BINARY_DIR}/Vexel3DConfig.cmake @ONLY)
# find_package(Vexel3D 1.5) takes any 1.x at or above the version asked for.
include(CMakePackageConfigHelpers)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/Vexel3DConfigVersion.cmake VERSION ${TVX_VEXEL3D_VERSION}
    COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/Vexel3DConfig.cmake ${CMAKE_BINARY_DIR}/Vexel3DConfigVersion.cmake
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Vexel3D)
