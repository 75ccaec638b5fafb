# The demo's heap use, counted by a replacement allocator in a test program of
# its own; the sanitizer builds bring their own allocator and leave it out.
if(KELP_TESTS AND NOT KELP_SANITIZE AND NOT KELP_TSAN)
    find_package(GTest REQUIRED)
    include(GoogleTest)
    add_executable(kelp6000_heap_tests tests/demo_heap.cpp)
    target_compile_options(kelp6000_heap_tests PRIVATE ${KELP_WARNINGS})
    target_link_libraries(kelp6000_heap_tests PRIVATE kelp6000 GTest::gtest GTest::gtest_main)
    file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/test-work)
    gtest_discover_tests(kelp6000_heap_tests
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/test-work
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy"
                   LABELS unit)
endif()
