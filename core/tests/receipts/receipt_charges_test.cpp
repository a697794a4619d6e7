#include "core/receipts/receipt_charges.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace coffer::ReceiptScanner {
namespace receipt_charges_test {
namespace {

using ReceiptRows::Row;

const CurrencyCode& euro() { return CurrencyCode::eur(); }
Money eur(std::int64_t minor) { return Money(minor, euro()); }

// A row at position `at`: a label box and, when given, an amount box.
Row row(std::int64_t at, std::string label, std::string amount = "") {
  Row out{{RecognizedTextLine::withBox(std::move(label), {100, at * 30, 300, 20})}, {}, at};
  if (!amount.empty())
    out.boxes.push_back(RecognizedTextLine::withBox(std::move(amount), {800, at * 30, 100, 20}));
  return out;
}

std::vector<Row> page(std::vector<Row> between) {
  std::vector<Row> rows = {row(1, "PAN", "10,00"), row(2, "LECHE", "2,50"),
                           row(3, "SUBTOTAL", "12,50")};
  for (Row& r : between) rows.push_back(std::move(r));
  rows.push_back(row(9, "TOTAL", "13,75"));
  return rows;
}

std::vector<std::pair<std::string, std::int64_t>> readings(
    const std::vector<ReceiptLineCandidate>& lines) {
  std::vector<std::pair<std::string, std::int64_t>> out;
  for (const auto& line : lines) out.emplace_back(line.rawText, line.lineTotal.minorUnits);
  return out;
}

TEST(ReceiptCharges, AChargeClosesTheGapAsAnAdjustmentLine) {
  const auto lines =
      chargesAfterSubtotal(page({row(4, "SERVICE 10%", "1,25")}), 3, 1250, eur(1375), euro());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rawText, "SERVICE 10%");
  EXPECT_EQ(lines[0].lineTotal, eur(125));
  EXPECT_EQ(lines[0].quantityMilli, 1000);
  EXPECT_EQ(lines[0].kind, ReceiptLineKind::adjustment);
  EXPECT_FALSE(lines[0].unitPrice);
  EXPECT_FALSE(lines[0].quantityUnit);
  EXPECT_TRUE(lines[0].alternativeTotals.empty());
}

// Items short of the total take charges; items over it take the discounts
// printed below the subtotal, with their minus or without.
TEST(ReceiptCharges, WhichRowsAreChargesAndDiscounts) {
  using Expected = std::vector<std::pair<std::string, std::int64_t>>;
  const struct {
    const char* name;
    std::vector<Row> between;
    std::int64_t total;
    Expected expected;
  } cases[] = {
      {"the sum misses, the single charge fits",
       {row(4, "SERVICE 10%", "1,25"), row(5, "IVA 21%", "2,63")},
       1375,
       {{"SERVICE 10%", 125}}},
      {"all charges together fit",
       {row(4, "SERVICE 10%", "1,25"), row(5, "IVA 21%", "2,63")},
       1638,
       {{"SERVICE 10%", 125}, {"IVA 21%", 263}}},
      {"no percent and no tax word", {row(4, "PROPINA", "1,25")}, 1375, {}},
      {"a total word with a tax word counts",
       {row(4, "TOTAL IMPUESTOS", "1,25")},
       1375,
       {{"TOTAL IMPUESTOS", 125}}},
      {"a label without a letter", {row(4, "10%", "1,25")}, 1375, {}},
      {"amount and label in one box", {row(4, "SERVICE 10% 1,25")}, 1375, {{"SERVICE 10%", 125}}},
      {"nothing fits a gap", {row(4, "SERVICE 10%", "1,10")}, 1375, {}},
      {"a discount with its minus",
       {row(4, "DESCUENTO 10%", "-1,25")},
       1125,
       {{"DESCUENTO 10%", -125}}},
      {"a discount without it", {row(4, "DISCOUNT", "1,25")}, 1125, {{"DISCOUNT", -125}}},
      {"a discount in its label's box", {row(4, "DTO SOCIO -1,25")}, 1125, {{"DTO SOCIO", -125}}},
      {"the single discount that fits",
       {row(4, "CUPON", "0,50"), row(5, "DTO SOCIO", "1,25")},
       1125,
       {{"DTO SOCIO", -125}}},
      {"all discounts together",
       {row(4, "CUPON", "0,50"), row(5, "DTO SOCIO", "1,25")},
       1075,
       {{"CUPON", -50}, {"DTO SOCIO", -125}}},
      {"a charge is no discount", {row(4, "SERVICE 10%", "1,25")}, 1125, {}},
      {"a total of discounts is no discount", {row(4, "TOTAL DESCUENTO", "1,25")}, 1125, {}},
      {"no discount fits the gap", {row(4, "DESCUENTO", "1,00")}, 1125, {}},
      {"items that already make the total take no discount", {row(4, "AHORRO", "1,25")}, 1250, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(readings(chargesAfterSubtotal(page(c.between), 3, 1250, eur(c.total), euro())),
              c.expected)
        << c.name;
}

TEST(ReceiptCharges, NothingWithoutSubtotalTotalOrShortfall) {
  const auto rows = page({row(4, "SERVICE 10%", "1,25")});
  EXPECT_TRUE(chargesAfterSubtotal(rows, std::nullopt, 1250, eur(1375), euro()).empty());
  EXPECT_TRUE(chargesAfterSubtotal(rows, 3, 1250, std::nullopt, euro()).empty());
  EXPECT_TRUE(chargesAfterSubtotal(rows, 3, 1375, eur(1375), euro()).empty());
  EXPECT_TRUE(chargesAfterSubtotal(rows, 3, 1400, eur(1375), euro()).empty());
  // No SUBTOTAL row at or after the position.
  EXPECT_TRUE(chargesAfterSubtotal(rows, 4, 1250, eur(1375), euro()).empty());
  // Extreme amounts neither overflow nor match.
  EXPECT_TRUE(chargesAfterSubtotal(rows, 3, INT64_MIN, eur(INT64_MAX), euro()).empty());
  EXPECT_TRUE(chargesAfterSubtotal(page({row(4, "DESCUENTO", "1,25")}), 3, INT64_MAX,
                                   eur(INT64_MIN), euro())
                  .empty());
}

}  // namespace
}  // namespace receipt_charges_test
}  // namespace coffer::ReceiptScanner
