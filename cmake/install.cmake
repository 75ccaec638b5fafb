# The install layout, in two components that are also the two Debian packages
# (cmake/package.cmake):
#   program  the demo and the sound tool, their manual pages, the menu entry and icons
#   dev      the library, the umbrella header (each layer installs its public headers
#            beside it), a CMake package and a pkg-config file
# The packages' share/doc files are installed only by a component install, which is
# what CPack does: they are Debian's forms of the licence and the changelog.
include(CMakePackageConfigHelpers)
set(KELP_COMPONENTS program dev)
set(KELP_PACKAGES kelp6000 libkelp6000-dev)
set(KELP_MAINTAINER "KELP6000 maintainers <maintainers@users.noreply.c-seed-de7a294d.example>")

install(TARGETS kelp6000 EXPORT kelp6000Targets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT program NAMELINK_COMPONENT dev
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kelp6000)
install(TARGETS kelp6000_demo kelp6000_sound RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
install(FILES include/kelp6000/kelp6000.h DESTINATION ${KELP_HEADER_DIR} COMPONENT dev)

install(EXPORT kelp6000Targets NAMESPACE kelp6000:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/kelp6000
    COMPONENT dev)
configure_package_config_file(cmake/kelp6000Config.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/kelp6000Config.cmake
    INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/kelp6000)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/kelp6000ConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES
    ${CMAKE_CURRENT_BINARY_DIR}/kelp6000Config.cmake
    ${CMAKE_CURRENT_BINARY_DIR}/kelp6000ConfigVersion.cmake
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/kelp6000 COMPONENT dev)

# The .pc file finds the prefix from its own place, so that
# `cmake --install --prefix DIR` gives a working file in any DIR.
file(RELATIVE_PATH KELP_PC_TO_PREFIX "${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig" "${CMAKE_INSTALL_PREFIX}")
string(REGEX REPLACE "/$" "" KELP_PC_TO_PREFIX "${KELP_PC_TO_PREFIX}")
configure_file(cmake/kelp6000.pc.in ${CMAKE_CURRENT_BINARY_DIR}/kelp6000.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/kelp6000.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
    COMPONENT dev)

# Manual pages and changelogs go compressed, as man-db reads them and Debian wants them;
# -n leaves out the name and time, so the same source gives the same bytes.
set(compressed)
function(kelp_gzip source output)
    get_filename_component(dir ${output} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    add_custom_command(OUTPUT ${output}
        COMMAND sh -c "gzip -9n < \"$1\" > \"$2\"" gzip ${source} ${output}
        DEPENDS ${source} VERBATIM)
    set(compressed ${compressed} ${output} PARENT_SCOPE)
endfunction()

foreach(page kelp6000.6 kelp6000-sound.1)
    string(REGEX MATCH "[0-9]$" section ${page})
    kelp_gzip(${PROJECT_SOURCE_DIR}/man/${page} ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section}
        COMPONENT program)
endforeach()

install(FILES desktop/kelp6000.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT program)
foreach(size IN LISTS KELP_ICON_SIZES)
    install(FILES ${KELP_ICON_DIR}/kelp6000-${size}.png RENAME kelp6000.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT program)
endforeach()

# The licence in Debian's machine-readable copyright form, made from LICENSE: its first
# line names the holders, the paragraphs after it are the terms.
file(READ LICENSE licence)
string(REGEX MATCH "^Copyright \\(c\\) ([^\n]*)\n\n(.*[^\n])\n*$" matched "${licence}")
if(NOT matched)
    message(FATAL_ERROR "LICENSE does not start with a \"Copyright (c)\" line and a blank line")
endif()
set(KELP_COPYRIGHT_HOLDERS "${CMAKE_MATCH_1}")
string(REPLACE "\n" "\n " KELP_LICENCE_TERMS " ${CMAKE_MATCH_2}")
string(REPLACE "\n \n" "\n .\n" KELP_LICENCE_TERMS "${KELP_LICENCE_TERMS}")
configure_file(cmake/copyright.in ${CMAKE_CURRENT_BINARY_DIR}/doc/copyright @ONLY)
kelp_gzip(${PROJECT_SOURCE_DIR}/cmake/changelog.Debian ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog.gz)
foreach(component package IN ZIP_LISTS KELP_COMPONENTS KELP_PACKAGES)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/doc/copyright ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()
add_custom_target(kelp_compressed_docs ALL DEPENDS ${compressed})
