#include "db/repositories/sql_app_import_repository.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "db/access/bulk_page_cache.h"
#include "db/access/coffer_db_error.h"
#include "db/access/engine_failure.h"
#include "db/access/stored_time.h"
#include "db/kept/bulk_delete_triggers_aside.h"
#include "db/kept/bulk_insert_triggers_aside.h"
#include "db/kept/kept_product_lines_internal.h"
#include "db/kept/kept_totals_bulk_insert.h"
#include "db/ledger/ledger_writes.h"
#include "db/records/account_record.h"
#include "db/records/ledger_records.h"
#include "db/records/reference_records.h"
#include "db/repositories/sql_tag_repository.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/repositories/sql_transaction_repository_internal.h"

namespace coffer {

namespace {

constexpr const char* kInsertImport =
    "INSERT INTO appImport (id, source, createdAt, updatedAt) VALUES (?, ?, ?, ?)";
constexpr const char* kInsertMade =
    "INSERT INTO appImportMade (importId, kind, rowId, createdAt, updatedAt) VALUES (?, ?, ?, ?, "
    "?)";
// Only a change of memo touches the full-text index, so this leaves it alone.
constexpr const char* kMarkTransaction =
    "UPDATE ledgerTransaction SET appImportId = ?1 WHERE id = ?2";
constexpr const char* kLastTransactionRowid =
    "SELECT coalesce(max(rowid), 0) FROM ledgerTransaction";
constexpr const char* kStoredIDs = "SELECT id FROM ledgerTransaction";
constexpr const char* kBaseCurrency = "SELECT value FROM ledgerSetting WHERE key = 'baseCurrency'";
constexpr const char* kInsertAssignment =
    "INSERT INTO budgetAssignment (id, month, categoryId, assignedMinor, currency, createdAt, "
    "updatedAt)\n"
    "VALUES (?, ?, ?, ?, ?, ?, ?)\n"
    "ON CONFLICT (month, categoryId) DO NOTHING";

constexpr const char* kLatest =
    "SELECT id FROM appImport AS i WHERE undoneAt IS NULL AND (\n"
    "    EXISTS (SELECT 1 FROM ledgerTransaction AS t\n"
    "            WHERE t.appImportId = i.id AND t.deletedAt IS NULL)\n"
    "    OR EXISTS (SELECT 1 FROM appImportMade AS m JOIN account AS a ON a.id = m.rowId\n"
    "               WHERE m.importId = i.id AND m.kind = 'account' AND a.deletedAt IS NULL)\n"
    "    OR EXISTS (SELECT 1 FROM appImportMade AS m JOIN budgetAssignment AS b ON b.id = m.rowId\n"
    "               WHERE m.importId = i.id AND m.kind = 'budgetAssignment'))\n"
    "ORDER BY createdAt DESC, rowid DESC LIMIT 1";
constexpr const char* kSummary =
    "SELECT source, createdAt,\n"
    "    (SELECT COUNT(*) FROM ledgerTransaction\n"
    "     WHERE appImportId = appImport.id AND deletedAt IS NULL),\n"
    "    (SELECT COUNT(*) FROM ledgerTransaction\n"
    "     WHERE appImportId = appImport.id AND status = 'reconciled')\n"
    "FROM appImport WHERE id = ?";
constexpr const char* kIsUndone = "SELECT undoneAt IS NOT NULL FROM appImport WHERE id = ?";
// The canonical text first when both forms are stored.
constexpr const char* kStoredImport = "SELECT id, undoneAt FROM appImport WHERE id = ?1";
constexpr const char* kRemovedCount =
    "SELECT COUNT(*) FROM ledgerTransaction AS t\n"
    "WHERE t.appImportId = ? AND t.deletedAt IS NULL\n"
    "  AND NOT EXISTS (SELECT 1 FROM transactionAttachment AS a WHERE a.transactionId = t.id)\n"
    "  AND NOT EXISTS (SELECT 1 FROM receipt AS r WHERE r.transactionId = t.id)";
constexpr const char* kMarkUndone =
    "UPDATE appImport SET undoneAt = ?1, updatedAt = ?1 WHERE id = ?2";

constexpr const char* kDetach =
    "UPDATE ledgerTransaction SET appImportId = NULL\n"
    "WHERE appImportId = ?1\n"
    "  AND (EXISTS (SELECT 1 FROM transactionAttachment AS a\n"
    "               WHERE a.transactionId = ledgerTransaction.id)\n"
    "       OR EXISTS (SELECT 1 FROM receipt AS r WHERE r.transactionId = ledgerTransaction.id))";
// The import's transactions go by a list of their ids in key order, so the
// deletions walk the id-keyed indexes (and the cascade to the entries) from
// one end to the other rather than in the order the rows were written.
constexpr const char* kUndoList =
    "CREATE TEMP TABLE IF NOT EXISTS appImportUndo (id TEXT PRIMARY KEY NOT NULL) WITHOUT ROWID";
constexpr const char* kListTransactions =
    "INSERT INTO temp.appImportUndo (id) SELECT id FROM ledgerTransaction WHERE appImportId = ?1";
// Their search rows go first, in rowid order, in one statement: deleted in
// id order by the rows' delete trigger, each would flush what the full-text
// index holds pending (a row before the last one written does), a segment
// per row. The trigger then finds no key left.
constexpr const char* kDeleteSearchRows =
    "DELETE FROM transactionSearch WHERE rowid IN (\n"
    "    SELECT k.searchRowid FROM temp.appImportUndo AS u\n"
    "    JOIN transactionSearchKey AS k ON k.transactionId = u.id)";
constexpr const char* kDeleteSearchKeys =
    "DELETE FROM transactionSearchKey WHERE transactionId IN (SELECT id FROM temp.appImportUndo)";
// Their entries go before them, by the list, in one statement rather than
// by each row's cascade.
constexpr const char* kAppImportDeleteEntries =
    "DELETE FROM entry WHERE transactionId IN (SELECT id FROM temp.appImportUndo)";
// When many go, the kept totals take them back at once, with their delete
// triggers aside for the deletions, and so do the other delete triggers on
// the two tables wherever their work can be done at once or is nothing:
// dropping and making the triggers again costs a schema change, worth it
// only then.
constexpr const char* kListed = "SELECT id FROM temp.appImportUndo";
constexpr std::int64_t kTakenBackAtOnceLeast = 256;
constexpr const char* kDeleteTransactions =
    "DELETE FROM ledgerTransaction WHERE id IN (SELECT id FROM temp.appImportUndo)";
// Their tags go before them too, as the entries do, so that when nothing
// else refers to them the rows can go without the foreign keys' programs.
constexpr const char* kDeleteTags =
    "DELETE FROM transactionTag WHERE transactionId IN (SELECT id FROM temp.appImportUndo)";
// Every foreign key that refers to a transaction, as stored.
constexpr const char* kReferencesToTransactions =
    "SELECT m.name, f.\"from\", f.\"to\", f.seq FROM sqlite_schema AS m,\n"
    "  pragma_foreign_key_list(m.name) AS f\n"
    "WHERE m.type = 'table' AND f.\"table\" = 'ledgerTransaction' COLLATE NOCASE";
constexpr const char* kClearList = "DELETE FROM temp.appImportUndo";
constexpr const char* kDeleteAssignments =
    "DELETE FROM budgetAssignment\n"
    "WHERE id IN (SELECT rowId FROM appImportMade WHERE importId = ?1 AND kind = "
    "'budgetAssignment')\n"
    "  AND updatedAt = createdAt";
// A made row is still used when the stored JSON of a commitment, a saved view
// or a rule holds its id text anywhere.
#define COFFER_NAMED_IN_JSON(column)                                                               \
  "  AND NOT EXISTS (SELECT 1 FROM scheduledTransaction AS s\n"                                    \
  "                  WHERE instr(s.templateJSON, " column                                          \
  ") > 0)\n"                                                                                       \
  "  AND NOT EXISTS (SELECT 1 FROM savedView AS v WHERE instr(v.filter, " column                   \
  ") > 0)\n"                                                                                       \
  "  AND NOT EXISTS (SELECT 1 FROM rule AS r\n"                                                    \
  "                  WHERE instr(r.conditionsJSON, " column ") > 0 OR instr(r.actionJSON, " column \
  ") > 0)\n"
constexpr const char* kDeleteAccounts =
    "DELETE FROM account\n"
    "WHERE id IN (SELECT rowId FROM appImportMade WHERE importId = ?1 AND kind = 'account')\n"
    "  AND NOT EXISTS (SELECT 1 FROM entry AS e WHERE e.accountId = account.id)\n"
    "  AND NOT EXISTS (SELECT 1 FROM debtTerms AS d WHERE d.accountId = account.id)\n"
    "  AND NOT EXISTS (SELECT 1 FROM reconciliation AS c WHERE c.accountId = account.id)\n"
    "  AND NOT EXISTS (SELECT 1 FROM trade AS t\n"
    "                  WHERE t.accountId = account.id OR t.counterAccountId = "
    "account.id)\n" COFFER_NAMED_IN_JSON("account.id");
constexpr const char* kDeletePayees =
    "DELETE FROM payee\n"
    "WHERE id IN (SELECT rowId FROM appImportMade WHERE importId = ?1 AND kind = 'payee')\n"
    "  AND NOT EXISTS (SELECT 1 FROM ledgerTransaction AS t WHERE t.payeeId = payee.id)\n"
    "  AND NOT EXISTS (SELECT 1 FROM payeeAlias AS a WHERE a.payeeId = payee.id)\n"
    "  AND NOT EXISTS (SELECT 1 FROM productAlias AS a WHERE a.payeeId = payee.id)\n"
    "  AND NOT EXISTS (SELECT 1 FROM receiptKindAlias AS a WHERE a.payeeId = payee.id)\n"
    "  AND NOT EXISTS (SELECT 1 FROM categoryCorrection AS c WHERE c.payeeId = "
    "payee.id)\n" COFFER_NAMED_IN_JSON("payee.id");
constexpr const char* kDeleteCategories =
    "DELETE FROM category\n"
    "WHERE id IN (SELECT rowId FROM appImportMade WHERE importId = ?1 AND kind = 'category')\n"
    "  AND NOT EXISTS (SELECT 1 FROM entry AS e WHERE e.categoryId = category.id)\n"
    "  AND NOT EXISTS (SELECT 1 FROM receiptLineItem AS l WHERE l.categoryId = category.id)\n"
    "  AND NOT EXISTS (SELECT 1 FROM category AS c WHERE c.parentId = category.id)\n"
    "  AND NOT EXISTS (SELECT 1 FROM budgetAssignment AS b WHERE b.categoryId = category.id)\n"
    "  AND NOT EXISTS (SELECT 1 FROM categoryTarget AS g WHERE g.categoryId = category.id)\n"
    "  AND NOT EXISTS (SELECT 1 FROM categoryCorrection AS k WHERE k.categoryId = category.id)\n"
    "  AND NOT EXISTS (SELECT 1 FROM taxProfile AS x WHERE x.categoryId = category.id)\n"
    "  AND NOT EXISTS (SELECT 1 FROM trade AS t WHERE t.categoryId = category.id)\n"
    "  AND NOT EXISTS (SELECT 1 FROM payee AS p WHERE p.defaultCategoryId = category.id)\n"
    "  AND NOT EXISTS (SELECT 1 FROM product AS o WHERE o.defaultCategoryId = category.id)\n"
    "  AND NOT EXISTS (SELECT 1 FROM debtTerms AS d WHERE d.interestCategoryId = "
    "category.id)\n" COFFER_NAMED_IN_JSON("category.id");
#undef COFFER_NAMED_IN_JSON

// From this many transactions on, the reader used last gives its page cache
// back before the write (see write()).
constexpr std::size_t kReaderCacheBackLeast = 1024;

// Whether no row of any table refers to a listed transaction by a foreign
// key; false also for a key this cannot check.
bool nothingRefersToListed(Connection& db) {
  std::vector<std::string> checks;
  Statement references = db.prepare(kReferencesToTransactions);
  while (references.step()) {
    const std::string table = references.text(0);
    const std::string column = references.text(1);
    const bool toID = references.isNull(2) || references.text(2) == "id";
    if (references.int64(3) != 0 || !toID || !isPlainIdentifier(table) ||
        !isPlainIdentifier(column))
      return false;
    checks.push_back("SELECT 1 FROM " + table + " WHERE " + column +
                     " IN (SELECT id FROM temp.appImportUndo) LIMIT 1");
  }
  return std::none_of(checks.begin(), checks.end(),
                      [&](const std::string& sql) { return db.prepare(sql).step(); });
}

// The connection's foreign keys off while it lives, when they were on. A
// deletion that no row refers to is then the same without their programs:
// each deleted row would run a dozen of them (a look-up and a cascade
// into every referring table) that find nothing.
class ForeignKeysOff {
 public:
  explicit ForeignKeysOff(Connection& db) : db_(db) {
    sqlite3_db_config(db_.handle(), SQLITE_DBCONFIG_ENABLE_FKEY, -1, &wasOn_);
    if (wasOn_) sqlite3_db_config(db_.handle(), SQLITE_DBCONFIG_ENABLE_FKEY, 0, nullptr);
  }
  ForeignKeysOff(const ForeignKeysOff&) = delete;
  ForeignKeysOff& operator=(const ForeignKeysOff&) = delete;
  ~ForeignKeysOff() {
    if (wasOn_) sqlite3_db_config(db_.handle(), SQLITE_DBCONFIG_ENABLE_FKEY, 1, nullptr);
  }

