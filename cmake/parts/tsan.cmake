# The ThreadSanitizer run needs only the tests where a second thread runs (the
# sound output's audio callback), so its build makes just those.
if(KELP_TSAN AND KELP_TESTS)
    find_package(GTest REQUIRED)
    add_executable(kelp6000_tsan_tests audio/sdlsnd_test.cpp)
    target_compile_options(kelp6000_tsan_tests PRIVATE ${KELP_WARNINGS})
    target_link_libraries(kelp6000_tsan_tests PRIVATE kelp6000 GTest::gtest GTest::gtest_main)
endif()
