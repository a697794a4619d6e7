#include "db/repositories/sql_statement_import_repository.h"

#include <string>

#include "db/access/coffer_db_error.h"
#include "db/access/connection.h"
#include "db/access/stored_time.h"
#include "db/ledger/ledger_writes.h"
#include "db/records/row_reader.h"
#include "db/repositories/sql_tag_repository.h"
#include "db/repositories/sql_transaction_repository.h"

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
constexpr const char* kLiveTransactions =
    "SELECT t.id FROM statementImportItem i JOIN ledgerTransaction t ON t.id = i.transactionId\n"
    "WHERE i.importId = ? AND t.deletedAt IS NULL";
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

Uuid SqlStatementImportRepository::recordImport(
    Connection& db, const std::vector<LedgerTransaction>& transactions,
    const std::unordered_map<Uuid, std::vector<std::string>>& tagNames,
    const std::unordered_map<Uuid, std::string>& bankReferences, const Uuid& accountID,
    Timestamp now) {
  for (const LedgerTransaction& transaction : transactions) transaction.validate();
  const Uuid importID = Uuid::timeOrdered();
  const std::string importText = importID.uuidString();
  const std::string accountText = accountID.uuidString();
  const std::string at = storedTimestampText(now);

  db.prepare(kStatementImportInsertImport).bindAll(importText, accountText, at).run();
  Statement item = db.prepare(kInsertItem);
  Statement reference = db.prepare(kInsertReference);
  for (const LedgerTransaction& transaction : transactions) {
    LedgerWrites::upsert(db, transaction);
    const std::string transactionText = transaction.id.uuidString();
    item.bindAll(importText, transactionText, at).run();
    item.reset();
    if (auto names = tagNames.find(transaction.id);
        names != tagNames.end() && !names->second.empty())
      SqlTagRepository::setTags(db, names->second, transaction.id);
    if (auto found = bankReferences.find(transaction.id); found != bankReferences.end()) {
      reference.bindAll(accountText, found->second, transactionText, at).run();
      reference.reset();
    }
  }
  return importID;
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