 private:
  Connection& db_;
  int wasOn_ = 0;
};

void recordMade(Statement& insert, const std::string& importID, const char* kind,
                const std::string& rowID, const std::string& stamp) {
  insert.reset();
  insert.bindAll(importID, kind, rowID, stamp, stamp);
  insert.run();
}

std::optional<std::string> latestImport(Connection& db) { return db.queryText(kLatest); }

// The import's transactions go in as upsert and the mark would leave them,
// in their order, with the new ones gathered into multi-row inserts. A
// statement that writes the full-text table inside the write first flushes
// what that table holds pending, so one insert per row would store a
// segment per row; an insert of many rows stores them together.
//
// A transaction that upsert would not simply insert (its id stored or met
// before in the import, or a refund, which must find its refunded row) first
// writes what is gathered and then goes through upsert and the mark. A
// failing check first writes what is gathered, so an earlier row's failure
// still comes first; a failing gathered insert is undone and its
// transactions go one by one, which throws the error the first of them
// meets.
//
// While a large gathered batch goes in, the kept totals' insert triggers are
// aside and the totals are brought up to date for the batch at once; they
// come back before any row goes one by one and once the last batch is in.
// The quick way also sets the other insert triggers aside where it can
// (bulk_insert_triggers_aside.h) and, when none is left, writes the batch by
// single-row statements: a multi-row statement keeps a copy of every page
// it changes until it ends, for undoing itself, and that copying was about a
// third of a large write.
//
// The careful way guards each batch with a savepoint, which keeps in memory
// a copy of every page the batch changes. The quick way has none: a batch
// that fails or whose totals cannot be caught up throws RedoCarefully, the
// whole write is rolled back and done again the careful way, which then
// meets or throws exactly what it always did.
struct RedoCarefully {};

class ImportedTransactions {
 public:
  enum class Way { careful, quick };

