// Reading an invoice file picked on the device: its first pages drawn as
// pictures (or the picture it is), recognised side by side, and read by the
// invoice reader. Every problem (a file too large or unreadable, a PDF that
// does not open, a page that cannot be recognised) makes the reading poorer
// or absent, never an error: nothing here throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/money/currency_code.h"
#include "core/receipts/invoice_reader.h"
#include "platform/receipt_text_recognizer.h"

namespace coffer::InvoiceFile {

// The pages of a PDF that are looked at.
inline constexpr std::size_t pageLimit = 3;
// The threads that recognise pages at once, the calling one included.
inline constexpr std::size_t recognitionThreads = 3;

using Picture = std::vector<std::uint8_t>;

// Bytes that begin with "%PDF": the first pageLimit pages drawn as PNG
// (pdfPageImages; a page without width or height among them is left out,
// not replaced by a later one), none when the document does not open.
// Other bytes: one picture, the bytes unchanged.
std::vector<Picture> pictures(std::span<const std::uint8_t> bytes);
// The same for a file read with PickedFile::read within the attachment
// store's limit; none for a file that is larger or cannot be read.
std::vector<Picture> pictures(const std::filesystem::path& file);

// Makes the recognizer of one thread; called on that thread.
using RecognizerMaker = std::function<std::unique_ptr<ReceiptTextRecognizer>()>;
// Whether the reading was given up; may be asked from several threads.
using Cancelled = std::function<bool()>;

// The on-device recognizer with its default languages.
std::unique_ptr<ReceiptTextRecognizer> deviceRecognizer();

// The recognised lines of the pictures in their order, each read upright
// without alternatives, on up to recognitionThreads threads with a
// recognizer each. A picture whose recognition fails is left out. None when
// `cancelled` says so before a picture's recognition.
std::optional<std::vector<InvoiceReader::Page>> recognize(const std::vector<Picture>& pictures,
                                                          const RecognizerMaker& maker,
                                                          const Cancelled& cancelled);

// The invoice reader over the pages (none among them is fine); none when it
// finds no issuer, total, date or rate, whatever it says of other
// currencies.
std::optional<InvoiceReading> reading(const std::vector<InvoiceReader::Page>& pages,
                                      const CurrencyCode& currency);

// The whole: the file's pictures, recognised, read.
std::optional<InvoiceReading> read(const std::filesystem::path& file, const CurrencyCode& currency,
                                   const Cancelled& cancelled = {},
                                   const RecognizerMaker& maker = deviceRecognizer);

}  // namespace coffer::InvoiceFile
