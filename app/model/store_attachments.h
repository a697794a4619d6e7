// The app model's documents and invoices kept with transactions. Kept by
// CofferStore, which each operation runs through.
#pragma once

#include <QFuture>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "app/model/read_result.h"
#include "core/dates/calendar_date.h"
#include "core/ledger/ledger_transaction.h"
#include "core/money/currency_code.h"
#include "core/receipts/attachment.h"
#include "core/receipts/document_entry.h"
#include "core/receipts/invoice_reader.h"
#include "core/support/uuid.h"

namespace coffer {

class CofferStore;

class StoreAttachments {
 public:
  explicit StoreAttachments(CofferStore& store) noexcept : store_(store) {}
  StoreAttachments(const StoreAttachments&) = delete;
  StoreAttachments& operator=(const StoreAttachments&) = delete;

  // Documents, invoices and investments (coffer_store_documents.cpp,
  // coffer_store_invoices.cpp, coffer_store_investments.cpp). A failure is
  // reported and gives the empty result.
  // Keeps the picked file with the transaction as a document; a file above
  // the attachment limit is refused from its size, before it is read.
  QFuture<bool> addDocument(std::filesystem::path file, Uuid transactionID,
                            DocumentDetails details);
  QFuture<bool> saveDocumentDetails(Uuid attachmentID, DocumentDetails details);
  // Removes the row, then its file.
  QFuture<void> removeAttachment(TransactionAttachment attachment);
  // None without a space or when the read failed.
  QFuture<std::optional<std::vector<DocumentEntry>>> documents();
  // The attachment's file; none, and reported, when it is not there.
  std::optional<std::filesystem::path> fileURL(const TransactionAttachment& attachment);
  // Reads an invoice file on the device (its first pages, or the picture it
  // is); needs no space and reports nothing: any problem, and a cancel seen
  // before a page is recognised, gives none.
  static QFuture<std::optional<InvoiceReading>> readInvoice(std::filesystem::path file,
                                                            CurrencyCode currency,
                                                            ReadCancel cancel = nullptr);
  // Sets (or clears) the transaction's invoice date and VAT rate.
  QFuture<void> applyInvoice(LedgerTransaction transaction, std::optional<CalendarDate> invoiceDate,
                             std::optional<std::int64_t> vatRate);

 private:
  CofferStore& store_;
};

}  // namespace coffer
