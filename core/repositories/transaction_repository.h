// Stored transactions with their entries, trash and merges.
//
// Every write validates each transaction again (LedgerError), refuses a
// transaction owned by investments (InvestmentError OwnedByInvestments) and
// refuses to overwrite a stored reconciled transaction.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/dates/timestamp.h"
#include "core/ledger/entry.h"
#include "core/ledger/ledger_transaction.h"
#include "core/ledger/transaction_merge.h"
#include "core/ledger/trash.h"
#include "core/receipts/receipt.h"
#include "core/search/transaction_filter.h"
#include "core/support/uuid.h"

namespace coffer {

// The transactions to join, survivor first, and the header the user settled.
struct TransactionMergeRequest {
  std::vector<Uuid> transactionIDs;
  TransactionMergeHeader header;

  friend bool operator==(const TransactionMergeRequest&, const TransactionMergeRequest&) = default;
};

// Transactions dated within [from, through], optionally only those made
// from some commitments or with some statuses, newest first, at most `limit`.
struct TransactionQuery {
  CalendarDate from;
  CalendarDate through;
  std::optional<std::set<Uuid>> scheduleIDs;
  std::optional<std::set<TransactionStatus>> statuses;
  std::optional<std::int64_t> limit;

  friend bool operator==(const TransactionQuery&, const TransactionQuery&) = default;
};

class TransactionRepository {
 public:
  virtual ~TransactionRepository() = default;

  // The row and all its entries are replaced; receipt lines follow a changed category.
  virtual void save(const LedgerTransaction& transaction) = 0;
  // And the transaction's receipt lines are replaced in the same write.
  virtual void save(const LedgerTransaction& transaction,
                    const std::vector<ReceiptLineItem>& lines) = 0;
  // All or none.
  virtual void saveAll(const std::vector<LedgerTransaction>& transactions) = 0;
  // The receipt goes after the transaction's existing receipts; one write.
  virtual void saveWithReceipt(const LedgerTransaction& transaction, const Receipt& receipt,
                               const std::vector<ReceiptLineItem>& lines) = 0;
  virtual bool isInvestmentOwned(const Uuid& transactionID) = 0;

  virtual TrashedTransaction trash(const Uuid& transactionID) = 0;
  // Only while it is still the same trashing.
  virtual void restore(const TrashedTransaction& trashed) = 0;
  // Deleted for good only while it is still the same trashing; whether it was.
  virtual bool purge(const TrashedTransaction& trashed) = 0;
  // Deletes for good what has been in the trash since before `before`.
  virtual std::int64_t purgeTrash(Timestamp before) = 0;

  // Changes nothing.
  virtual TransactionMergePreview mergePreview(const std::vector<Uuid>& transactionIDs) = 0;
  virtual LedgerTransaction merge(const TransactionMergeRequest& request) = 0;
  virtual TransactionMergeOutcome mergeWithUndo(const TransactionMergeRequest& request) = 0;
  // The consumed transactions come back with everything the merge moved.
  virtual void undoMerge(const TransactionMergeUndo& undo) = 0;

  virtual std::optional<LedgerTransaction> transaction(const Uuid& transactionID) = 0;
  // Newest date first, then newest created; windows resolve against `today`.
  virtual std::vector<LedgerTransaction> filteredTransactions(const TransactionFilter& filter,
                                                              const CalendarDate& today) = 0;
  virtual std::vector<LedgerTransaction> transactions(const TransactionQuery& query) = 0;
  // Transactions the text matches (payees also through their aliases),
  // ignoring case and diacritics.
  virtual std::set<Uuid> matchingTransactionIDs(const std::string& searchText) = 0;
};

}  // namespace coffer
