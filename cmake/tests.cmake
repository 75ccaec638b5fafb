find_package(GTest REQUIRED)
include(GoogleTest)

# Unit tests sit beside their modules as <module>_test.cpp.
set(KELP_TEST_SOURCES)
foreach(dir IN LISTS KELP_MODULE_DIRS ITEMS tests)
    file(GLOB dir_tests CONFIGURE_DEPENDS ${dir}/*_test.cpp)
    list(APPEND KELP_TEST_SOURCES ${dir_tests})
endforeach()

add_executable(kelp6000_tests ${KELP_TEST_SOURCES} tests/c_header_check.c)
target_compile_options(kelp6000_tests PRIVATE ${KELP_WARNINGS})
target_link_libraries(kelp6000_tests PRIVATE kelp6000 GTest::gtest GTest::gtest_main)
target_include_directories(kelp6000_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
# Tests that write files do so in their own working directory.
set(KELP_TEST_DIR ${CMAKE_CURRENT_BINARY_DIR}/test-work)
file(MAKE_DIRECTORY ${KELP_TEST_DIR})
gtest_discover_tests(kelp6000_tests
    WORKING_DIRECTORY ${KELP_TEST_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;KELP_SOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}"
               LABELS unit)

# Whole-program tests are shell scripts named tests/*_e2e.sh; each gets the demo,
# the build directory and the source directory.
file(GLOB KELP_E2E_SCRIPTS CONFIGURE_DEPENDS tests/*_e2e.sh)
foreach(script IN LISTS KELP_E2E_SCRIPTS)
    get_filename_component(name ${script} NAME_WE)
    add_test(NAME ${name}
        COMMAND bash ${script} $<TARGET_FILE:kelp6000_demo> ${CMAKE_CURRENT_BINARY_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    set_tests_properties(${name} PROPERTIES LABELS e2e TIMEOUT 300)
endforeach()
