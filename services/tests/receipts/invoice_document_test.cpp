/*
 * Checks that a document's pages are read in order into one invoice reading, and that a page that
 * throws fails the whole reading, using an in-memory page source that logs each page asked for.
 */
#include "services/receipts/invoice_document.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace coffer {
namespace invoice_document_test {
namespace {

// Pages of recognised text held in memory; a page may be made to fail.
class MemoryPages final : public InvoicePageSource {
 public:
  explicit MemoryPages(std::vector<std::vector<std::string>> pages,
                       std::optional<std::size_t> failing = std::nullopt)
      : pages_(std::move(pages)), failing_(failing) {}

  std::size_t pageCount() const override { return pages_.size(); }
  std::vector<RecognizedTextLine> recognizedLines(std::size_t index) const override {
    read.push_back(index);
    // The index is logged before this throw, so a failed page still counts as asked for; an empty
    // `failing_` equals no index.
    if (failing_ == index) throw std::runtime_error("page cannot be recognised");
    std::vector<RecognizedTextLine> lines;
    std::int64_t top = 50;
    for (const std::string& text : pages_.at(index)) {
      // Lines are 20 high and start 40 apart (50, 90, 130), so their boxes never overlap.
      lines.push_back(RecognizedTextLine::withBox(text, {60, top, 600, 20}));
      top += 40;
    }
    return lines;
  }

  // Mutable because the const `recognizedLines` appends to it.
  mutable std::vector<std::size_t> read;

 private:
  std::vector<std::vector<std::string>> pages_;
  std::optional<std::size_t> failing_;
};

TEST(InvoiceDocument, ReadsEveryPageInOrderAsOneInvoice) {
  const MemoryPages pages({{"Fecha factura 02/04/2024", "IVA 21%"}, {}, {"Total factura 121,00"}});
  const InvoiceReading reading = InvoiceDocument::read(pages, CurrencyCode::eur());
  EXPECT_EQ(pages.read, (std::vector<std::size_t>{0, 1, 2}));
  // Day comes first: 02/04 is 2 April.
  EXPECT_EQ(reading.date, (CalendarDate{2024, 4, 2}));
  // Hundredths of a percent: 21% is 2100.
  EXPECT_EQ(reading.vatRate, 2100);
  EXPECT_EQ(reading.total, Money(12100, CurrencyCode::eur()));
}

TEST(InvoiceDocument, APageThatFailsFailsTheReading) {
  // Index 1 fails, after page 0 has already given a total.
  const MemoryPages pages({{"Total factura 121,00"}, {"IVA 21%"}}, 1);
  EXPECT_THROW(InvoiceDocument::read(pages, CurrencyCode::eur()), std::runtime_error);
  EXPECT_TRUE(InvoiceDocument::read(MemoryPages({}), CurrencyCode::eur()).isEmpty());
}

}  // namespace
}  // namespace invoice_document_test
}  // namespace coffer
