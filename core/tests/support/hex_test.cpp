/*
 * Checks the conversion between hex digits and their values in both directions and both letter
 * cases.
 */
#include "core/support/hex.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string_view>

namespace coffer {
namespace hex_test {
namespace {

TEST(Hex, DigitValuesInEitherCase) {
  const std::string_view digits = "0123456789abcdef";
  for (unsigned value = 0; value < 16; ++value) {
    EXPECT_EQ(hex::lowerDigit(value), digits[value]);
    EXPECT_EQ(hex::upperDigit(value), std::toupper(digits[value]));
    EXPECT_EQ(hex::digitValue(hex::lowerDigit(value)), static_cast<int>(value));
    EXPECT_EQ(hex::digitValue(hex::upperDigit(value)), static_cast<int>(value));
  }
  EXPECT_EQ(hex::lowerDigit(0xAB), 'b');  // the low four bits
  // These are mainly the neighbours of the digit ranges, such as '/' before '0' and ':' after '9'.
  // '\xFF' is negative where char is signed, so it would catch its use as a table index.
  for (char c : {'g', 'G', '/', ':', '@', '`', ' ', '\0', '\xFF'})
    EXPECT_EQ(hex::digitValue(c), std::nullopt) << static_cast<int>(c);
}

}  // namespace
}  // namespace hex_test
}  // namespace coffer
