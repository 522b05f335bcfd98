// The bad value: the one sentinel that marks a missing or rejected value in
// every real and integer array of the program. An element is bad only when it
// is exactly equal to the bad value of its type; a NaN is never bad.
#pragma once

#include <bit>
#include <cstdint>

namespace scintomo {

// Single precision: bits 0xFEFFFFFF, -1.7014117e38.
constexpr float BadR4() { return std::bit_cast<float>(std::uint32_t{0xFEFFFFFFu}); }

// Double precision: bits 0xFFDFFFFFFFFFFFFF, about -8.988465674311579e307.
constexpr double BadR8() { return std::bit_cast<double>(std::uint64_t{0xFFDFFFFFFFFFFFFFull}); }

// 32-bit integer: 0x80000001, -2147483647.
constexpr std::int32_t BadI4() { return std::bit_cast<std::int32_t>(std::uint32_t{0x80000001u}); }

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wfloat-equal"
constexpr bool IsBad(float x) { return x == BadR4(); }
constexpr bool IsBad(double x) { return x == BadR8(); }
#pragma GCC diagnostic pop
constexpr bool IsBad(std::int32_t x) { return x == BadI4(); }

}  // namespace scintomo
