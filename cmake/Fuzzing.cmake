# An engine that reports its coverage to libFuzzer. Read before any program is made, since all need the hooks.

find_library(LIBFUZZER Fuzzer PATHS /usr/lib/llvm-14/lib REQUIRED)

add_library(coverage STATIC tools/fuzzer/coverage.cpp)
link_libraries(coverage)
add_link_options(LINKER:--wrap=__sanitizer_cov_trace_pc)
target_compile_options(engine_layer INTERFACE -fsanitize-coverage=trace-pc,trace-cmp)