  ImportedTransactions(Connection& db, const AppImportWrite& import, const std::string& importID,
                       Way way)
      : db_(db),
        import_(import),
        importID_(importID),
        way_(way),
        mark_(db.prepare(kMarkTransaction)),
        totals_(db),
        others_(db) {
    findStored();
  }

  void add(const LedgerTransaction& transaction) {
    const bool metBefore =
        repeated_.contains(transaction.id) && !met_.insert(transaction.id).second;
    if (transaction.refundsTransactionID || gatheredIDs_.contains(transaction.id)) {
      writeGathered();
      writeOne(transaction);
      return;
    }
    try {
      LedgerWrites::checkAccountCurrencies(db_, transaction, currencies_);
    } catch (...) {
      writeGathered();
      throw;
    }
    // Stored now: before the write, or by an earlier row of the import.
    if (storedBefore_.contains(transaction.id) || metBefore) {
      writeGathered();
      writeOne(transaction);
      return;
    }
    const Timestamp now = timestampNow();
    rows_.push_back(TransactionRecord::fromTransaction(transaction, now));
    for (EntryRecord& entry : EntryRecord::fromTransaction(transaction, now))
      entries_.push_back(std::move(entry));
    gathered_.push_back(&transaction);
    gatheredIDs_.insert(transaction.id);
    if (gathered_.size() == kGatheredMost) writeGathered();
  }

