#include "core/receipts/receipt_page_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace coffer {
namespace receipt_page_reading_test {
namespace {

using ReceiptPageReading::Quality;

std::vector<RecognizedTextLine> page(const std::vector<std::pair<std::string, std::string>>& rows) {
  std::vector<RecognizedTextLine> lines;
  std::int64_t top = 50;
  for (const auto& [text, price] : rows) {
    lines.push_back(RecognizedTextLine::withBox(text, {100, top, 300, 20}, 900));
    if (!price.empty())
      lines.push_back(RecognizedTextLine::withBox(price, {830, top, 70, 20}, 700));
    top += 40;
  }
  return lines;
}

TEST(ReceiptPageReading, QualityRanksReadingsThatAddUpFirst) {
  const auto eur = CurrencyCode::eur();
  const Quality complete = ReceiptPageReading::quality(page({{"SOL", ""},
                                                             {"12/03/2024", ""},
                                                             {"PAN", "10,00"},
                                                             {"LECHE", "2,50"},
                                                             {"TOTAL", "12,50"}}),
                                                       eur);
  const Quality lostPrice = ReceiptPageReading::quality(
      page({{"SOL", ""}, {"PAN", "10,00"}, {"LECHE", ""}, {"TOTAL", "12,50"}}), eur);
  const Quality garbage = ReceiptPageReading::quality(page({{"00'Zl lV1O1", ""}}), eur);
  EXPECT_TRUE(complete.addsUp);
  EXPECT_FALSE(lostPrice.addsUp);
  EXPECT_TRUE(lostPrice.hasTotal);
  EXPECT_FALSE(garbage.hasTotal);
  EXPECT_GT(complete, lostPrice);
  EXPECT_GT(lostPrice, garbage);
  EXPECT_EQ(complete.confidence, (5 * 900 + 3 * 700) / 8);
  EXPECT_EQ(ReceiptPageReading::quality({}, eur), Quality{});
}

TEST(ReceiptPageReading, TurnsToTryAreQuartersOfAPageThatDoesNotAddUp) {
  const Quality poor{false, true, 5, 800};
  EXPECT_EQ(ReceiptPageReading::turnToTry(poor, {2, 0.5}), 2);
  EXPECT_EQ(ReceiptPageReading::turnToTry(poor, {6, 0.5}), 2);
  EXPECT_EQ(ReceiptPageReading::turnToTry(poor, {-1, 0.5}), 3);
  EXPECT_EQ(ReceiptPageReading::turnToTry(poor, {4, 9.0}), std::nullopt);
  EXPECT_EQ(ReceiptPageReading::turnToTry({true, true, 9, 900}, {2, 20.0}), std::nullopt);
  // Only a page that found no total may stand turned.
  EXPECT_FALSE(ReceiptPageReading::mayBeTurned(poor));
  EXPECT_FALSE(ReceiptPageReading::mayBeTurned({true, true, 9, 900}));
  EXPECT_TRUE(ReceiptPageReading::mayBeTurned({false, false, 2, 300}));
}

}  // namespace
}  // namespace receipt_page_reading_test
}  // namespace coffer
