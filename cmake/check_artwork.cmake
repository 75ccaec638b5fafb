# Fails when the committed pictures differ from what the generator draws now.
# Arguments: ARTGEN, ART_DIR, ART_FILES (names without .ppm), WORK_DIR, and EMULATOR, the
# command that runs ARTGEN in a cross build (empty in a native one).
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND ${EMULATOR} ${ARTGEN} ${WORK_DIR} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "kelp_artgen failed: ${status}")
endif()
set(changed)
foreach(name IN LISTS ART_FILES)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${ART_DIR}/${name}.ppm ${WORK_DIR}/${name}.ppm
        RESULT_VARIABLE differs)
    if(differs)
        list(APPEND changed ${name}.ppm)
    endif()
endforeach()
if(changed)
    message(FATAL_ERROR "${ART_DIR} does not hold what kelp_artgen draws: ${changed}. "
                        "Run `make art` and commit the pictures.")
endif()
message(STATUS "the committed artwork matches the generator")