  void writeGathered() {
    if (gathered_.empty()) return;
    const bool quick = way_ == Way::quick;
    const bool aside = gathered_.size() >= kAsideLeast && totals_.setAside();
    if (!aside) restoreTriggers();
    // The quick way sets the other insert triggers aside too, and with none
    // left goes row by row (see insertRecordsEach).
    const bool othersAside = aside && quick && others_.setAside();
    const bool eachRow = othersAside && others_.insertsFireNothing();
    const KeptTotalsBulkInsert::Mark before = aside ? totals_.mark() : KeptTotalsBulkInsert::Mark{};
    const BulkInsertTriggersAside::Mark othersBefore =
        othersAside ? others_.mark() : BulkInsertTriggersAside::Mark{};
    if (!quick) db_.exec("SAVEPOINT appImportRows");
    bool written = false;
    try {
      if (eachRow) {
        TransactionRecord::insertImportedEach(db_, rows_, importID_);
        // Each entry at the rowid the next plain insert would give it, in
        // their transactions' order: the four indexes keyed by the
        // transaction first then take their keys in order.
        if (fitsAfter(before.entryRowid, entries_.size()))
          EntryRecord::insertEachByTransaction(db_, entries_, before.entryRowid + 1);
        else
          EntryRecord::insertEach(db_, entries_);
      } else {
        for (std::size_t at = 0; at < rows_.size(); at += kRowsAStatement)
          TransactionRecord::insertImported(db_, chunkOf(rows_, at, kRowsAStatement), importID_);
        for (std::size_t at = 0; at < entries_.size(); at += 2 * kRowsAStatement)
          EntryRecord::insertAll(db_, chunkOf(entries_, at, 2 * kRowsAStatement));
      }
      // With no insert trigger left, the rows are stored as bound and the
      // kept totals are worked out from them.
      // Only rows written with the triggers aside are caught up: the
      // triggers counted the others.
      written = !aside || ((eachRow ? totals_.catchUp(before, rows_, entries_)
                                    : totals_.catchUp(before, rows_.size(), entries_.size())) &&
                           (!othersAside || others_.catchUp(othersBefore, rows_.size())));
    } catch (const CofferDBError&) {
      // Redone one by one below, which throws the error again.
    }
    if (quick) {
      if (!written) throw RedoCarefully{};
      for (const LedgerTransaction* transaction : gathered_) setTags(*transaction);
      clear();
      return;
    }
    if (!written) {
      db_.exec("ROLLBACK TO appImportRows");
      db_.exec("RELEASE appImportRows");
      const std::vector<const LedgerTransaction*> gathered = std::move(gathered_);
      clear();
      for (const LedgerTransaction* transaction : gathered) writeOne(*transaction);
      return;
    }
    db_.exec("RELEASE appImportRows");
    for (const LedgerTransaction* transaction : gathered_) setTags(*transaction);
    clear();
  }

