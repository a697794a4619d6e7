// The app model's reads of one saved transaction for its editor and its
// detail page, off the user-interface thread: how far its receipt items
// miss its amounts, and for the detail in this order the transaction, the
// trade that records it, its receipt lines, its attachments and the
// products its lines name. Each read asks only for what is shown: the trade
// by the transaction's id, the products by the lines' product ids.
#pragma once

#include <QFuture>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/investments/investment.h"
#include "core/ledger/ledger_transaction.h"
#include "core/receipts/product.h"
#include "core/receipts/receipt.h"
#include "core/repositories/attachment_repository.h"
#include "core/support/uuid.h"

namespace coffer {

class CofferStore;

// What one run read. A read that fails stops the run: the fields of the
// reads before it are set, those from it on are none, and `failure` names
// the error's type.
struct TransactionDetailReading {
  // No space open: nothing was read.
  bool spaceOpen = false;
  // The transaction is not stored (never, deleted or in the trash).
  bool missing = false;
  std::optional<LedgerTransaction> transaction;
  // The outer optional is whether the read ran; the inner, whether a trade
  // records the transaction.
  std::optional<std::optional<Trade>> trade;
  std::optional<std::vector<ReceiptLineItem>> lines;
  std::optional<std::vector<TransactionAttachment>> attachments;
  std::optional<std::unordered_map<Uuid, Product>> products;
  std::optional<std::string> failure;
};

// Per category of the stored transaction whose items do not add up to its
// amount, the amount less the items. Empty without items, when the items
// cannot be weighed against the amounts, on a failed read (logged) and
// without a space.
QFuture<CategoryAmounts> itemizationGaps(CofferStore& store, Uuid transactionID);

// Reads the transaction's detail; a failure is logged ("transaction detail
// load failed: " and the error's type) and stops the run.
QFuture<TransactionDetailReading> readTransactionDetail(CofferStore& store, Uuid transactionID);

}  // namespace coffer
