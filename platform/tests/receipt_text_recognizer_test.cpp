#include "platform/receipt_text_recognizer.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/system_log.h"

namespace coffer {
namespace receipt_text_recognizer_test {
namespace {

// Gives fixed readings and remembers the regions it was asked to reread.
class ScriptedRecognizer final : public ReceiptTextRecognizer {
 public:
  std::vector<RecognizedTextLine> page;
  std::vector<RecognizedTextLine> rereadLines;
  bool rereadFails = false;
  std::optional<std::vector<TextBox>> askedRegions;

  std::vector<RecognizedTextLine> recognize(std::span<const std::uint8_t>) override { return page; }
  std::vector<RecognizedTextLine> reread(std::span<const std::uint8_t>,
                                         const std::vector<TextBox>& regions) override {
    askedRegions = regions;
    if (rereadFails) throw std::runtime_error("LECHE 2,50 at Calle Mayor");
    return rereadLines;
  }
};

// Rows 40 apart from the top, 20 high; prices in a column ending at 900.
std::vector<RecognizedTextLine> page(const std::vector<std::pair<std::string, std::string>>& rows) {
  std::vector<RecognizedTextLine> lines;
  std::int64_t top = 50;
  for (const auto& [text, price] : rows) {
    lines.push_back(RecognizedTextLine::withBox(text, {100, top, 300, 20}));
    if (!price.empty()) lines.push_back(RecognizedTextLine::withBox(price, {830, top, 70, 20}));
    top += 40;
  }
  return lines;
}

// PAN is read with its price, LECHE lost its price; the total says 12,50.
const std::vector<RecognizedTextLine> lostPrice = page({{"SUPERMERCADO SOL", ""},
                                                        {"PAN", "10,00"},
                                                        {"LECHE", ""},
                                                        {"SUBTOTAL", "12,50"},
                                                        {"TOTAL", "12,50"}});
const RecognizedTextLine lechePrice = RecognizedTextLine::withBox("2,50", {832, 131, 66, 20});

TEST(ReadPage, RereadsOnlyWhenThePageFallsShort) {
  const std::vector<std::uint8_t> image = {1, 2, 3};
  const std::string shop = "SUPERMERCADO SOL";

  ScriptedRecognizer complete;
  complete.page = page(
      {{shop, ""}, {"PAN", "10,00"}, {"LECHE", "2,50"}, {"SUBTOTAL", "12,50"}, {"TOTAL", "12,50"}});
  EXPECT_EQ(complete.readPage(image, CurrencyCode::eur()), complete.page);
  EXPECT_FALSE(complete.askedRegions.has_value());

  ScriptedRecognizer nothingChosen;
  nothingChosen.page = lostPrice;
  nothingChosen.rereadLines = {RecognizedTextLine::withBox("LECHE", {790, 130, 100, 20})};
  EXPECT_EQ(nothingChosen.readPage(image, CurrencyCode::eur()), lostPrice);
  EXPECT_EQ(nothingChosen.askedRegions, (std::vector<TextBox>{{790, 110, 150, 60}}));

  ScriptedRecognizer adopted;
  adopted.page = lostPrice;
  adopted.rereadLines = {RecognizedTextLine::withBox("LECHE", {790, 130, 100, 20}), lechePrice};
  auto expected = lostPrice;
  expected.push_back(lechePrice);
  EXPECT_EQ(adopted.readPage(image, CurrencyCode::eur()), expected);
}

TEST(ReadPage, AFailingRereadKeepsTheFirstReading) {
  std::vector<std::string> logged;
  SystemLog::setSink([&](SystemLog::Level, std::string_view category, std::string_view message) {
    logged.push_back(std::string(category) + ": " + std::string(message));
  });
  ScriptedRecognizer failing;
  failing.page = lostPrice;
  failing.rereadFails = true;
  const auto lines = failing.readPage(std::vector<std::uint8_t>{1}, CurrencyCode::eur());
  SystemLog::setSink({});
  EXPECT_TRUE(failing.askedRegions.has_value());
  EXPECT_EQ(lines, lostPrice);
  // Logged once, without the error's own text, which may quote the receipt.
  EXPECT_EQ(logged, (std::vector<std::string>{
                        "receipts: page reread failed, first reading kept: unexpected failure"}));
}

}  // namespace
}  // namespace receipt_text_recognizer_test
}  // namespace coffer
