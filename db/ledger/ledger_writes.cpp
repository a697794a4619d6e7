// LedgerWrites: storing transactions with their entries and deleting live
// rows for good.
#include "db/ledger/ledger_writes.h"

#include <cstddef>
#include <exception>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "db/access/coffer_db_error.h"
#include "db/kept/bulk_update_triggers_aside.h"
#include "db/records/ledger_records.h"
#include "db/repositories/sql_suggestion_repository.h"
#include "db/repositories/sql_transaction_repository_internal.h"
#include "db/repositories/transaction_filter_sql.h"

namespace coffer {

namespace {

constexpr const char* kDeleteSavedEntries = "DELETE FROM entry WHERE transactionId = ?";
constexpr const char* kEntryIDs = "SELECT id FROM entry WHERE transactionId = ? ORDER BY rowid";
constexpr const char* kMoveSavedLines =
    "UPDATE receiptLineItem SET categoryId = ? WHERE transactionId = ? AND categoryId = ?";
// A list of this many rewrites sets the row triggers aside.
constexpr const char* kDeleteLive = "DELETE FROM ledgerTransaction WHERE deletedAt IS NULL AND ";

std::set<Uuid> distinctCategories(const std::vector<Entry>& entries) {
  std::set<Uuid> categories;
  for (const Entry& entry : entries)
    if (entry.categoryID) categories.insert(*entry.categoryID);
  return categories;
}

// The one category of the entries, when they use exactly one.
std::optional<Uuid> soleCategory(const std::vector<Entry>& entries) {
  std::set<Uuid> categories = distinctCategories(entries);
  if (categories.size() != 1) return std::nullopt;
  return *categories.begin();
}

// Whether the entry rows stored under exactly the row's id text are, in row
// order, the records' ids and all of the transaction's stored entries (the
// loader's count, which finds both cases of the id). Only then can the rows
// be written in place and end as a delete and insert in order would leave
// them.
bool sameEntryRows(Connection& db, const std::string& rowID, std::size_t storedCount,
                   const std::vector<EntryRecord>& records) {
  if (records.size() != storedCount) return false;
  Statement rows = db.prepare(kEntryIDs);
  rows.bind(1, rowID);
  std::size_t at = 0;
  while (rows.step()) {
    if (at == records.size() || sqlite3_column_type(rows.handle(), 0) != SQLITE_TEXT ||
        rows.textView(0) != records[at].id)
      return false;
    ++at;
  }
  return at == records.size();
}

// A reconciled transaction saved as reconciled keeps what was reconciled.
bool keepsReconciled(const TransactionRecord& stored, const TransactionRecord& row,
                     const std::vector<Entry>& storedEntries,
                     const std::vector<Entry>& newEntries) {
  return row.date == stored.date && row.payeeId == stored.payeeId && row.memo == stored.memo &&
         newEntries == storedEntries;
}

void refuseUnknownRefunded(Connection& db, const LedgerTransaction& transaction) {
  if (transaction.refundsTransactionID && !detail::rowExists(db, *transaction.refundsTransactionID))
    throw CofferDBError(CofferDBError::UnknownTransaction{*transaction.refundsTransactionID});
}

// What a store finds for its transaction: the stored row, if any, and that
// row's entries.
struct Found {
  std::optional<TransactionRecord> row;
  std::vector<Entry> entries;
};

Found readStored(Connection& db, const Uuid& id) {
  Found found{detail::storedRow(db, id), {}};
  if (found.row) {
    auto loaded = detail::loadEntries(db, {found.row->id});
    if (auto it = loaded.find(found.row->id); it != loaded.end())
      found.entries = std::move(it->second);
  }
  return found;
}

// The stored state of a list's transactions read in one pass, for storing
// them in list order; storing one writes only its own rows. An id's state is
// handed out once, to its first transaction: a later one with that id reads
// what the earlier one wrote. When the pass fails, every transaction reads
// its own, so failures come as and when the one-by-one reads give them; a
// failure that ended the write, or one of the file or the engine, ends the
// save.
class KnownStates {
 public:
  KnownStates(Connection& db, const std::vector<LedgerTransaction>& transactions) {
    std::vector<Uuid> ids;
    ids.reserve(transactions.size());
    for (const LedgerTransaction& transaction : transactions) ids.push_back(transaction.id);
    try {
      states_ = detail::storedTransactions(db, ids);
      read_ = true;
    } catch (const std::exception&) {
      if (!db.inTransaction()) throw;
      rethrowOutsideFailure();
      read_ = false;
    }
  }

  // The stored id of the transaction when it is read, stored and live.
  std::optional<std::string> storedLiveId(const Uuid& id) const {
    if (!read_) return std::nullopt;
    auto it = states_.find(id.uuidString());
    if (it == states_.end() || it->second.row.deletedAt) return std::nullopt;
    return it->second.row.id;
  }

