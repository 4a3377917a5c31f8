// Hands GCC's coverage calls to libFuzzer, which by itself understands only Clang's.

#include <cstdint>

namespace {

constexpr std::uintptr_t CounterCount = 1 << 18;

[[gnu::used, gnu::section("__libfuzzer_extra_counters")]] std::uint8_t Counters[CounterCount];

} // namespace

// NOLINTBEGIN(bugprone-reserved-identifier): the compiler chooses these names.
extern "C" {

[[gnu::no_sanitize("address", "undefined")]] void __wrap___sanitizer_cov_trace_pc()
{
    ++Counters[(reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)) >> 4) % CounterCount];
}

void __sanitizer_cov_trace_cmpf(float, float) {}
void __sanitizer_cov_trace_cmpd(double, double) {}
}
// NOLINTEND(bugprone-reserved-identifier)
