# Cross build for 64-bit Windows with Debian's mingw-w64 toolchain (`make windows`), in its
# -posix form, whose C++ runtime has std::thread and std::mutex. SDL and GoogleTest come
# static from a sysroot made by cmake/mingw-sysroot.sh, given as KELP_WINDOWS_SYSROOT, and
# every program is linked static, so it needs only the DLLs every Windows has. Programs
# built here run under wine in a prefix of the build tree's own, KELP_WINEPREFIX, both
# the tests and the test discovery.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

foreach(folder IN ITEMS KELP_WINDOWS_SYSROOT KELP_WINEPREFIX)
    if(NOT ${folder})
        message(FATAL_ERROR "${folder} is not set; `make windows` sets it.")
    endif()
endforeach()
# The compiler checks configure projects of their own, which see only these variables.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KELP_WINDOWS_SYSROOT KELP_WINEPREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${KELP_WINDOWS_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} "${KELP_WINDOWS_SYSROOT}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${KELP_WINEPREFIX})