  // Null to read it at the time.
  std::optional<Found> take(const Uuid& id) {
    if (!read_) return std::nullopt;
    std::string key = id.uuidString();
    if (!handedOut_.insert(key).second) return std::nullopt;
    auto it = states_.find(key);
    if (it == states_.end()) return Found{};
    return Found{std::move(it->second.row), std::move(it->second.entries)};
  }

 private:
  bool read_ = false;
  std::map<std::string, detail::StoredTransaction, std::less<>> states_;
  std::set<std::string> handedOut_;
};

// Stores the transaction as upsert does, with its stored state when known.
void storeTransaction(Connection& db, const LedgerTransaction& transaction,
                      std::optional<Found> known) {
  LedgerWrites::checkAccountCurrencies(db, transaction);
  refuseUnknownRefunded(db, transaction);

  const Timestamp now = timestampNow();
  TransactionRecord row = TransactionRecord::fromTransaction(transaction, now);
  const std::optional<Uuid> after = soleCategory(transaction.entries);
  Found found = known ? std::move(*known) : readStored(db, transaction.id);
  const std::optional<TransactionRecord>& stored = found.row;
  const std::vector<Entry>& storedEntries = found.entries;
  if (stored) {
    if (stored->deletedAt) throw CofferDBError(CofferDBError::UnknownTransaction{transaction.id});
    if (stored->status == toText(TransactionStatus::reconciled) &&
        transaction.status == TransactionStatus::reconciled &&
        !keepsReconciled(*stored, row, storedEntries, transaction.entries))
      throw CofferDBError(CofferDBError::TransactionLocked{transaction.id});

    const std::optional<Uuid> before = soleCategory(storedEntries);
    if (transaction.payeeID && !transaction.isTransfer() && before && after && *before != *after)
      SqlSuggestionRepository::recordCorrectionIfPossible(db, *transaction.payeeID, *after,
                                                          transaction.id);
    row = row.keepingStored(*stored);
  }

  std::vector<EntryRecord> entries = EntryRecord::fromTransaction(transaction, now);
  for (EntryRecord& entry : entries) entry.transactionId = row.id;
  if (!stored) {
    row.insert(db);
    for (const EntryRecord& entry : entries) entry.insert(db);
  } else {
    // Only what changed is written, so an edit leaves alone the indexes of
    // the columns it keeps; the rows end as a full rewrite would leave them.
    if (!row.updateChanged(db)) row.insert(db);
    if (!storedEntries.empty() && sameEntryRows(db, row.id, storedEntries.size(), entries)) {
      for (const EntryRecord& entry : entries)
        if (!entry.updateChanged(db)) entry.insert(db);
    } else {
      db.prepare(kDeleteSavedEntries).bind(1, row.id).run();
      for (const EntryRecord& entry : entries) entry.insert(db);
    }
  }

  // Receipt lines follow a change of the one category.
  const std::optional<Uuid> before = soleCategory(storedEntries);
  if (before && after && *before != *after)
    db.prepare(kMoveSavedLines).bindAll(after->uuidString(), row.id, before->uuidString()).run();
}

}  // namespace

void LedgerWrites::upsert(Connection& db, const LedgerTransaction& transaction) {
  storeTransaction(db, transaction, std::nullopt);
}

void LedgerWrites::upsertAll(Connection& db, const std::vector<LedgerTransaction>& transactions,
                             const std::function<void(const LedgerTransaction&)>& beforeEach) {
  KnownStates known(db, transactions);
  if (transactions.size() >= LedgerWrites::kRewrittenAtOnceLeast) {
    // Every one stored and live, each once: the derived tables are brought
    // up to date once for the list.
    std::vector<std::string> ids;
    ids.reserve(transactions.size());
    for (const LedgerTransaction& transaction : transactions) {
      const std::optional<std::string> id = known.storedLiveId(transaction.id);
      if (!id) break;
      ids.push_back(*id);
    }
    BulkUpdateTriggersAside aside(db);
    if (ids.size() == transactions.size() && aside.setAside(ids)) {
      for (const LedgerTransaction& transaction : transactions) {
        beforeEach(transaction);
        storeTransaction(db, transaction, known.take(transaction.id));
      }
      aside.catchUp();
      return;
    }
  }
  for (const LedgerTransaction& transaction : transactions) {
    beforeEach(transaction);
    storeTransaction(db, transaction, known.take(transaction.id));
  }
}

std::int64_t LedgerWrites::deleteLiveRows(Connection& db,
                                          const std::vector<std::string>& storedIDs) {
  std::int64_t deleted = 0;
  forEachInListBatch(storedIDs, [&](std::span<const std::string> batch) {
    Statement statement = db.prepare(kDeleteLive + sqlInList("id", batch.size()));
    int index = 0;
    for (const std::string& id : batch) statement.bind(++index, id);
    statement.run();
    deleted += db.changes();
  });
  return deleted;
}

}  // namespace coffer
