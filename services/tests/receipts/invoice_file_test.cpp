#include "services/receipts/invoice_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/receipts/attachment.h"
#include "db/tests/support/cipher_test_support.h"
#include "platform/tests/test_pdf.h"
#include "services/receipts/picked_file.h"

namespace coffer {
namespace invoice_file_test {
namespace {

using testing::PdfTestPage;
using testing::PdfText;

// The width of a PNG picture, from its header.
std::uint32_t pngWidth(const InvoiceFile::Picture& png) {
  if (png.size() < 24) return 0;
  return (std::uint32_t{png[16]} << 24) | (std::uint32_t{png[17]} << 16) |
         (std::uint32_t{png[18]} << 8) | std::uint32_t{png[19]};
}

// Pages 300 points high and 100 + 10 × n wide, so that page n is drawn
// 8 × (100 + 10 × n) pixels wide; a page of width 0 where `empty` says.
std::string numberedPdf(int pages, std::set<int> empty = {}) {
  std::vector<PdfTestPage> drawn;
  for (int n = 1; n <= pages; ++n)
    drawn.push_back({empty.contains(n) ? 0.0 : 100.0 + 10 * n, 300, {{10, 100, 20, "PAGE"}}});
  return testing::makePdf(drawn);
}

std::vector<std::uint32_t> widthsOf(const std::vector<InvoiceFile::Picture>& pictures) {
  std::vector<std::uint32_t> widths;
  for (const auto& picture : pictures) widths.push_back(pngWidth(picture));
  return widths;
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(InvoiceFile, APdfGivesItsFirstThreePagesAndNoLaterOneForAnEmptyPage) {
  EXPECT_EQ(widthsOf(InvoiceFile::pictures(testing::bytesOf(numberedPdf(20)))),
            (std::vector<std::uint32_t>{880, 960, 1040}));
  // The empty first page is not made up for by the fourth.
  EXPECT_EQ(widthsOf(InvoiceFile::pictures(testing::bytesOf(numberedPdf(4, {1})))),
            (std::vector<std::uint32_t>{960, 1040}));
  EXPECT_TRUE(InvoiceFile::pictures(testing::bytesOf(std::string("%PDF-1.4 broken"))).empty());

  // Anything else is one picture, as it is.
  const std::string photo = "\xFF\xD8\xFF\xE0 a photo";
  const auto one = InvoiceFile::pictures(testing::bytesOf(photo));
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(std::string(one[0].begin(), one[0].end()), photo);
}

TEST(InvoiceFile, AFileIsReadOnlyWithinTheAttachmentLimit) {
  testing::TempFolder folder;
  const std::filesystem::path file = folder.path() / "invoice.jpg";

  writeFile(file, std::string(TransactionAttachment::maxFileBytes, 'x'));
  EXPECT_EQ(InvoiceFile::pictures(file).size(), 1u);
  std::filesystem::resize_file(file, 13'000'000);
  EXPECT_TRUE(InvoiceFile::pictures(file).empty());
  try {
    PickedFile::read(file, TransactionAttachment::maxFileBytes);
    ADD_FAILURE() << "a file above the limit was read";
  } catch (const AttachmentError& error) {
    EXPECT_EQ(error, AttachmentError(AttachmentError::TooLarge{13'000'000, 12'582'912}));
  }

  // No size to read: nothing there, a folder, a pipe (read without waiting
  // for a writer).
  const std::filesystem::path pipe = folder.path() / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  for (const auto& unreadable : {folder.path() / "missing.pdf", folder.path(), pipe}) {
    EXPECT_TRUE(InvoiceFile::pictures(unreadable).empty()) << unreadable;
    EXPECT_THROW(PickedFile::read(unreadable, 100), std::filesystem::filesystem_error);
  }
}

// Reads each picture as one line of its own text (or its PNG width), fails
// on pictures that begin with "fail", and keeps count of the threads.
struct ScriptedPages {
  std::mutex mutex;
  std::set<std::thread::id> threads;
  std::atomic<int> running{0};
  std::atomic<int> mostAtOnce{0};
  std::atomic<int> recognizers{0};
  std::vector<std::string> read;

  class Recognizer final : public ReceiptTextRecognizer {
   public:
    explicit Recognizer(ScriptedPages& pages) : pages_(pages) {}
    std::vector<RecognizedTextLine> recognize(std::span<const std::uint8_t> image, int,
                                              Alternatives) override {
      const int now = ++pages_.running;
      for (int most = pages_.mostAtOnce;
           now > most && !pages_.mostAtOnce.compare_exchange_weak(most, now);) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      --pages_.running;
      const std::string text(image.begin(), image.end());
      {
        std::lock_guard lock(pages_.mutex);
        pages_.threads.insert(std::this_thread::get_id());
        pages_.read.push_back(text);
      }
      if (text.starts_with("fail")) throw std::runtime_error("page of " + text);
      return {RecognizedTextLine::withBox(text, {60, 50, 300, 20})};
    }
    std::vector<RecognizedTextLine> reread(std::span<const std::uint8_t>,
                                           const std::vector<TextBox>&, int) override {
      return {};
    }
    ReceiptPageReading::TurnGuess detectTurn(std::span<const std::uint8_t>) override { return {}; }

   private:
    ScriptedPages& pages_;
  };

  InvoiceFile::RecognizerMaker maker() {
    return [this] {
      ++recognizers;
      return std::make_unique<Recognizer>(*this);
    };
  }
};

std::vector<InvoiceFile::Picture> picturesOf(const std::vector<std::string>& texts) {
  std::vector<InvoiceFile::Picture> pictures;
  for (const auto& text : texts) pictures.emplace_back(text.begin(), text.end());
  return pictures;
}

std::vector<std::string> textsOf(const std::vector<InvoiceReader::Page>& pages) {
  std::vector<std::string> texts;
  for (const auto& page : pages) texts.push_back(page.at(0).text);
  return texts;
}

TEST(InvoiceFile, PagesAreRecognisedSideBySideOnAtMostThreeThreadsInTheirOrder) {
  ScriptedPages scripted;
  const auto pages = InvoiceFile::recognize(
      picturesOf({"one", "two", "fail three", "four", "five", "six", "seven"}), scripted.maker(),
      {});
  ASSERT_TRUE(pages);
  // The page that failed is left out; the others keep their order.
  EXPECT_EQ(textsOf(*pages),
            (std::vector<std::string>{"one", "two", "four", "five", "six", "seven"}));
  EXPECT_EQ(scripted.read.size(), 7u);
  EXPECT_LE(scripted.threads.size(), InvoiceFile::recognitionThreads);
  EXPECT_LE(scripted.mostAtOnce.load(), 3);
  EXPECT_GE(scripted.mostAtOnce.load(), 2);
  EXPECT_EQ(scripted.recognizers.load(), static_cast<int>(scripted.threads.size()));

  // One page is read on the calling thread alone.
  ScriptedPages single;
  EXPECT_EQ(textsOf(*InvoiceFile::recognize(picturesOf({"only"}), single.maker(), {})),
            std::vector<std::string>{"only"});
  EXPECT_EQ(single.threads, std::set<std::thread::id>{std::this_thread::get_id()});
}

TEST(InvoiceFile, ACancelSeenBeforeAPageGivesNoReading) {
  ScriptedPages scripted;
  EXPECT_FALSE(
      InvoiceFile::recognize(picturesOf({"one", "two"}), scripted.maker(), [] { return true; }));
  EXPECT_TRUE(scripted.read.empty());

  // Given up once a page was read: the pages not begun are not recognised,
  // and what was read is dropped.
  ScriptedPages later;
  const auto givenUp = [&later] {
    std::lock_guard lock(later.mutex);
    return !later.read.empty();
  };
  EXPECT_FALSE(
      InvoiceFile::recognize(picturesOf({"one", "two", "three", "four"}), later.maker(), givenUp));
  EXPECT_LE(later.read.size(), 3u);
}

TEST(InvoiceFile, AReadingThatFindsNothingButAnotherCurrencyIsNone) {
  const InvoiceReader::Page dollars = {
      RecognizedTextLine::withBox("USD 12.00", {800, 500, 100, 20})};
  const InvoiceReading raw = InvoiceReader::read(std::vector{dollars}, CurrencyCode::eur());
  ASSERT_TRUE(raw.printsOtherCurrency);
  ASSERT_TRUE(raw.isEmpty());
  EXPECT_FALSE(InvoiceFile::reading({dollars}, CurrencyCode::eur()));
  EXPECT_FALSE(InvoiceFile::reading({}, CurrencyCode::eur()));
  const InvoiceReader::Page vat = {RecognizedTextLine::withBox("IVA 21%", {60, 50, 230, 20})};
  EXPECT_EQ(InvoiceFile::reading({{}, vat}, CurrencyCode::eur())->vatRate, 2100);
}

// The on-device engine over a drawn invoice: an empty first page, the
// issuer and date on the second, the VAT and total on the third, and a
// fourth that would spoil the VAT rate if it were read.
TEST(InvoiceFile, AFourPageInvoiceIsReadFromItsFirstThreePagesByTheEngine) {
  const auto line = [](double y, const std::string& text) { return PdfText{60, y, 16, text}; };
  const std::string pdf = testing::makePdf({
      {0, 842, {}},
      {595,
       842,
       {line(80, "FERRETERIA LOPEZ S.L."), line(120, "Calle Mayor 3, Madrid"),
        line(180, "Fecha de emision: 14/02/2025"), line(240, "Tornillos      100,00")}},
      {595,
       842,
       {line(80, "Base imponible   100,00"), line(120, "IVA 21%   21,00"),
        line(160, "Total factura   121,00")}},
      {595, 842, {line(80, "IVA 10%   10,00")}},
  });
  testing::TempFolder folder;
  const std::filesystem::path file = folder.path() / "invoice.pdf";
  writeFile(file, pdf);

  const auto reading = InvoiceFile::read(file, CurrencyCode::eur());
  ASSERT_TRUE(reading);
  EXPECT_EQ(reading->date, (CalendarDate{2025, 2, 14}));
  EXPECT_EQ(reading->vatRate, 2100);
  EXPECT_EQ(reading->total, Money(12100, CurrencyCode::eur()));
  EXPECT_TRUE(reading->issuer);
}

}  // namespace
}  // namespace invoice_file_test
}  // namespace coffer
