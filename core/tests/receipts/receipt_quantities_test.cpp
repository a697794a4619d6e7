/*
 * Checks the reading of quantities, unit prices and package units from the text of one receipt
 * line. Quantities are held in thousandths and prices in minor units, so 1,5 becomes 1500 and 2,99
 * becomes 299. Tables pair a text with its expected reading, and an empty optional means the text
 * is refused.
 */
#include "core/receipts/receipt_quantities.h"

#include <gtest/gtest.h>

namespace coffer::ReceiptText {
namespace receipt_quantities_test {
namespace {

using Reading = std::optional<std::pair<std::int64_t, Money>>;

Money eur(std::int64_t minor) { return {minor, CurrencyCode::eur()}; }

TEST(ReceiptQuantities, QuantityOfAWord) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> milli;
  };
  // Both decimal marks work and either side of the mark may be missing. 1.2345 must end as 1234,
  // not 1235. Zero is refused in every spelling here, as is six-digit 100000.
  const Case cases[] = {
      {"2", 2000},   {"1,5", 1500},    {"1.5", 1500},         {".5", 500},
      {"5.", 5000},  {"1.2345", 1234}, {"99999", 99'999'000}, {"0", {}},
      {"0,000", {}}, {"100000", {}},   {"1.2.3", {}},         {"2x", {}},
      {"", {}},      {".", {}},        {"\u0662", {}},        {"99999999999999999999", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(quantityMilli(c.text), c.milli) << c.text;
}

TEST(ReceiptQuantities, WeighedAndCountedLines) {
  struct Case {
    const char* text;
    Reading reading;
  };
  // A total after the price is checked against the product: 2 × 1,50 = 3,00, so 3,01 passes at one
  // cent off while 3,50 voids the whole reading.
  const Case cases[] = {
      {"0,456 KG X 2,99 €/KG", std::pair{456, eur(299)}},
      {"0,456 kg x 2,99 EUR/kg", std::pair{456, eur(299)}},
      {"1,250 kg x 3,00", std::pair{1250, eur(300)}},
      {"2 X 1,50 3,00", std::pair{2000, eur(150)}},
      {"2 X 1,50 3,01", std::pair{2000, eur(150)}},
      {"2 X 1,50 3,50", std::nullopt},
      {"3 UDS X 0,99", std::pair{3000, eur(99)}},
      {"2 X 1, 50", std::pair{2000, eur(150)}},
      {"500 G X 2,99", std::nullopt},
      {"BANANAS 1,20", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(weighedLine(c.text, CurrencyCode::eur()), c.reading) << c.text;
}

TEST(ReceiptQuantities, UnitCountPrice) {
  for (const char* text : {"UDS X 1,50", "uds. x 1,50 €", "unidades x (1,50)"})
    EXPECT_EQ(unitCountPrice(text, CurrencyCode::eur()), eur(150)) << text;
  // A mark inside the brackets, a leading count or a single decimal digit each void the match.
  for (const char* text : {"unidades x (1,50 €)", "2 UDS X 1,50", "UDS X 1,5"})
    EXPECT_EQ(unitCountPrice(text, CurrencyCode::eur()), std::nullopt) << text;
}

TEST(ReceiptQuantities, PackageUnits) {
  EXPECT_EQ(packageUnit("kg"), PackageUnit::kilogram);
  EXPECT_EQ(packageUnit("Kg."), std::nullopt);
  EXPECT_EQ(packageUnit("cl"), PackageUnit::litre);
  EXPECT_EQ(packageUnit("uds"), PackageUnit::unit);
  EXPECT_EQ(packageUnit("LB"), std::nullopt);

  // A line that counts without naming a measure gives unit, but a measure that is not known, such
  // as LB, gives nothing.
  EXPECT_EQ(weighedLineUnit("0,456 KG X 2,99 €/KG"), PackageUnit::kilogram);
  EXPECT_EQ(weighedLineUnit("1,5 L X 2,00"), PackageUnit::litre);
  EXPECT_EQ(weighedLineUnit("1,5 LB X 2,00"), std::nullopt);
  EXPECT_EQ(weighedLineUnit("2 X 1,50 3,00"), PackageUnit::unit);
  EXPECT_EQ(weighedLineUnit("BANANAS"), std::nullopt);
}

}  // namespace
}  // namespace receipt_quantities_test
}  // namespace coffer::ReceiptText
