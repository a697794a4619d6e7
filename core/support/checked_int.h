// Exact integer arithmetic at the int64 limits.
//
// The checked operations give nothing when the exact result does not fit
// their type; they never wrap. Each caller throws its own error (MoneyError,
// LedgerError, ...) with the operand it names. 128-bit overloads serve exact
// fractions and sums kept in 128 bits.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>

namespace coffer {

inline constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
inline constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
inline constexpr __int128 kInt128Max =
    static_cast<__int128>((static_cast<unsigned __int128>(1) << 127) - 1);
inline constexpr __int128 kInt128Min = -kInt128Max - 1;

constexpr bool fitsInt64(__int128 value) noexcept {
  return value >= kInt64Min && value <= kInt64Max;
}

// The value clamped to the int64 range.
constexpr std::int64_t saturatedInt64(__int128 value) noexcept {
  if (value > kInt64Max) return kInt64Max;
  if (value < kInt64Min) return kInt64Min;
  return static_cast<std::int64_t>(value);
}

constexpr std::optional<std::int64_t> checkedAdd(std::int64_t a, std::int64_t b) noexcept {
  std::int64_t result;
  if (__builtin_add_overflow(a, b, &result)) return std::nullopt;
  return result;
}

constexpr std::optional<std::int64_t> checkedSubtract(std::int64_t a, std::int64_t b) noexcept {
  std::int64_t result;
  if (__builtin_sub_overflow(a, b, &result)) return std::nullopt;
  return result;
}

constexpr std::optional<std::int64_t> checkedMultiply(std::int64_t a, std::int64_t b) noexcept {
  std::int64_t result;
  if (__builtin_mul_overflow(a, b, &result)) return std::nullopt;
  return result;
}

// Nothing for the most negative value, which has no opposite.
constexpr std::optional<std::int64_t> checkedNegate(std::int64_t a) noexcept {
  return checkedSubtract(0, a);
}

constexpr std::optional<__int128> checkedAdd(__int128 a, __int128 b) noexcept {
  __int128 result;
  if (__builtin_add_overflow(a, b, &result)) return std::nullopt;
  return result;
}

constexpr std::optional<__int128> checkedMultiply(__int128 a, __int128 b) noexcept {
  __int128 result;
  if (__builtin_mul_overflow(a, b, &result)) return std::nullopt;
  return result;
}

// The exact sum of int64 values, or nothing when it does not fit. The running
// total is kept in 128 bits, so the outcome does not depend on the order.
template <class Range>
constexpr std::optional<std::int64_t> checkedSum(const Range& values) {
  __int128 total = 0;
  for (std::int64_t value : values) total += value;
  if (!fitsInt64(total)) return std::nullopt;
  return static_cast<std::int64_t>(total);
}

}  // namespace coffer
