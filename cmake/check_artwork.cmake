# Fails when the committed pictures differ from what the generator draws now.
# Arguments: ARTGEN, ART_DIR, ART_FILES (names without .ppm), ICON_DIR, ICON_SIZES,
# PNGTOPNM, WORK_DIR, and EMULATOR, the command that runs ARTGEN in a cross build (empty
# in a native one). The icons are committed as PNG: each is turned back into the PPM the
# generator writes and compared byte for byte.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/icons)
execute_process(COMMAND ${EMULATOR} ${ARTGEN} ${WORK_DIR} ${WORK_DIR}/icons RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "kelp_artgen failed: ${status}")
endif()
set(changed)
foreach(name IN LISTS ART_FILES)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${ART_DIR}/${name}.ppm ${WORK_DIR}/${name}.ppm
        RESULT_VARIABLE differs)
    if(differs)
        list(APPEND changed ${ART_DIR}/${name}.ppm)
    endif()
endforeach()
foreach(size IN LISTS ICON_SIZES)
    set(png ${ICON_DIR}/kelp6000-${size}.png)
    execute_process(COMMAND ${PNGTOPNM} ${png} OUTPUT_FILE ${WORK_DIR}/icons/committed-${size}.ppm
        RESULT_VARIABLE unreadable)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK_DIR}/icons/committed-${size}.ppm
        ${WORK_DIR}/icons/kelp6000-${size}.ppm RESULT_VARIABLE differs)
    if(unreadable OR differs)
        list(APPEND changed ${png})
    endif()
endforeach()
if(changed)
    message(FATAL_ERROR "These do not hold what kelp_artgen draws: ${changed}. "
                        "Run `make art` and commit the pictures.")
endif()
message(STATUS "the committed artwork matches the generator")
