/*
 * Checks integer arithmetic that gives an empty optional on overflow, in 64 and in 128 bits,
 * together with range tests, saturation, negation and sums. The tables place values on each side
 * of a limit, since an error of one shows up only there.
 */
#include "core/support/checked_int.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace coffer {
namespace checked_int_test {
namespace {

// 2^100 is far outside int64 but leaves room in 128 bits: four times it is 2^102 and fits, while
// its square, 2^200, doesn't.
constexpr __int128 kWide = static_cast<__int128>(1) << 100;

TEST(CheckedInt, FitsAndSaturatesAtTheInt64Limits) {
  struct Case {
    __int128 value;
    bool fits;
    std::int64_t saturated;
  };
  // The neighbours of the limits are computed after widening to 128 bits. In int64 the additions
  // themselves would overflow, which is undefined.
  const std::vector<Case> cases = {
      {0, true, 0},
      {kInt64Max, true, kInt64Max},
      {kInt64Min, true, kInt64Min},
      {static_cast<__int128>(kInt64Max) + 1, false, kInt64Max},
      {static_cast<__int128>(kInt64Min) - 1, false, kInt64Min},
      {kWide, false, kInt64Max},
      {-kWide, false, kInt64Min},
  };
  for (const auto& c : cases) {
    // The cast is there because a stream can't print __int128. The printed value is rounded, so a
    // limit and its neighbour look alike in a failure message.
    EXPECT_EQ(fitsInt64(c.value), c.fits) << static_cast<double>(c.value);
    EXPECT_EQ(saturatedInt64(c.value), c.saturated) << static_cast<double>(c.value);
  }
}

TEST(CheckedInt, Int64OperationsGiveNothingBeyondTheRange) {
  using Operation = std::optional<std::int64_t> (*)(std::int64_t, std::int64_t);
  // The pointer type picks the int64 form of each name, which also accepts 128-bit values.
  constexpr Operation add = checkedAdd;
  constexpr Operation subtract = checkedSubtract;
  constexpr Operation multiply = checkedMultiply;
  struct Case {
    const char* name;
    Operation operation;
    std::int64_t a, b;
    std::optional<std::int64_t> expected;
  };
  // The minimum has no positive counterpart, so subtracting it can't be done by adding its
  // negation: 0 - min is 2^63, one past the maximum, yet -1 - min is exactly the maximum. In the
  // multiplication past the maximum, max / 2 + 1 is 2^62, and doubled it gives 2^63.
  const std::vector<Case> cases = {
      {"add", add, 2, 3, 5},
      {"add to max", add, kInt64Max - 1, 1, kInt64Max},
      {"add past max", add, kInt64Max, 1, std::nullopt},
      {"add past min", add, kInt64Min, -1, std::nullopt},
      {"add opposite limits", add, kInt64Max, kInt64Min, -1},
      {"subtract", subtract, 2, 3, -1},
      {"subtract to min", subtract, kInt64Min + 1, 1, kInt64Min},
      {"subtract past min", subtract, kInt64Min, 1, std::nullopt},
      {"subtract min from zero", subtract, 0, kInt64Min, std::nullopt},
      {"subtract min from -1", subtract, -1, kInt64Min, kInt64Max},
      {"multiply", multiply, -4, 5, -20},
      {"multiply past max", multiply, kInt64Max / 2 + 1, 2, std::nullopt},
      {"multiply min by -1", multiply, kInt64Min, -1, std::nullopt},
      {"multiply min by 1", multiply, kInt64Min, 1, kInt64Min},
  };
  for (const auto& c : cases) EXPECT_EQ(c.operation(c.a, c.b), c.expected) << c.name;
}

TEST(CheckedInt, NegationRefusesOnlyTheMostNegativeValue) {
  EXPECT_EQ(checkedNegate(kInt64Min), std::nullopt);
  EXPECT_EQ(checkedNegate(kInt64Min + 1), kInt64Max);
  EXPECT_EQ(checkedNegate(kInt64Max), kInt64Min + 1);
  EXPECT_EQ(checkedNegate(0), 0);
}

TEST(CheckedInt, WideOperationsGiveNothingBeyond128Bits) {
  // The shift is done unsigned, since 2^127 doesn't fit the signed type. Taking one away brings it
  // back into range before the cast.
  const __int128 max128 = static_cast<__int128>((static_cast<unsigned __int128>(1) << 127) - 1);
  EXPECT_TRUE(kInt128Max == max128 && kInt128Min == -max128 - 1);
  EXPECT_EQ(checkedAdd(kInt128Max - 1, __int128{1}), kInt128Max);
  EXPECT_EQ(checkedAdd(kInt128Max, __int128{1}), std::nullopt);
  EXPECT_EQ(checkedAdd(kInt128Min, __int128{-1}), std::nullopt);
  EXPECT_EQ(checkedMultiply(kWide, __int128{4}), kWide * 4);
  EXPECT_EQ(checkedMultiply(kWide, kWide), std::nullopt);
  // Beyond int64 is no overflow for the wide forms.
  EXPECT_EQ(checkedMultiply(static_cast<__int128>(kInt64Max), __int128{2}),
            static_cast<__int128>(kInt64Max) * 2);
}

TEST(CheckedInt, SumsAreExactWhateverTheOrder) {
  struct Case {
    const char* name;
    std::vector<std::int64_t> values;
    std::optional<std::int64_t> expected;
  };
  // Only the final total is judged. max, 1, -1 passes the limit on the way and still gives max, so
  // a running int64 total that stops at the first overflow would fail. An empty list sums to 0.
  const std::vector<Case> cases = {
      {"empty", {}, 0},
      {"plain", {1, -2, 30}, 29},
      {"up to max", {kInt64Max - 5, 5}, kInt64Max},
      {"past max", {kInt64Max, 1}, std::nullopt},
      {"past min", {kInt64Min, -1}, std::nullopt},
      {"back inside after passing max", {kInt64Max, 1, -1}, kInt64Max},
      {"back inside after passing min", {kInt64Min, kInt64Min, kInt64Max, 1}, kInt64Min},
  };
  for (const auto& c : cases) EXPECT_EQ(checkedSum(c.values), c.expected) << c.name;
}

}  // namespace
}  // namespace checked_int_test
}  // namespace coffer
