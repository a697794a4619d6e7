// The app model's reads and write of a transaction's items sheet, kept out
// of CofferStore's own header: the saved transaction with its catalogue and
// stored items, the lines read from an attached receipt photo, and the one
// write of the new products with the items (and the transaction re-split
// over them).
#pragma once

#include <QFuture>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/model/coffer_store.h"
#include "app/model/reference_operation_values.h"
#include "core/categories/suggestion_key.h"
#include "core/ledger/ledger_transaction.h"
#include "core/money/currency_code.h"
#include "core/receipts/product.h"
#include "core/receipts/receipt.h"
#include "core/receipts/receipt_scanner.h"
#include "core/support/uuid.h"
#include "platform/receipt_text_recognizer.h"

namespace coffer {

// A saved transaction's items sheet as read, step by step: each later read
// is made only when the one before it succeeded (and found the
// transaction). Without a space the transaction read fails with
// NoOpenSpaceError.
struct SavedItemsRead {
  // None when no live transaction has the id (one in the trash included).
  ReadResult<std::optional<LedgerTransaction>> transaction = std::optional<LedgerTransaction>{};
  std::optional<ReadResult<std::shared_ptr<ReceiptCatalogue>>> catalogue;
  std::optional<ReadResult<std::vector<ReceiptLineItem>>> items;
};
QFuture<SavedItemsRead> savedItemsRead(CofferStore& store, Uuid transactionID);

// The lines of the transaction's first attached photo (jpeg, png, heic;
// oldest first) that gives any: a photo whose bytes cannot be read is passed
// over; a failed list of attachments or a failed text recognition ends the
// scan with its error, and no later photo is tried.
struct AttachmentScan {
  std::optional<ReceiptProposal> proposal;
  std::exception_ptr error;
};
QFuture<AttachmentScan> scanAttachedPhotos(CofferStore& store, Uuid transactionID,
                                           CurrencyCode currency,
                                           std::shared_ptr<ReceiptTextRecognizer> recognizer);

// What the items sheet stores for a saved transaction.
struct ItemizationWrite {
  Uuid transactionID;
  // Stored first, so the items may name them; a stored one is updated.
  std::vector<Product> products;
  std::vector<ReceiptLineItem> items;
  // When set, stored with the items in place of the transaction.
  std::optional<LedgerTransaction> resplit;
  // Receipt papers scanned on the sheet, stored after the items, each
  // taking its lines.
  std::vector<PaperClaim> papers;
  // The aliases of the linked product items and the declines are recorded
  // under it once the write is done; nothing is learnt without it.
  std::optional<Uuid> payeeID;
  std::vector<SuggestionKey> declines;
};
// The transaction's undo offer is dropped first; then products, items,
// re-split transaction and papers in one write, all or nothing. Gives the write's error
// (null when stored); without a space NoOpenSpaceError. After a stored write
// each alias and declined suggestion is recorded on its own: an alias not
// recorded is logged under "receipts", a decline not recorded is ignored.
QFuture<std::exception_ptr> saveItemization(CofferStore& store, ItemizationWrite write);

// The receipt papers stored with the transaction, in their stored order;
// empty without a space or when the read fails.
QFuture<std::vector<Receipt>> savedReceipts(CofferStore& store, Uuid transactionID);

// Removes a stored receipt with the items printed on it, in one write
// (refused for a reconciled transaction, or when the items left would not
// add up). True once removed; a failure is reported through the store's
// write failure; false without a space.
QFuture<bool> removeSavedReceipt(CofferStore& store, Receipt receipt);

}  // namespace coffer
