#include "db/repositories/sql_statement_import_repository.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>

#include "db/access/bulk_page_cache.h"
#include "db/access/coffer_db_error.h"
#include "db/access/connection.h"
#include "db/access/stored_time.h"
#include "db/kept/bulk_insert_triggers_aside.h"
#include "db/kept/kept_totals_bulk_insert.h"
#include "db/ledger/ledger_writes.h"
#include "db/records/ledger_records.h"
#include "db/records/row_reader.h"
#include "db/repositories/sql_tag_repository.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/repositories/sql_transaction_repository_internal.h"

namespace coffer {

namespace {

constexpr const char* kStatementImportTable = "statementImport";

constexpr const char* kStatementImportInsertImport =
    "INSERT INTO statementImport (id, accountId, createdAt, updatedAt) VALUES (?1, ?2, ?3, ?3)";
constexpr const char* kInsertItem =
    "INSERT INTO statementImportItem (importId, transactionId, createdAt, updatedAt)\n"
    "VALUES (?1, ?2, ?3, ?3)";
constexpr const char* kInsertReference =
    "INSERT INTO bankReference (accountId, reference, transactionId, createdAt, updatedAt)\n"
    "VALUES (?1, ?2, ?3, ?4, ?4)";

constexpr const char* kLatestImport =
    "SELECT s.id FROM statementImport s\n"
    "WHERE s.undoneAt IS NULL AND EXISTS (\n"
    "  SELECT 1 FROM statementImportItem i JOIN ledgerTransaction t ON t.id = i.transactionId\n"
    "  WHERE i.importId = s.id AND t.deletedAt IS NULL)\n"
    "ORDER BY s.createdAt DESC, s.rowid DESC LIMIT 1";
constexpr const char* kStatementImportSummary =
    "SELECT s.id AS id, s.accountId AS accountId, s.createdAt AS createdAt,\n"
    "  COUNT(t.id) AS movements, COALESCE(SUM(t.status = 'reconciled'), 0) AS reconciled\n"
    "FROM statementImport s\n"
    "LEFT JOIN statementImportItem i ON i.importId = s.id\n"
    "LEFT JOIN ledgerTransaction t ON t.id = i.transactionId AND t.deletedAt IS NULL\n"
    "WHERE s.id = ? GROUP BY s.id";
constexpr const char* kUndoneAt = "SELECT id, undoneAt FROM statementImport WHERE id = ?1";
// A transaction that carries an attachment or a receipt stays: the user put
// work into it that the undo would lose.
constexpr const char* kLiveTransactions =
    "SELECT t.id FROM statementImportItem i JOIN ledgerTransaction t ON t.id = i.transactionId\n"
    "WHERE i.importId = ? AND t.deletedAt IS NULL\n"
    "  AND NOT EXISTS (SELECT 1 FROM transactionAttachment AS a WHERE a.transactionId = t.id)\n"
    "  AND NOT EXISTS (SELECT 1 FROM receipt AS r WHERE r.transactionId = t.id)";
constexpr const char* kStatementImportMarkUndone =
    "UPDATE statementImport SET undoneAt = ?1, updatedAt = ?1 WHERE id = ?2";

std::optional<std::string> latestUndoableID(Connection& db) {
  Statement row = db.prepare(kLatestImport);
  if (!row.step()) return std::nullopt;
  return row.text(0);
}

// The import of the stored id text with its counts; none when it has no
// transaction left outside the trash.
std::optional<StatementImport> summary(Connection& db, const std::string& idText) {
  Statement row = db.prepare(kStatementImportSummary);
  row.bind(1, idText);
  if (!row.step()) return std::nullopt;
  const std::optional<Uuid> id = Uuid::parse(idText);
  const RowReader read(row, kStatementImportTable);
  const std::int64_t movements = read.int64("movements");
  if (!id || movements < 1) return std::nullopt;
  const std::optional<Uuid> account = Uuid::parse(read.text("accountId"));
  if (!account) read.corrupt("accountId");
  return StatementImport{.id = *id,
                         .accountID = *account,
                         .importedAt = read.timestamp("createdAt"),
                         .movementCount = movements,
                         .reconciledCount = read.int64("reconciled")};
}

}  // namespace

namespace {

// What an import writes beside each transaction: its item, its tags and its
// bank reference.
class ImportRows {
 public:
  ImportRows(Connection& db, const std::string& importText, const std::string& accountText,
             const std::string& at)
      : db_(db),
        importText_(importText),
        accountText_(accountText),
        at_(at),
        item_(db.prepare(kInsertItem)),
        reference_(db.prepare(kInsertReference)) {}

