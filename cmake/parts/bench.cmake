# `make bench`: a Release benchmark of the hot paths beside memset/memcpy, SDL 1.2 and pixman,
# and the demo run paced and watched (tools/paced_load.py).
option(KELP_BENCH "Build the benchmark program" OFF)
if(KELP_BENCH)
    find_package(benchmark REQUIRED)
    pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
    add_executable(kelp6000_bench bench/bench.cpp)
    target_compile_options(kelp6000_bench PRIVATE ${KELP_WARNINGS})
    target_link_libraries(kelp6000_bench PRIVATE kelp6000 benchmark::benchmark PkgConfig::PIXMAN)

    add_executable(kelp6000_paced tools/paced_run.cpp)
    set_target_properties(kelp6000_paced PROPERTIES OUTPUT_NAME kelp6000-paced)
    target_compile_options(kelp6000_paced PRIVATE ${KELP_WARNINGS})
    target_link_libraries(kelp6000_paced PRIVATE kelp6000)
endif()
