# A stand-in for a window manager's close button, used by the window tests.
if(KELP_TESTS)
    find_package(X11 REQUIRED)
    add_executable(close_window tests/close_window.c)
    target_compile_options(close_window PRIVATE ${KELP_WARNINGS})
    target_link_libraries(close_window PRIVATE X11::X11)
endif()