  // The triggers back in place for the rest of the write.
  void finish() { restoreTriggers(); }

 private:
  // Each batch's savepoint keeps in memory a copy of every page the batch
  // changes: 2,048 rows held about 70 MB more at the peak than 1,024, for
  // no measurable gain in time.
  static constexpr std::size_t kGatheredMost = 1024;
  // Smaller batches keep the triggers: setting them aside changes the
  // schema, which every connection of the file then reads again.
  static constexpr std::size_t kAsideLeast = 256;
  // A statement keeps in memory a copy of every page it changes until it
  // ends: statements of 256 transactions and of 512 entries held about 30 MB
  // less at the peak of a large import than statements of a whole batch, at
  // no cost in time measured.
  static constexpr std::size_t kRowsAStatement = 256;
  // Reading a stored id in a pass over all of them costs about a tenth of
  // looking one up; the last rowid stands for the number of rows.
  static constexpr std::int64_t kReadsALookUp = 10;

  // The import's ids stored before the write and those it holds more than
  // once, looked up in key order: one by one in the import's order, each
  // look-up was a descent into another part of the id index. An import
  // large beside the ledger reads the stored ids at once instead.
  void findStored() {
    std::vector<const Uuid*> ids;
    ids.reserve(import_.transactions.size());
    for (const LedgerTransaction& transaction : import_.transactions)
      ids.push_back(&transaction.id);
    std::sort(ids.begin(), ids.end(), [](const Uuid* a, const Uuid* b) { return *a < *b; });
    const std::optional<std::vector<Uuid>> stored = storedAtOnce(ids.size());
    for (std::size_t at = 0; at < ids.size(); ++at) {
      const Uuid& id = *ids[at];
      if (at > 0 && *ids[at - 1] == id) {
        repeated_.insert(id);
        continue;
      }
      if (stored ? std::binary_search(stored->begin(), stored->end(), id)
                 : detail::rowExists(db_, id))
        storedBefore_.insert(id);
    }
  }

