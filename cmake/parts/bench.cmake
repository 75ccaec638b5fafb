# `make bench`: a Release benchmark of the hot paths beside memset/memcpy, SDL 1.2 and pixman.
option(KELP_BENCH "Build the benchmark program" OFF)
if(KELP_BENCH)
    find_package(benchmark REQUIRED)
    pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
    add_executable(kelp6000_bench bench/bench.cpp)
    target_compile_options(kelp6000_bench PRIVATE ${KELP_WARNINGS})
    target_link_libraries(kelp6000_bench PRIVATE kelp6000 benchmark::benchmark PkgConfig::PIXMAN)
endif()