  void add(const LedgerTransaction& transaction,
           const std::unordered_map<Uuid, std::vector<std::string>>& tagNames,
           const std::unordered_map<Uuid, std::string>& bankReferences) {
    const std::string transactionText = transaction.id.uuidString();
    item_.bindAll(importText_, transactionText, at_).run();
    item_.reset();
    if (auto names = tagNames.find(transaction.id);
        names != tagNames.end() && !names->second.empty())
      SqlTagRepository::setTags(db_, names->second, transaction.id);
    if (auto found = bankReferences.find(transaction.id); found != bankReferences.end()) {
      reference_.bindAll(accountText_, found->second, transactionText, at_).run();
      reference_.reset();
    }
  }

 private:
  Connection& db_;
  const std::string& importText_;
  const std::string& accountText_;
  const std::string& at_;
  Statement item_;
  Statement reference_;
};

// Smaller imports keep the triggers: setting them aside changes the schema,
// which every connection of the file then reads again.
constexpr std::size_t kAtOnceLeast = 256;
// The rows a batch gathers in memory before they go in.
constexpr std::size_t kBatchMost = 1024;
// The most an import's page cache holds: a statement of 200,000 rows on the
// ten-year ledger writes as fast with it as with the bulk writes' 512 MiB,
// and its memory stays within bounds however long the file.
constexpr std::int64_t kImportCacheMostKiB = 192 * 1024;

constexpr const char* kCategoryStored = "SELECT 1 FROM category WHERE id = ?1";
constexpr const char* kPayeeStored = "SELECT 1 FROM payee WHERE id = ?1";

bool stored(Connection& db, const char* sql, const std::set<std::string>& ids) {
  Statement row = db.prepare(sql);
  return std::all_of(ids.begin(), ids.end(), [&](const std::string& id) {
    row.reset();
    row.bind(1, id);
    return row.step();
  });
}

// Whether every transaction goes in as a plain insert of its row and its
// entries that nothing refuses: new to the ledger and to the list,
// refunding none, on accounts of their currencies and naming only stored
// categories and payees. Otherwise the import goes one by one, which meets
// the first refusal as it always did.
bool goesInPlainly(Connection& db, const std::vector<LedgerTransaction>& transactions) {
  std::set<Uuid> seen;
  std::set<std::string> categories;
  std::set<std::string> payees;
  std::map<Uuid, CurrencyCode> currencies;
  for (const LedgerTransaction& transaction : transactions) {
    if (transaction.refundsTransactionID || !seen.insert(transaction.id).second) return false;
    try {
      LedgerWrites::checkAccountCurrencies(db, transaction, currencies);
    } catch (const std::exception&) {
      return false;
    }
    if (transaction.payeeID) payees.insert(transaction.payeeID->uuidString());
    for (const Entry& entry : transaction.entries)
      if (entry.categoryID) categories.insert(entry.categoryID->uuidString());
  }
  return stored(db, kCategoryStored, categories) && stored(db, kPayeeStored, payees) &&
         std::none_of(seen.begin(), seen.end(),
                      [&](const Uuid& id) { return detail::rowExists(db, id); });
}

// Whether `count` rowids after `last` stay below the largest.
bool fitsAfter(std::int64_t last, std::size_t count) {
  return last >= 0 && static_cast<std::uint64_t>(last) + count <
                          static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
}

// Transactions that go in plainly (goesInPlainly), written in batches with
// the kept totals', the search rows' and the sync's insert triggers aside,
// each batch's derived rows then written at once, exactly as the triggers
// would have left them (kept_totals_bulk_insert.h,
// bulk_insert_triggers_aside.h). No savepoint guards a batch: one keeps a
// copy of every page its batch changes, which made the kept rows' upserts
// thirty times slower. A failure throws, and the caller's write, rolled
// back, takes every batch and the dropped triggers back with it. The
// triggers stay aside over the parts of an import and come back before the
// write goes on.
class PlainInserts {
 public:
  explicit PlainInserts(Connection& db) : db_(db), totals_(db), others_(db) {}

