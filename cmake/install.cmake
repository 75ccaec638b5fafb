# The install layout: the demo and the sound tool, the library, the umbrella header (each
# layer installs its public headers beside it), a CMake package and a pkg-config file.
include(CMakePackageConfigHelpers)

install(TARGETS kelp6000 EXPORT kelp6000Targets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kelp6000)
install(TARGETS kelp6000_demo kelp6000_sound RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES include/kelp6000/kelp6000.h DESTINATION ${KELP_HEADER_DIR})

install(EXPORT kelp6000Targets NAMESPACE kelp6000:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/kelp6000)
configure_package_config_file(cmake/kelp6000Config.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/kelp6000Config.cmake
    INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/kelp6000)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/kelp6000ConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES
    ${CMAKE_CURRENT_BINARY_DIR}/kelp6000Config.cmake
    ${CMAKE_CURRENT_BINARY_DIR}/kelp6000ConfigVersion.cmake
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/kelp6000)

# The .pc file finds the prefix from its own place, so that
# `cmake --install --prefix DIR` gives a working file in any DIR.
file(RELATIVE_PATH KELP_PC_TO_PREFIX "${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig" "${CMAKE_INSTALL_PREFIX}")
string(REGEX REPLACE "/$" "" KELP_PC_TO_PREFIX "${KELP_PC_TO_PREFIX}")
configure_file(cmake/kelp6000.pc.in ${CMAKE_CURRENT_BINARY_DIR}/kelp6000.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/kelp6000.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
