# `make deb`: the two install components as the Debian packages kelp6000 and
# libkelp6000-dev (cmake/install.cmake names them). The programs' dependencies come
# from dpkg-shlibdeps; the version is the project's.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelp6000)
set(CPACK_PACKAGE_VENDOR "the KELP6000 authors")
set(CPACK_PACKAGE_CONTACT "${KELP_MAINTAINER}")
# CPack puts the project-wide summary before each package's description unless it is
# CPack's own default; each description below starts with a synopsis of its own.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_NAME} built using CMake")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${KELP_COMPONENTS})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME kelp6000)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION "real-time demo of raster bars, sine bars and credits
KELP6000 is a graphics demo in the demoscene manner: a 256 x 256 window shows
three scenes in an endless cycle at 50 frames per second, each opened by a
fade of the picture before it. Six colour raster bars swing behind a waving
logo, a column of shaded sine bars sways over an animated background, and
fourteen lines of credits swing over a scrolling rainbow.

The package also holds kelp6000-sound, a small tool that plays, converts and
describes sample files.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libkelp6000-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
# A static library leaves SDL and the C++ runtime to the final link, which the
# pkg-config file and the CMake package ask for; no shared object in the package can
# tell dpkg-shlibdeps so. The runtime's development files are those of the compiler
# that built the library.
string(REGEX MATCH "^[0-9]+" gcc_major "${CMAKE_CXX_COMPILER_VERSION}")
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "libsdl1.2-dev, libstdc++-${gcc_major}-dev | libstdc++-dev")
set(CPACK_DEBIAN_DEV_DESCRIPTION "library of the KELP6000 demo: images, effects, display, sound
The C-callable library the KELP6000 demo is built from: 32-bit pictures and
PNM files, raster lists, fonts, distortions, sine bars, scaling and rotation,
an SDL 1.2 window, keyboard and frame pacer, sample buffers, sample files and
sound output, and an integer array. The headers compile as C99 and as C++.

This package holds the static library, the headers, a pkg-config file
(kelp6000) and a CMake package (find_package(kelp6000)).")

include(CPack)
