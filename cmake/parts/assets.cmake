# The artwork: tools/artgen.cpp draws the pictures committed in demo/art, and the
# build embeds those files into the library with tools/embed.cpp.
set(KELP_ART_DIR ${CMAKE_CURRENT_SOURCE_DIR}/demo/art)
set(KELP_ART_FILES font_sheet_gold font_sheet_blue logo_gold logo_cutout)
# Array names in the library, in the order of KELP_ART_FILES.
set(KELP_ART_NAMES font_sheet_gold font_sheet_blue logo_gold_ppm logo_cutout_ppm)

add_executable(kelp_embed tools/embed.cpp)
target_compile_options(kelp_embed PRIVATE ${KELP_WARNINGS})

set(KELP_ART_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/generated/art_data.cpp)
set(embed_args)
set(art_paths)
foreach(file name IN ZIP_LISTS KELP_ART_FILES KELP_ART_NAMES)
    list(APPEND embed_args ${name} ${KELP_ART_DIR}/${file}.ppm)
    list(APPEND art_paths ${KELP_ART_DIR}/${file}.ppm)
endforeach()
add_custom_command(OUTPUT ${KELP_ART_SOURCE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
    COMMAND kelp_embed ${KELP_ART_SOURCE} ${embed_args}
    DEPENDS kelp_embed ${art_paths}
    COMMENT "Embedding the artwork"
    VERBATIM)
target_sources(kelp6000 PRIVATE ${KELP_ART_SOURCE})

add_executable(kelp_artgen tools/artgen.cpp)
target_compile_options(kelp_artgen PRIVATE ${KELP_WARNINGS})

if(KELP_TESTS)
    add_test(NAME artwork_matches_generator
        COMMAND ${CMAKE_COMMAND} -DARTGEN=$<TARGET_FILE:kelp_artgen> -DART_DIR=${KELP_ART_DIR}
                "-DART_FILES=${KELP_ART_FILES}" -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/artwork-check
                -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/check_artwork.cmake)
    set_tests_properties(artwork_matches_generator PROPERTIES LABELS unit)
endif()
