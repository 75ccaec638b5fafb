# `make screenshots`: chosen frames of the demo rendered headless into docs/screenshots.
add_executable(kelp6000_screenshots tools/screenshots.cpp)
target_compile_options(kelp6000_screenshots PRIVATE ${KELP_WARNINGS})
target_link_libraries(kelp6000_screenshots PRIVATE kelp6000)
