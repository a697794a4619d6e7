/*
 * Runs whole reads with a recognizer that answers from prepared pages, so the path from image
 * bytes to a settled paper can be checked without real recognition. Each image is told apart by
 * its first byte, which decides between rows, an empty page and an exception. The rows carry boxes
 * placed as on a receipt, because the reading has to pair texts with prices by position. One test
 * follows a read on to a known shop, the other covers reads that yield nothing or just a name.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>
#include <vector>

#include "app/receipts/receipt_intake_model.h"
#include "app/support/error_type_name.h"
#include "app/tests/receipts/receipt_intake_fixture.h"
#include "platform/receipt_text_recognizer.h"

namespace coffer {
namespace receipt_intake_reading_test {
namespace {

using namespace testing::intake;

// Reading pages.

// Reads each page by its first byte: 'F' throws, 'E' reads nothing, any
// other byte the rows of that page.
class PageRecognizer final : public ReceiptTextRecognizer {
 public:
  std::map<std::uint8_t, std::vector<RecognizedTextLine>> pages;
  // The pages asked for, in order. Only the upright pass without alternatives is noted, so a page
  // recognised in several passes still appears once.
  std::vector<std::uint8_t> read;

  std::vector<RecognizedTextLine> recognize(std::span<const std::uint8_t> image, int quarterTurns,
                                            Alternatives alternatives) override {
    // A turned image reads as empty, so only the upright reading has rows to offer.
    if (quarterTurns != 0) return {};
    // Guards both members against calls from several threads. The map needs it too, because
    // looking up a page that is not there, such as 'E', inserts an empty one.
    std::lock_guard lock(mutex_);
    if (alternatives == Alternatives::none) read.push_back(image.front());
    // Thrown after the page is noted, so a failed page still shows up as read.
    if (image.front() == 'F') throw std::length_error("page");
    return pages[image.front()];
  }
  std::vector<RecognizedTextLine> reread(std::span<const std::uint8_t>, const std::vector<TextBox>&,
                                         int) override {
    return {};
  }
  ReceiptPageReading::TurnGuess detectTurn(std::span<const std::uint8_t>) override { return {}; }

 private:
  std::mutex mutex_;
};

// A text and its price share one top, with the price far to the right, so they read as one row.
// Tops start at 50 and grow by 40: the second row lies at 90. An empty price leaves the text alone
// in its row, as a shop name stands.
std::vector<RecognizedTextLine> rows(const std::vector<std::pair<std::string, std::string>>& list) {
  std::vector<RecognizedTextLine> lines;
  std::int64_t top = 50;
  for (const auto& [text, price] : list) {
    lines.push_back(RecognizedTextLine::withBox(text, {100, top, 300, 20}));
    if (!price.empty()) lines.push_back(RecognizedTextLine::withBox(price, {830, top, 70, 20}));
    top += 40;
  }
  return lines;
}

std::vector<std::uint8_t> bytes(char first) { return {static_cast<std::uint8_t>(first), 0, 1}; }

TEST_F(IntakeShop, ReadsPagesInOrderSkipsAFailedOneAndGoesToTheShop) {
  auto recognizer = std::make_shared<PageRecognizer>();
  recognizer->pages['A'] = rows({{"CORNER MARKET", ""}, {"PAN", "10,00"}});
  recognizer->pages['C'] = rows({{"LECHE", "2,50"}, {"TOTAL", "12,50"}});
  testing::LogRecorder log;
  reload();
  // Made after the reload, so the first change seen is one that the read itself caused.
  Changes changes(model);
  // The failing page lies between two good ones: the read must go on past it and still join the
  // first and last.
  waitFor(model.read({bytes('A'), bytes('F'), bytes('C')}, recognizer, s.store));
  EXPECT_EQ(recognizer->read, (std::vector<std::uint8_t>{'A', 'F', 'C'}));
  ASSERT_FALSE(changes.seen.empty());
  EXPECT_EQ(changes.seen.front(), Observed::phase);
  // The type's name is worked out the same way as in the model rather than spelled out here. The
  // exception's message plays no part, so an empty one will do.
  EXPECT_EQ(log.messages("receipts"),
            std::vector<std::string>{"recognition failed: " + errorTypeName(std::make_exception_ptr(
                                                                  std::length_error("")))});
  // The name is the payee's own: settled at once, both pages as one paper.
  ASSERT_EQ(model.papers().size(), 1u);
  EXPECT_EQ(model.papers()[0].payeeID, corner.id);
  EXPECT_EQ(model.papers()[0].recognizedPages.size(), 2u);
  std::vector<std::string> texts;
  for (const auto& l : model.papers()[0].lines) texts.push_back(l.parts.at(0).rawText);
  // Neither the shop name nor the total row becomes a line.
  EXPECT_EQ(texts, (std::vector<std::string>{"PAN", "LECHE"}));
  EXPECT_EQ(model.phase(), Phase::categories());
}

TEST_F(IntakeShop, NothingReadEndsInNothingFoundAndAShopNameAloneIsSomething) {
  auto recognizer = std::make_shared<PageRecognizer>();
  // Three ways to read nothing: a page without text, pages that all fail, and no page at all. Each
  // ends without a pending paper.
  for (const auto& pages : {std::vector<std::vector<std::uint8_t>>{bytes('E')},
                            std::vector<std::vector<std::uint8_t>>{bytes('F'), bytes('F')},
                            std::vector<std::vector<std::uint8_t>>{}}) {
    Model fresh(eur);
    waitFor(fresh.read(pages, recognizer, s.store));
    EXPECT_EQ(fresh.phase(), Phase::nothingFound());
    EXPECT_FALSE(fresh.pending());
  }
  // No payee has this name, so the paper waits in the shop step, pending although it has no lines.
  recognizer->pages['N'] = rows({{"UNKNOWN PLACE", ""}});
  waitFor(model.read({bytes('N')}, recognizer, s.store));
  EXPECT_EQ(model.printedMerchant(), "UNKNOWN PLACE");
  EXPECT_EQ(model.phase(), Phase::merchant());
  ASSERT_TRUE(model.pending());
  EXPECT_TRUE(model.pending()->lines.empty());
}

}  // namespace
}  // namespace receipt_intake_reading_test
}  // namespace coffer
