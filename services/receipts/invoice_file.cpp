/*
 * Turns a picked file into pictures, recognises them on a few threads and passes the pages to the
 * invoice reader. pictures() gives an empty list for a file it cannot read or open, and
 * recognize() drops pages that fail, so later steps work with whatever is left. Only cancellation
 * stops the run early, and it discards the pages already recognised.
 */
#include "services/receipts/invoice_file.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <string>
#include <system_error>
#include <thread>

#include "core/receipts/attachment.h"
#include "core/support/error.h"
#include "platform/pdf_page_images.h"
#include "platform/system_log.h"
#include "platform/vision_text_recognizer.h"
#include "services/receipts/picked_file.h"

namespace coffer::InvoiceFile {

namespace {

// The size test guards the comparison; input shorter than four bytes is not a PDF and is passed on
// as a picture.
bool beginsLikePdf(std::span<const std::uint8_t> bytes) {
  static constexpr std::uint8_t magic[] = {'%', 'P', 'D', 'F'};
  return bytes.size() >= sizeof magic &&
         std::equal(std::begin(magic), std::end(magic), bytes.begin());
}

// Our errors' texts are fixed phrases; any other may quote the page.
void logPageFailure() {
  std::string reason = "unexpected failure";
  try {
    // Rethrows the exception being handled to find its type, so this may only be called from
    // inside a catch block.
    throw;
  } catch (const Error& e) {
    reason = e.what();
  } catch (...) {
  }
  SystemLog::write(SystemLog::Level::error, "receipts", "invoice page left out: " + reason);
}

}  // namespace

std::vector<Picture> pictures(std::span<const std::uint8_t> bytes) {
  if (!beginsLikePdf(bytes)) return {Picture(bytes.begin(), bytes.end())};
  try {
    return pdfPageImages(bytes, pageLimit);
  } catch (...) {
    return {};
  }
}

std::vector<Picture> pictures(const std::filesystem::path& file) {
  std::string bytes;
  try {
    bytes = PickedFile::read(file, TransactionAttachment::maxFileBytes);
  } catch (...) {
    return {};
  }
  return pictures(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                bytes.size()));
}

std::unique_ptr<ReceiptTextRecognizer> deviceRecognizer() {
  return std::make_unique<VisionTextRecognizer>();
}

std::optional<std::vector<InvoiceReader::Page>> recognize(const std::vector<Picture>& pictures,
                                                          const RecognizerMaker& maker,
                                                          const Cancelled& cancelled) {
  const std::size_t count = pictures.size();
  // One slot per picture keeps the page order whichever thread finishes first. Each thread writes
  // only the slots it took, so the vector needs no lock.
  std::vector<std::optional<InvoiceReader::Page>> pages(count);
  std::atomic<std::size_t> next{0};
  std::atomic<bool> givenUp{false};

  // Each thread takes the next page not yet taken, with a recognizer of its
  // own that lives as long as the thread's share of the work.
  const auto work = [&] {
    std::unique_ptr<ReceiptTextRecognizer> recognizer;
    for (;;) {
      if (givenUp.load()) return;
      // Hands out each index once; a thread that gets `count` or more has nothing left to do.
      const std::size_t index = next.fetch_add(1);
      if (index >= count) return;
      if (cancelled && cancelled()) {
        // The other threads see this before taking their next page; a recognition already running
        // is finished first.
        givenUp.store(true);
        return;
      }
      try {
        // Made with the thread's first page and then reused. If the maker throws, that page is
        // left out and the next one tries again.
        if (!recognizer) recognizer = maker();
        pages[index] =
            recognizer->recognize(pictures[index], 0, ReceiptTextRecognizer::Alternatives::none);
      } catch (...) {
        logPageFailure();
      }
    }
  };

  std::vector<std::thread> helpers;
  const std::size_t threads = std::min(count, recognitionThreads);
  // Starts at 1 because the calling thread is one of the workers: two pictures give min(2, 3) = 2
  // threads and so one helper. With no pictures none starts, and work() returns at once.
  for (std::size_t i = 1; i < threads; ++i) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // the threads already started, and this one, share the pages
    }
  }
  work();
  // The helpers use this function's locals by reference, so they must end before the pages are
  // read or the function returns.
  for (auto& helper : helpers) helper.join();

  // A cancellation that comes after the last page was taken is not noticed, and the pages are
  // returned as usual.
  if (givenUp.load()) return std::nullopt;
  std::vector<InvoiceReader::Page> read;
  for (auto& page : pages)
    if (page) read.push_back(std::move(*page));
  return read;
}

std::optional<InvoiceReading> reading(const std::vector<InvoiceReader::Page>& pages,
                                      const CurrencyCode& currency) {
  InvoiceReading found = InvoiceReader::read(pages, currency);
  if (found.isEmpty()) return std::nullopt;
  return found;
}

std::optional<InvoiceReading> read(const std::filesystem::path& file, const CurrencyCode& currency,
                                   const Cancelled& cancelled, const RecognizerMaker& maker) {
  const std::vector<Picture> found = pictures(file);
  const auto pages = recognize(found, maker, cancelled);
  if (!pages) return std::nullopt;
  try {
    // A reader that throws gives the same empty result as one that finds nothing.
    return reading(*pages, currency);
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace coffer::InvoiceFile
