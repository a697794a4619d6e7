// SqlTransactionRepository: the trash and permanent deletion. What refers to
// a deleted row (entries, tags, attachments, receipts and their lines, its
// search row) goes with it through the schema's foreign keys and triggers.
#include <string>

#include "core/ledger/trash.h"
#include "db/access/coffer_db_error.h"
#include "db/access/stored_time.h"
#include "db/repositories/sql_investment_repository.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/repositories/sql_transaction_repository_internal.h"

namespace coffer {

namespace {

constexpr const char* kDeleteRow = "DELETE FROM ledgerTransaction WHERE id = ?";
constexpr const char* kTrash = "UPDATE ledgerTransaction SET deletedAt = ? WHERE id = ?";
constexpr const char* kStampOf = "SELECT deletedAt FROM ledgerTransaction WHERE id = ?";
constexpr const char* kRestore =
    "UPDATE ledgerTransaction SET deletedAt = NULL, updatedAt = ?\n"
    "WHERE id IN (?, ?) AND deletedAt = ?";
constexpr const char* kDeleteTrashed =
    "DELETE FROM ledgerTransaction WHERE id IN (?, ?) AND deletedAt = ?";
constexpr const char* kPurge =
    "DELETE FROM ledgerTransaction\n"
    "WHERE deletedAt IS NOT NULL AND deletedAt <> updatedAt AND deletedAt < ?";

}  // namespace

bool SqlTransactionRepository::deletePermanently(const Uuid& transactionID) {
  return database.writer().write([&](Connection& db) {
    std::optional<TransactionRecord> row = detail::storedRow(db, transactionID);
    const std::string id = row ? row->id : transactionID.uuidString();
    SqlInvestmentRepository::isInvestmentOwned(db, {id});
    if (!row) return false;
    db.prepare(kDeleteRow).bind(1, id).run();
    return db.changes() > 0;
  });
}

TrashedTransaction SqlTransactionRepository::trash(const Uuid& transactionID) {
  return database.writer().write([&](Connection& db) {
    std::optional<TransactionRecord> row = detail::storedRow(db, transactionID);
    SqlInvestmentRepository::isInvestmentOwned(db, {row ? row->id : transactionID.uuidString()});
    if (!row || row->deletedAt)
      throw CofferDBError(CofferDBError::UnknownTransaction{transactionID});
    db.prepare(kTrash).bindAll(storedTimestampNow(), row->id).run();
    Statement stamp = db.prepare(kStampOf);
    stamp.bind(1, row->id);
    stamp.step();
    return TrashedTransaction{transactionID, stamp.text(0)};
  });
}

void SqlTransactionRepository::restore(const TrashedTransaction& trashed) {
  const std::string id = trashed.id.uuidString();
  database.writer().write([&](Connection& db) {
    db.prepare(kRestore)
        .bindAll(storedTimestampNow(), id, detail::idLowerText(id), trashed.stamp)
        .run();
    if (db.changes() == 0) throw TransactionUndoError(TransactionUndoError::NotTrashed{trashed.id});
  });
}

bool SqlTransactionRepository::deleteTrashed(const TrashedTransaction& trashed) {
  const std::string id = trashed.id.uuidString();
  return database.writer().write([&](Connection& db) {
    db.prepare(kDeleteTrashed).bindAll(id, detail::idLowerText(id), trashed.stamp).run();
    return db.changes() == 1;
  });
}

std::int64_t SqlTransactionRepository::purgeTrash(Timestamp before) {
  return database.writer().write([&](Connection& db) {
    db.prepare(kPurge).bind(1, storedTimestampText(before)).run();
    return db.changes();
  });
}

}  // namespace coffer
