/*
 * Checks how a quantity in thousandths is written for display, as a piece count or as a measure
 * with its unit. The first test passes the locale explicitly, and the second leaves it out so that
 * the surrounding scope decides.
 */
#include "core/receipts/receipt_quantity_text.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/tests/support/interface_scope.h"

namespace coffer {
namespace receipt_quantity_text_test {
namespace {

// One quantity with its two expected spellings: point is compared under en_US and comma under
// es_ES.
struct QuantityCase {
  std::int64_t milli;
  std::optional<PackageUnit> unit;
  const char* point;
  const char* comma;
};

TEST(QuantityText, CountsPiecesAndWritesMeasuresExactlyInTheLocale) {
  const icu::Locale english("en_US");
  const icu::Locale spanish("es_ES");
  // Trailing zeros go but inner ones stay: 250 gives 0.25 and 1005 gives 1.005. The smallest
  // 64-bit value has no positive counterpart in its type, so it covers the sign handling as well
  // as the digits.
  const QuantityCase cases[] = {
      {3000, PackageUnit::unit, "x3", "x3"},
      // A fraction of a piece is dropped, toward zero.
      {2500, PackageUnit::unit, "x2", "x2"},
      {-2500, PackageUnit::unit, "x-2", "x-2"},
      {1000, std::nullopt, "x1", "x1"},
      {0, std::nullopt, "x0", "x0"},
      // Without a unit a fraction is kilograms.
      {1250, std::nullopt, "1.25 kg", "1,25 kg"},
      {750, std::nullopt, "0.75 kg", "0,75 kg"},
      {1500, PackageUnit::kilogram, "1.5 kg", "1,5 kg"},
      {2000, PackageUnit::kilogram, "2 kg", "2 kg"},
      {250, PackageUnit::litre, "0.25 l", "0,25 l"},
      {1005, PackageUnit::litre, "1.005 l", "1,005 l"},
      {0, PackageUnit::litre, "0 l", "0 l"},
      {-1250, PackageUnit::litre, "-1.25 l", "-1,25 l"},
      // No grouping and no digit lost, however large.
      {1234567891, PackageUnit::kilogram, "1234567.891 kg", "1234567,891 kg"},
      {std::numeric_limits<std::int64_t>::min(), PackageUnit::litre, "-9223372036854775.808 l",
       "-9223372036854775,808 l"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(quantityText(c.milli, c.unit, english), c.point) << c.milli;
    EXPECT_EQ(quantityText(c.milli, c.unit, spanish), c.comma) << c.milli;
  }
}

TEST(QuantityText, FollowsTheSystemLocaleNotTheInterfaceLanguage) {
  {
    // Region and language disagree on purpose: German formatting must give the comma although the
    // language is English. The block ends this scope before the next one is constructed.
    testing::InterfaceScope scope("de_DE", AppLanguage::english);
    EXPECT_EQ(quantityText(1250, PackageUnit::kilogram), "1,25 kg");
  }
  {
    testing::InterfaceScope scope("en_GB", AppLanguage::spanish);
    EXPECT_EQ(quantityText(1250, PackageUnit::kilogram), "1.25 kg");
  }
}

}  // namespace
}  // namespace receipt_quantity_text_test
}  // namespace coffer
