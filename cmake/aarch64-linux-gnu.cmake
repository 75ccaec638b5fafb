# Cross build for 64-bit ARM Linux with Debian's aarch64-linux-gnu toolchain (`make arm64`).
# The C and C++ runtime come with the toolchain in /usr/aarch64-linux-gnu; SDL, GoogleTest
# and the libraries they load come from a sysroot of unpacked arm64 packages made by
# cmake/aarch64-sysroot.sh, given as KELP_ARM64_SYSROOT. Programs built here run through
# qemu-aarch64, both the tests and the test discovery.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(KELP_ARM64_TOOLCHAIN_ROOT /usr/aarch64-linux-gnu)

if(NOT IS_DIRECTORY "${KELP_ARM64_SYSROOT}")
    message(FATAL_ERROR "KELP_ARM64_SYSROOT is not a folder: '${KELP_ARM64_SYSROOT}'. "
                        "`make arm64` makes one with cmake/aarch64-sysroot.sh.")
endif()
# The compiler checks configure projects of their own, which see only these variables.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KELP_ARM64_SYSROOT)

set(CMAKE_FIND_ROOT_PATH ${KELP_ARM64_TOOLCHAIN_ROOT} ${KELP_ARM64_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads only the sysroot's files and puts the sysroot before the paths they give.
set(ENV{PKG_CONFIG_LIBDIR}
    "${KELP_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${KELP_ARM64_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${KELP_ARM64_SYSROOT}")

# Every folder of the sysroot that holds shared libraries (pulseaudio keeps one of its own):
# the linker follows SDL's dependencies through them, and so does the loader under qemu.
file(GLOB_RECURSE shared_libraries LIST_DIRECTORIES false "${KELP_ARM64_SYSROOT}/*.so*")
set(library_dirs)
foreach(library IN LISTS shared_libraries)
    get_filename_component(dir "${library}" DIRECTORY)
    list(APPEND library_dirs "${dir}")
endforeach()
list(REMOVE_DUPLICATES library_dirs)
list(JOIN library_dirs ":" library_path)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,-rpath-link,${library_path}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-Wl,-rpath-link,${library_path}")

set(CMAKE_CROSSCOMPILING_EMULATOR
    qemu-aarch64 -L ${KELP_ARM64_TOOLCHAIN_ROOT} -E LD_LIBRARY_PATH=${library_path})
