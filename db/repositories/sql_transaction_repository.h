// Ledger transactions with their entries in a space's database: reading one
// by id, by filter and by typed text; saving; the trash and permanent
// deletion; merging transactions and undoing a merge.
//
// A row is live while its deletedAt is NULL, trashed when deletedAt alone
// is set, merged away when deletedAt equals updatedAt. Reads see live rows
// only. Identifiers are written as the canonical upper-case text of the
// UUID.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/dates/timestamp.h"
#include "core/ledger/ledger_transaction.h"
#include "core/ledger/transaction_merge.h"
#include "core/ledger/trash.h"
#include "core/money/money.h"
#include "core/receipts/receipt.h"
#include "core/repositories/transaction_repository.h"
#include "core/search/transaction_filter.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"
#include "db/access/connection.h"

namespace coffer {

// A movement an account holds: a transaction's date and its amount as seen
// from the account (LedgerTransaction::amountForAccount).
struct AccountMovement {
  CalendarDate date;
  Money amount{0, CurrencyCode::eur()};
  bool operator==(const AccountMovement&) const = default;
};

class SqlTransactionRepository final : public TransactionRepository {
 public:
  // What a merge reads before it changes anything: the survivor as loaded,
  // its tags, the consumed transactions in merge order and the rows that
  // will move from them. The undo record is this with the merge's stamp and
  // the survivor's fingerprint.
  struct BeforeMerge {
    LedgerTransaction survivor;
    std::vector<Uuid> survivorTags;
    std::vector<Uuid> consumed;
    std::vector<TransactionMergeUndo::Moved> attachments;
    std::vector<TransactionMergeUndo::Moved> receipts;
    std::vector<TransactionMergeUndo::Moved> lines;

    friend bool operator==(const BeforeMerge&, const BeforeMerge&) = default;
  };

  explicit SqlTransactionRepository(AppDatabase database) : database(std::move(database)) {}

  // Each save validates its values before touching the database, then in
  // one write refuses a transaction that investments own (InvestmentError
  // OwnedByInvestments) and stores it with LedgerWrites::upsert.
  void save(const LedgerTransaction& transaction) override;
  // The lines become the transaction's complete list of line items. Lines
  // are checked first (ReceiptLineError, or CofferDBError UnknownTransaction
  // for a line of another transaction); a stored reconciled transaction is
  // refused with CofferDBError TransactionLocked, whatever the new status.
  void save(const LedgerTransaction& transaction,
            const std::vector<ReceiptLineItem>& lines) override;
  // All or nothing, in list order, storing what saving each in turn would.
  // The stored rows and entries of the list are read in one pass.
  void saveAll(const std::vector<LedgerTransaction>& transactions) override;
  // As save with lines, and the receipts go after those already stored for
  // the transaction (keeping their first createdAt). Before any change: a
  // receipt of another transaction is CofferDBError UnknownTransaction, a
  // receipt in a currency no entry uses ReceiptLineError CurrencyMismatch,
  // a line naming a receipt not given CofferDBError NotFound("receipt").
  void save(const LedgerTransaction& transaction, const std::vector<ReceiptLineItem>& lines,
            const std::vector<Receipt>& receipts) override;
  // The saves without lines, with lines and with receipts, checks and all,
  // inside the caller's write, for a write that stores more beside them.
  static void store(Connection& db, const LedgerTransaction& transaction);
  static void storeWithLines(Connection& db, const LedgerTransaction& transaction,
                             const std::vector<ReceiptLineItem>& lines);
  static void storeWithReceipts(Connection& db, const LedgerTransaction& transaction,
                                const std::vector<ReceiptLineItem>& lines,
                                const std::vector<Receipt>& receipts);

  // Removes the row in any state, with what the schema ties to it; whether
  // there was one. InvestmentError OwnedByInvestments, deleting nothing,
  // when a trade names it or an entry is in a valuation category.
  bool deletePermanently(const Uuid& transactionID) override;
  // The live transaction goes to the trash: only its deletedAt is set
  // (CofferDBError UnknownTransaction for a missing, trashed or merged-away
  // row; InvestmentError OwnedByInvestments when investments own it). The
  // stamp is its deletedAt as stored.
  TrashedTransaction trashTransaction(const Uuid& transactionID) override;
  // Only while the row still carries the stamp, else TransactionUndoError
  // NotTrashed.
  void restoreTrashed(const TrashedTransaction& trashed) override;
  // Deleted for good only while the row still carries the stamp; whether it
  // was. A refund that named it loses the link.
  bool purgeTrashed(const TrashedTransaction& trashed) override;
  // Deletes what was trashed before `cutoff`; live and merged-away rows
  // stay. The number of rows deleted.
  std::int64_t finishAbandonedDeletions(Timestamp cutoff) override;