  // False, with nothing set aside, when the triggers cannot go aside.
  bool setAside() {
    if (!totals_.setAside()) return false;
    others_.setAside();
    eachRow_ = others_.isAside() && others_.insertsFireNothing();
    return true;
  }

  void write(const std::vector<LedgerTransaction>& transactions, ImportRows& rows,
             const std::unordered_map<Uuid, std::vector<std::string>>& tagNames,
             const std::unordered_map<Uuid, std::string>& bankReferences) {
    const std::span<const LedgerTransaction> all(transactions);
    for (std::size_t at = 0; at < all.size(); at += kBatchMost) {
      const auto batch = all.subspan(at, std::min(kBatchMost, all.size() - at));
      writeBatch(batch);
      for (const LedgerTransaction& transaction : batch)
        rows.add(transaction, tagNames, bankReferences);
    }
  }

  void restore() {
    totals_.restore();
    others_.restore();
  }

 private:
  void writeBatch(std::span<const LedgerTransaction> batch) {
    const Timestamp now = timestampNow();
    std::vector<TransactionRecord> records;
    std::vector<EntryRecord> entries;
    records.reserve(batch.size());
    for (const LedgerTransaction& transaction : batch) {
      records.push_back(TransactionRecord::fromTransaction(transaction, now));
      for (EntryRecord& entry : EntryRecord::fromTransaction(transaction, now))
        entries.push_back(std::move(entry));
    }
    const KeptTotalsBulkInsert::Mark totalsMark = totals_.mark();
    const BulkInsertTriggersAside::Mark othersMark =
        others_.isAside() ? others_.mark() : BulkInsertTriggersAside::Mark{};
    if (eachRow_) {
      TransactionRecord::insertEach(db_, records);
      // Each entry at the rowid the next plain insert would give it, in
      // their transactions' order (see EntryRecord::insertEachByTransaction).
      if (fitsAfter(totalsMark.entryRowid, entries.size()))
        EntryRecord::insertEachByTransaction(db_, entries, totalsMark.entryRowid + 1);
      else
        EntryRecord::insertEach(db_, entries);
    } else {
      for (const TransactionRecord& record : records) record.insert(db_);
      EntryRecord::insertAll(db_, entries);
    }
    const bool caughtUp = (!others_.isAside() || others_.catchUp(othersMark, records.size())) &&
                          (eachRow_ ? totals_.catchUp(totalsMark, records, entries)
                                    : totals_.catchUp(totalsMark, records.size(), entries.size()));
    // Only a write beside this one could leave other rows since the marks.
    if (!caughtUp)
      throw std::logic_error("the rows of a statement import are not the rows it wrote");
  }

  Connection& db_;
  KeptTotalsBulkInsert totals_;
  BulkInsertTriggersAside others_;
  bool eachRow_ = false;
};

}  // namespace

struct SqlStatementImportRepository::Writer::Parts {
  Parts(Connection& connection, const Uuid& account, Timestamp now, std::size_t expected)
      : db(connection),
        importID(Uuid::timeOrdered()),
        importText(importID.uuidString()),
        accountText(account.uuidString()),
        at(storedTimestampText(now)),
        bulk(expected >= kAtOnceLeast) {
    db.prepare(kStatementImportInsertImport).bindAll(importText, accountText, at).run();
    rows.emplace(db, importText, accountText, at);
    if (bulk)
      cache.emplace(db, BulkPageCache::kBytesPerTransaction * static_cast<std::int64_t>(expected),
                    kImportCacheMostKiB);
  }