  // Every id detail::rowExists finds, in order, by one pass over the
  // stored ids. None when the rows outnumber `importing` so far that a look-up
  // each costs less.
  std::optional<std::vector<Uuid>> storedAtOnce(std::size_t importing) {
    const std::int64_t last = db_.queryInt64(kLastTransactionRowid).value_or(0);
    if (last / kReadsALookUp > static_cast<std::int64_t>(importing)) return std::nullopt;
    std::vector<Uuid> found;
    Statement rows = db_.prepare(kStoredIDs);
    while (rows.step()) {
      if (sqlite3_column_type(rows.handle(), 0) != SQLITE_TEXT) continue;
      const std::string text = rows.text(0);
      const std::optional<Uuid> id = Uuid::parse(text);
      if (id && text == id->uuidString()) found.push_back(*id);
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  // Whether `count` rowids after `last` stay below the largest.
  static bool fitsAfter(std::int64_t last, std::size_t count) {
    return last >= 0 && static_cast<std::uint64_t>(last) + count <
                            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  }

  template <class Record>
  static std::span<const Record> chunkOf(const std::vector<Record>& records, std::size_t at,
                                         std::size_t most) {
    return std::span(records).subspan(at, std::min(most, records.size() - at));
  }

  void restoreTriggers() {
    totals_.restore();
    others_.restore();
  }

  void writeOne(const LedgerTransaction& transaction) {
    restoreTriggers();
    LedgerWrites::upsert(db_, transaction);
    const std::string transactionText = transaction.id.uuidString();
    mark_.reset();
    mark_.bindAll(importID_, transactionText);
    mark_.run();
    setTags(transaction);
  }

  void setTags(const LedgerTransaction& transaction) {
    auto tags = import_.tags.find(transaction.id);
    if (tags != import_.tags.end() && !tags->second.empty())
      SqlTagRepository::setTags(db_, tags->second, transaction.id);
  }

  void clear() {
    rows_.clear();
    entries_.clear();
    gathered_.clear();
    gatheredIDs_.clear();
  }

  Connection& db_;
  const AppImportWrite& import_;
  const std::string& importID_;
  Way way_;
  Statement mark_;
  KeptTotalsBulkInsert totals_;
  BulkInsertTriggersAside others_;
  std::map<Uuid, CurrencyCode> currencies_;
  std::vector<TransactionRecord> rows_;
  std::vector<EntryRecord> entries_;
  std::vector<const LedgerTransaction*> gathered_;
  std::set<Uuid> gatheredIDs_;
  std::set<Uuid> storedBefore_;
  std::set<Uuid> repeated_;
  std::set<Uuid> met_;
};

}  // namespace

std::pair<std::optional<Uuid>, std::int64_t> SqlAppImportRepository::write(
    const AppImportWrite& import, Timestamp at) {
  for (const LedgerTransaction& transaction : import.transactions) transaction.validate();
  if (import.transactions.empty() && import.accounts.empty() && import.assignments.empty())
    return {std::nullopt, 0};

  const Uuid importID = Uuid::timeOrdered();
  const std::string idText = importID.uuidString();
  const std::string stamp = storedTimestampText(at);
  const auto writeAll = [&](Connection& db, ImportedTransactions::Way way) {
    const BulkPageCache cache(db, BulkPageCache::kBytesPerTransaction *
                                      static_cast<std::int64_t>(import.transactions.size()));
    db.prepare(kInsertImport).bindAll(idText, import.source, stamp, stamp).run();
    Statement made = db.prepare(kInsertMade);
    for (const Account& account : import.accounts) {
      AccountRecord::fromAccount(account, at).insert(db);
      recordMade(made, idText, "account", account.id.uuidString(), stamp);
    }
    for (const Category& category : import.categories) {
      CategoryRecord::fromCategory(category, at).insert(db);
      recordMade(made, idText, "category", category.id.uuidString(), stamp);
    }
    for (const Payee& payee : import.payees) {
      PayeeRecord::fromPayee(payee, at).insert(db);
      recordMade(made, idText, "payee", payee.id.uuidString(), stamp);
    }

    ImportedTransactions transactions(db, import, idText, way);
    for (const LedgerTransaction& transaction : import.transactions) transactions.add(transaction);
    transactions.writeGathered();
    transactions.finish();

    const std::optional<std::string> base = db.queryText(kBaseCurrency);
    std::int64_t count = 0;
    Statement assign = db.prepare(kInsertAssignment);
    for (const AppImportAssignment& assignment : import.assignments) {
      if (assignment.amount.minorUnits == 0) continue;
      if (base && assignment.amount.currency.code() != *base)
        throw AppImportError(AppImportError::BudgetInAnotherCurrency{assignment.amount.currency});
      const std::string assignmentID = Uuid::timeOrdered().uuidString();
      assign.reset();
      assign.bindAll(assignmentID, assignment.month.isoString(), assignment.categoryID.uuidString(),
                     assignment.amount.minorUnits, assignment.amount.currency.code(), stamp, stamp);
      assign.run();
      if (db.changes() < 1) continue;
      recordMade(made, idText, "budgetAssignment", assignmentID, stamp);
      ++count;
    }
    return count;
  };
  // A reader's cached pages are no use after the commit (a reader drops its
  // whole cache when it next finds the file changed), so before a large
  // write the reader used last, most often the one that read what the
  // import was planned on, gives its cache back for the writer's cache to
  // reuse.
  if (import.transactions.size() >= kReaderCacheBackLeast)
    database.writer().read([](Connection& db) { db.exec("PRAGMA shrink_memory"); });
  std::int64_t written = 0;
  try {
    written = database.writer().write(
        [&](Connection& db) { return writeAll(db, ImportedTransactions::Way::quick); });
  } catch (const RedoCarefully&) {
    written = database.writer().write(
        [&](Connection& db) { return writeAll(db, ImportedTransactions::Way::careful); });
  }
  return {importID, written};
}

std::optional<AppImport> SqlAppImportRepository::latest() {
  return database.writer().read([](Connection& db) -> std::optional<AppImport> {
    const std::optional<std::string> id = latestImport(db);
    if (!id) return std::nullopt;
    return summary(db, *id);
  });
}

std::int64_t SqlAppImportRepository::undo(const Uuid& importID) {
  const std::string canonical = importID.uuidString();
  // Often right after its import, whose long log the checkpoint thread is
  // still copying.
  return database.writer().writeBesideLogCopy([&](Connection& db) {
    Statement stored = db.prepare(kStoredImport);
    stored.bind(1, canonical);
    if (!stored.step()) throw StatementImportError(StatementImportError::Unknown{importID});
    if (!stored.isNull(1))
      throw StatementImportError(StatementImportError::AlreadyUndone{importID});
    const std::string id = stored.text(0);

    if (latestImport(db) != id)
      throw StatementImportError(StatementImportError::NotTheLatest{importID});
    const std::optional<AppImport> current = summary(db, id);
    if (current && current->reconciledCount > 0)
      throw StatementImportError(StatementImportError::Reconciled{current->reconciledCount});

    Statement counted = db.prepare(kRemovedCount);
    counted.bind(1, id);
    const std::int64_t removed = counted.step() ? counted.int64(0) : 0;

    const BulkPageCache cache(db, 0);
    removeImportedRows(db, id, true);
    db.prepare(kMarkUndone).bindAll(storedTimestampNow(), id).run();
    return removed;
  });
}

void SqlAppImportRepository::removeImportedRows(Connection& db, std::string_view importID,
                                                bool freshWrite) {
  db.exec(kUndoList);
  db.exec(kClearList);
  db.prepare(kDetach).bind(1, importID).run();
  db.prepare(kListTransactions).bind(1, importID).run();
  const std::int64_t listed = db.changes();
  db.exec(kDeleteSearchRows);
  db.exec(kDeleteSearchKeys);
  {
    KeptTotalsBulkDelete totals(db);
    BulkDeleteTriggersAside others(db);
    if (listed >= kTakenBackAtOnceLeast) {
      (void)totals.takeBack(kListed);
      (void)others.setAside(kListed);
    }
    db.exec(kAppImportDeleteEntries);
    std::optional<ForeignKeysOff> keysOff;
    if (listed >= kTakenBackAtOnceLeast) {
      db.exec(kDeleteTags);
      if (freshWrite && nothingRefersToListed(db)) keysOff.emplace(db);
    }
    db.exec(kDeleteTransactions);
    others.recordDeletions();
  }
  db.exec(kClearList);
  for (const char* statement : {kDeleteAssignments, kDeleteAccounts, kDeletePayees})
    db.prepare(statement).bind(1, importID).run();
  Statement categories = db.prepare(kDeleteCategories);
  do {
    categories.reset();
    categories.bind(1, importID);
    categories.run();
  } while (db.changes() > 0);
  detail::settleKeptProductLines(db);
}

std::optional<bool> SqlAppImportRepository::isUndone(Connection& db, std::string_view importID) {
  Statement row = db.prepare(kIsUndone);
  row.bind(1, importID);
  if (!row.step()) return std::nullopt;
  return row.int64(0) != 0;
}

std::optional<AppImport> SqlAppImportRepository::summary(Connection& db,
                                                         std::string_view importID) {
  const std::optional<Uuid> id = Uuid::parse(importID);
  if (!id) return std::nullopt;
  Statement row = db.prepare(kSummary);
  row.bind(1, importID);
  if (!row.step()) return std::nullopt;
  const std::optional<Timestamp> importedAt = parseStoredTimestamp(row.text(1));
  if (!importedAt)
    throw CofferDBError(CofferDBError::CorruptRow{"appImport", std::string(importID), "createdAt"});
  return AppImport{.id = *id,
                   .source = row.text(0),
                   .importedAt = *importedAt,
                   .movementCount = row.int64(2),
                   .reconciledCount = row.int64(3)};
}

}  // namespace coffer