  // The first id names the survivor. Loads the live transactions
  // (CofferDBError UnknownTransaction) and gives the model's preview
  // (TransactionMergeError); writes nothing.
  TransactionMergePreview mergePreview(const std::vector<Uuid>& transactionIDs) override;
  // One write: refuses investment-owned transactions, joins the live
  // transactions under `header` (the preview's proposal when absent), stores
  // the survivor with the joined entries, moves the tags, attachments,
  // receipts and receipt lines of the others onto it and marks the others
  // merged away (deletedAt = updatedAt = the merge time). Refusals: what
  // mergePreview throws, CofferDBError UnknownAccount, LedgerError
  // AccountCurrencyMismatch, ReceiptLineError when the moved lines no longer
  // add up to the survivor's categories; nothing stays of a failed merge.
  LedgerTransaction merge(const std::vector<Uuid>& transactionIDs,
                          const std::optional<TransactionMergeHeader>& header) override;
  // The same merge, with the record that undoes it.
  TransactionMergeOutcome mergeWithUndo(
      const std::vector<Uuid>& transactionIDs,
      const std::optional<TransactionMergeHeader>& header) override;
  // One write that takes a merge back while nothing has changed since:
  // the survivor's row, entries and tags as before, the moved rows on their
  // former transactions at their former places, the consumed transactions
  // live again. TransactionUndoError MergeChangedSince when the survivor is
  // gone, trashed or changed, or the merged-away set is no longer the
  // recorded one; the survivor is validated first (LedgerError, TaxError)
  // and its accounts checked; ReceiptLineError when restored lines do not
  // add up.
  void undoMerge(const TransactionMergeUndo& undo) override;

  // None when no live row has the id.
  std::optional<LedgerTransaction> transaction(const Uuid& transactionID) override;
  // Newest date first, then newest created; today from the system clock.
  std::vector<LedgerTransaction> filteredTransactions(const TransactionFilter& filter) override;
  // The same with the caller's today, against which date windows resolve.
  std::vector<LedgerTransaction> filteredTransactionsAsOf(const TransactionFilter& filter,
                                                          const CalendarDate& today) override;
  // The listed rows' ids, dates, payees and memos in the list's order, with
  // their entries read a chunk at a time; the rows' other columns are not
  // read. A row that does not read fails the whole read.
  void forEachListed(const TransactionFilter& filter, const CalendarDate& today, std::size_t chunk,
                     const std::function<bool(std::vector<LedgerTransaction>&)>& each) override;
  // Read by id in lists of at most kMaximumInListSize.
  std::vector<LedgerTransaction> liveTransactions(const std::vector<Uuid>& ids) override;
  // Transactions whose indexed text holds every typed word as a prefix, or
  // whose payee's name or one alias holds every word, ignoring case and
  // diacritics; newest first, at most `limit`. Text without a letter or a
  // digit finds nothing without reading.
  std::vector<LedgerTransaction> searchTransactions(std::string_view text,
                                                    std::int64_t limit) override;
  // For each account, one movement per transaction that filteredTransactions
  // lists for a filter on these accounts, in its order by date (of one date,
  // in no set order), where the transaction moves the account in one
  // currency. None for no account. Reads the listed rows' ids and dates and
  // the accounts' account-side entries alone: a listed id or date that does
  // not read, an id stored in another form, or an account-side amount or
  // currency of another storage type has it answer from the whole read
  // instead, with that read's errors. What it does not read (the rows' other
  // columns, category sides, entry ids and stamps) is not checked.
  std::map<Uuid, std::vector<AccountMovement>> accountMovements(const std::set<Uuid>& accountIDs);
  // The commitment the row records an occurrence of, trashed rows included.
  std::optional<Uuid> scheduleID(const Uuid& transactionID);

 private:
  AppDatabase database;
};

}  // namespace coffer
