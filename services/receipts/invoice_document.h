// Reading an invoice file: its pages come as recognised text from a page
// source (the file's pages rendered and recognised, or text already stored)
// and are read together by the invoice reader.
#pragma once

#include <cstddef>
#include <vector>

#include "core/money/currency_code.h"
#include "core/receipts/invoice_reader.h"
#include "core/receipts/recognized_text.h"

namespace coffer {

// The pages of one document as recognised text, one page at a time.
class InvoicePageSource {
 public:
  virtual ~InvoicePageSource() = default;
  virtual std::size_t pageCount() const = 0;
  // The recognised lines of page `index` (from 0); a page that cannot be
  // rendered or recognised throws its error.
  virtual std::vector<RecognizedTextLine> recognizedLines(std::size_t index) const = 0;
};

namespace InvoiceDocument {

// Every page of the source, in order, read as one invoice. Errors of the
// source pass through unchanged: a document that cannot be read whole gives
// no reading.
InvoiceReading read(const InvoicePageSource& source, const CurrencyCode& currency);

}  // namespace InvoiceDocument

}  // namespace coffer
