# The vertical distortion loads one pixel per lane from rows that differ lane by lane. GCC's
# generic tuning never emits gather instructions and builds each gather from single loads
# instead, which is several times slower where the hardware has them.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set_source_files_properties(fx/disty.cpp PROPERTIES COMPILE_OPTIONS "-mtune-ctrl=use_gather")
endif()
