/*
 * Collects the recognised lines of all pages in order, then hands them to the invoice reader in
 * one call, so it sees the whole document.
 */
#include "services/receipts/invoice_document.h"

namespace coffer::InvoiceDocument {

InvoiceReading read(const InvoicePageSource& source, const CurrencyCode& currency) {
  std::vector<InvoiceReader::Page> pages;
  const std::size_t count = source.pageCount();
  pages.reserve(count);
  for (std::size_t index = 0; index < count; ++index)
    pages.push_back(source.recognizedLines(index));
  return InvoiceReader::read(pages, currency);
}

}  // namespace coffer::InvoiceDocument