  Connection& db;
  Uuid importID;
  std::string importText;
  std::string accountText;
  std::string at;
  bool bulk;
  std::optional<ImportRows> rows;
  std::optional<BulkPageCache> cache;
  // While set, the derived rows' insert triggers are aside.
  std::optional<PlainInserts> plain;
};

SqlStatementImportRepository::Writer::Writer(Connection& db, const Uuid& accountID, Timestamp now,
                                             std::size_t expected)
    : parts_(std::make_unique<Parts>(db, accountID, now, expected)) {}

SqlStatementImportRepository::Writer::~Writer() = default;

const Uuid& SqlStatementImportRepository::Writer::importID() const { return parts_->importID; }

void SqlStatementImportRepository::Writer::add(
    const std::vector<LedgerTransaction>& transactions,
    const std::unordered_map<Uuid, std::vector<std::string>>& tagNames,
    const std::unordered_map<Uuid, std::string>& bankReferences) {
  for (const LedgerTransaction& transaction : transactions) transaction.validate();
  Parts& p = *parts_;
  if (p.bulk && goesInPlainly(p.db, transactions)) {
    if (!p.plain) {
      p.plain.emplace(p.db);
      if (!p.plain->setAside()) {
        p.plain.reset();
        p.bulk = false;
      }
    }
    if (p.plain) {
      p.plain->write(transactions, *p.rows, tagNames, bankReferences);
      return;
    }
  }
  // One by one, with every trigger in place.
  if (p.plain) {
    p.plain->restore();
    p.plain.reset();
  }
  for (const LedgerTransaction& transaction : transactions) {
    LedgerWrites::upsert(p.db, transaction);
    p.rows->add(transaction, tagNames, bankReferences);
  }
}

Uuid SqlStatementImportRepository::Writer::finish() {
  if (parts_->plain) {
    parts_->plain->restore();
    parts_->plain.reset();
  }
  return parts_->importID;
}

Uuid SqlStatementImportRepository::recordImport(
    Connection& db, const std::vector<LedgerTransaction>& transactions,
    const std::unordered_map<Uuid, std::vector<std::string>>& tagNames,
    const std::unordered_map<Uuid, std::string>& bankReferences, const Uuid& accountID,
    Timestamp now) {
  for (const LedgerTransaction& transaction : transactions) transaction.validate();
  Writer writer(db, accountID, now, transactions.size());
  writer.add(transactions, tagNames, bankReferences);
  return writer.finish();
}

Uuid SqlStatementImportRepository::recordImport(
    const std::vector<LedgerTransaction>& transactions,
    const std::unordered_map<Uuid, std::vector<std::string>>& tagNames,
    const std::unordered_map<Uuid, std::string>& bankReferences, const Uuid& accountID,
    Timestamp now) {
  return database.writer().write([&](Connection& db) {
    return recordImport(db, transactions, tagNames, bankReferences, accountID, now);
  });
}

std::optional<StatementImport> SqlStatementImportRepository::latestImport() {
  return database.writer().read([](Connection& db) -> std::optional<StatementImport> {
    const std::optional<std::string> latest = latestUndoableID(db);
    if (!latest) return std::nullopt;
    return summary(db, *latest);
  });
}

std::int64_t SqlStatementImportRepository::undoImport(const Uuid& importID) {
  return database.writer().write([&](Connection& db) {
    std::string stored;
    {
      Statement row = db.prepare(kUndoneAt);
      row.bind(1, importID.uuidString());
      if (!row.step()) throw StatementImportError(StatementImportError::Unknown{importID});
      if (!row.isNull(1)) throw StatementImportError(StatementImportError::AlreadyUndone{importID});
      stored = row.text(0);
    }

    const std::optional<std::string> latest = latestUndoableID(db);
    if (!latest || Uuid::parse(*latest) != importID)
      throw StatementImportError(StatementImportError::NotTheLatest{importID});

    if (std::optional<StatementImport> counts = summary(db, stored);
        counts && counts->reconciledCount > 0)
      throw StatementImportError(StatementImportError::Reconciled{counts->reconciledCount});

    std::vector<std::string> live;
    {
      Statement rows = db.prepare(kLiveTransactions);
      rows.bind(1, stored);
      while (rows.step()) live.push_back(rows.text(0));
    }
    const std::int64_t deleted = LedgerWrites::deleteLiveRows(db, live);
    db.prepare(kStatementImportMarkUndone).bindAll(storedTimestampNow(), stored).run();
    return deleted;
  });
}

}  // namespace coffer
