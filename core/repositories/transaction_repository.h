// Stored ledger transactions: saving, deleting, the trash, merging and
// reading. Every write validates each transaction again (LedgerError),
// refuses a transaction owned by investments (InvestmentError
// OwnedByInvestments) and refuses to overwrite a stored reconciled
// transaction.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/dates/timestamp.h"
#include "core/ledger/ledger_transaction.h"
#include "core/ledger/transaction_merge.h"
#include "core/ledger/trash.h"
#include "core/receipts/receipt.h"
#include "core/search/transaction_filter.h"
#include "core/support/uuid.h"

namespace coffer {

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
  // The receipts go after the transaction's existing receipts; one write.
  virtual void save(const LedgerTransaction& transaction, const std::vector<ReceiptLineItem>& lines,
                    const std::vector<Receipt>& receipts) = 0;
  // Whether a row was removed.
  virtual bool deletePermanently(const Uuid& transactionID) = 0;

  virtual TrashedTransaction trashTransaction(const Uuid& transactionID) = 0;
  // Only while it is still the same trashing.
  virtual void restoreTrashed(const TrashedTransaction& trashed) = 0;
  // Deleted for good only while it is still the same trashing; whether it was.
  virtual bool purgeTrashed(const TrashedTransaction& trashed) = 0;
  // Deletes for good what has been in the trash since before `cutoff`.
  virtual std::int64_t finishAbandonedDeletions(Timestamp cutoff) = 0;

  // The first id names the survivor. Changes nothing.
  virtual TransactionMergePreview mergePreview(const std::vector<Uuid>& transactionIDs) = 0;
  // Without a header, the preview's proposal.
  virtual LedgerTransaction merge(const std::vector<Uuid>& transactionIDs,
                                  const std::optional<TransactionMergeHeader>& header) = 0;
  virtual TransactionMergeOutcome mergeWithUndo(
      const std::vector<Uuid>& transactionIDs,
      const std::optional<TransactionMergeHeader>& header) = 0;
  // The consumed transactions come back with everything the merge moved.
  virtual void undoMerge(const TransactionMergeUndo& undo) = 0;

  virtual std::optional<LedgerTransaction> transaction(const Uuid& transactionID) = 0;
  // Newest date first, then newest created; today from the system clock.
  virtual std::vector<LedgerTransaction> filteredTransactions(const TransactionFilter& filter) = 0;
  // The same, with date windows resolved against `today`.
  virtual std::vector<LedgerTransaction> filteredTransactionsAsOf(const TransactionFilter& filter,
                                                                  const CalendarDate& today) = 0;
  // Transactions the typed text matches (payees also through their
  // aliases), ignoring case and diacritics; newest first, at most `limit`.
  virtual std::vector<LedgerTransaction> searchTransactions(std::string_view text,
                                                            std::int64_t limit) = 0;

  // What filteredTransactionsAsOf lists, in its order, handed to `each` at
  // most `chunk` at a time (so no more are held at once) until it returns
  // false. Each has its id, date, payee, memo and entries; a reader may leave
  // the rest of its row at its defaults.
  virtual void forEachListed(const TransactionFilter& filter, const CalendarDate& today,
                             std::size_t chunk,
                             const std::function<bool(std::vector<LedgerTransaction>&)>& each) {
    std::vector<LedgerTransaction> all = filteredTransactionsAsOf(filter, today);
    for (std::size_t done = 0; done < all.size(); done += chunk) {
      std::vector<LedgerTransaction> part(
          all.begin() + static_cast<std::ptrdiff_t>(done),
          all.begin() + static_cast<std::ptrdiff_t>(std::min(all.size(), done + chunk)));
      if (!each(part)) return;
    }
  }
  // The live transactions among `ids`, in no set order; an id of none (or
  // of a trashed or merged-away one) is left out.
  virtual std::vector<LedgerTransaction> liveTransactions(const std::vector<Uuid>& ids) {
    std::vector<LedgerTransaction> found;
    for (const Uuid& id : ids)
      if (std::optional<LedgerTransaction> one = transaction(id)) found.push_back(std::move(*one));
    return found;
  }
};

}  // namespace coffer
