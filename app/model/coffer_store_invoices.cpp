/*
 * Reads an invoice file and stores the details taken from it. The reading runs on the global
 * thread pool and can be cancelled, while applyInvoice writes through the store's pool and reports
 * a failure on the store's thread. The two are separate calls, so reading alone changes nothing in
 * the ledger.
 */
#include "app/model/coffer_store_internal.h"
#include "app/support/thread_handoff.h"
#include "app/support/while_alive.h"
#include "services/receipts/invoice_file.h"

namespace coffer {

using store_internal::Attempt;
using store_internal::inBackground;
using store_internal::readyVoid;

QFuture<std::optional<InvoiceReading>> StoreAttachments::readInvoice(std::filesystem::path file,
                                                                     CurrencyCode currency,
                                                                     ReadCancel cancel) {
  // Not the store's pool: recognising a few pages takes seconds, and the
  // store's writes must not wait behind it.
  return onPool(
      *QThreadPool::globalInstance(),
      [file = std::move(file), currency = std::move(currency), cancel = std::move(cancel)] {
        // The reader is given a function that asks for the flag anew each time it is called. A
        // null handle counts as not cancelled, so callers without a cancel button can pass none.
        // The work captures nothing of the store and may outlast it.
        return InvoiceFile::read(file, currency,
                                 [&cancel] { return store_internal::isCancelled(cancel); });
      });
}

QFuture<void> StoreAttachments::applyInvoice(LedgerTransaction transaction,
                                             std::optional<CalendarDate> invoiceDate,
                                             std::optional<std::int64_t> vatRate) {
  if (!store_.environment_) return readyVoid();
  // Of the transaction only the id is used; edits to its other fields are not saved here. An
  // absent date or rate is passed on as absent.
  return inBackground(store_,
                      [taxes = store_.environment_->taxes, id = transaction.id, invoiceDate,
                       vatRate]() mutable { taxes.setInvoiceDetails(id, invoiceDate, vatRate); })
      .then(uiThread(), whileAlive(&store_, [this](Attempt<std::monostate> outcome) {
              if (outcome.error) store_.reportWriteFailure(outcome.error);
            }));
}

}  // namespace coffer
