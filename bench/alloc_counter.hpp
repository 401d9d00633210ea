#pragma once
// A count of heap allocations made by the whole process (our code, the C++ library, SQLite …),
// for the benchmarks only: this program replaces malloc and its relatives with counting ones.
#include <cstdint>

namespace dl::bench {

[[nodiscard]] std::uint64_t Allocations() noexcept;

}  // namespace dl::bench
