#include "core/receipts/receipt_explanation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/receipts/receipt_recognition.h"

namespace coffer {
namespace receipt_explanation_test {
namespace {

const CurrencyCode& euro() { return CurrencyCode::eur(); }

// One printed row: a text at the left and up to two prices in the columns
// ending at 700 and 900.
struct Printed {
  std::string text;
  std::string price = "";
  std::string second = "";
};

// Rows 40 apart from the top, 20 high.
std::vector<RecognizedTextLine> page(const std::vector<Printed>& rows) {
  std::vector<RecognizedTextLine> lines;
  std::int64_t top = 50;
  for (const Printed& row : rows) {
    lines.push_back(RecognizedTextLine::withBox(row.text, {100, top, 300, 20}));
    if (!row.second.empty())
      lines.push_back(RecognizedTextLine::withBox(row.second, {630, top, 70, 20}));
    if (!row.price.empty())
      lines.push_back(RecognizedTextLine::withBox(row.price, {830, top, 70, 20}));
    top += 40;
  }
  return lines;
}

using Row = ReceiptExplanation::Row;

TEST(ReceiptExplanation, ExplainsEveryRowWithItsPlaceInTheLayout) {
  std::vector<RecognizedTextLine> lines = page({
      {"TOTAL", "6,50"},
      {"QTY DESCRIPTION"},
      {"BREAD", "2,00"},
      {"MILK 2 X", "3,00", "1,50"},
      {"DTO MILK", "-0,50"},
      {"SUBTOTAL", "4,50"},
      {"TOTAL", "4,50"},
  });
  std::reverse(lines.begin(), lines.end());
  const ReceiptExplanation explanation = ReceiptExplanation::explain(lines, euro());

  ASSERT_EQ(explanation.rows.size(), 7u);
  const auto& rows = explanation.rows;
  EXPECT_EQ(rows[0], (Row{"TOTAL 6,50", {650}, std::nullopt, false, true, false}));
  EXPECT_EQ(rows[1], (Row{"QTY DESCRIPTION", {}, std::nullopt, false, true, false}));
  EXPECT_EQ(rows[2].text, "BREAD 2,00");
  EXPECT_EQ(rows[2].role, "product");
  EXPECT_FALSE(rows[2].aboveItems);
  EXPECT_EQ(rows[3].amounts, (std::vector<std::int64_t>{150, 300}));
  EXPECT_EQ(rows[4].role, "adjustment");
  EXPECT_EQ(rows[5], (Row{"SUBTOTAL 4,50", {450}, std::nullopt, true, false, true}));
  EXPECT_TRUE(rows[6].inTotalsBlock);
  EXPECT_FALSE(rows[6].opensTotals);
  EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const Row& r) { return r.opensTotals; }), 1);
}

TEST(ReceiptExplanation, PageWithoutHeaderOrTotalsOrLines) {
  const auto rows = ReceiptExplanation::explain(page({{"HELLO"}, {"BREAD", "2,00"}}), euro()).rows;
  ASSERT_EQ(rows.size(), 2u);
  for (const Row& row : rows) {
    EXPECT_FALSE(row.inTotalsBlock || row.aboveItems || row.opensTotals) << row.text;
  }
  EXPECT_TRUE(ReceiptExplanation::explain({}, euro()).rows.empty());
}

TEST(ReceiptExplanation, RereadingGivesTheShortfallAndTheRegions) {
  const auto lines = page({{"BREAD", "2,00"}, {"MILK"}, {"SUBTOTAL", "5,00"}, {"TOTAL", "5,00"}});
  const auto rereading = ReceiptExplanation::rereading(lines, euro());
  EXPECT_EQ(rereading.shortfall, 300);
  EXPECT_EQ(rereading.suggestions, ReceiptRereading::regions(lines, euro()));
  EXPECT_EQ(ReceiptExplanation::rereading(page({{"HELLO"}}), euro()).shortfall, std::nullopt);
}

}  // namespace
}  // namespace receipt_explanation_test
}  // namespace coffer
