# kelp6000-sound: plays, converts and describes sample files. Building the demo
# builds it too, and it is installed beside the demo.
include(GNUInstallDirs)
add_executable(kelp6000_sound tools/kelp6000_sound.cpp)
set_target_properties(kelp6000_sound PROPERTIES OUTPUT_NAME kelp6000-sound)
target_compile_options(kelp6000_sound PRIVATE ${KELP_WARNINGS})
target_link_libraries(kelp6000_sound PRIVATE kelp6000)
add_dependencies(kelp6000_demo kelp6000_sound)
install(TARGETS kelp6000_sound RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
