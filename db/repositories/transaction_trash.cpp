// SqlTransactionRepository: the trash. Trashing sets deletedAt alone, so a
// trashed row's deletedAt differs from its updatedAt; a merged-away row has
// both equal and is never finished off here. Stamps are compared as stored
// text, so a row restored, purged or trashed again in between is left alone.
#include <string>

#include "core/ledger/trash.h"
#include "db/access/coffer_db_error.h"
#include "db/access/stored_time.h"
#include "db/repositories/sql_investment_repository.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/repositories/sql_transaction_repository_internal.h"

namespace coffer {

namespace {

constexpr const char* kStamps = "SELECT updatedAt, deletedAt FROM ledgerTransaction WHERE id = ?";
constexpr const char* kTrash = "UPDATE ledgerTransaction SET deletedAt = ? WHERE id = ?";
constexpr const char* kRestore =
    "UPDATE ledgerTransaction SET deletedAt = NULL, updatedAt = ?\n"
    "WHERE id = ? AND deletedAt = ?";
constexpr const char* kPurgeTrashed =
    "DELETE FROM ledgerTransaction WHERE id = ? AND deletedAt = ?";
// The comparison is between texts, so it relies on stored timestamps sorting in the order of their
// times. A row trashed exactly at the cutoff stays.
constexpr const char* kFinishAbandoned =
    "DELETE FROM ledgerTransaction\n"
    "WHERE deletedAt IS NOT NULL AND deletedAt <> updatedAt AND deletedAt < ?";

}  // namespace

// An empty result means either that there is no such row or that the column is NULL; the caller
// cannot tell which.
std::string detail::storedStamp(Connection& db, std::string_view idText, StampColumn column) {
  Statement row = db.prepare(kStamps);
  row.bind(1, std::string(idText));
  if (!row.step()) return {};
  const int index = column == StampColumn::updatedAt ? 0 : 1;
  if (row.isNull(index)) return {};
  return row.text(index);
}

TrashedTransaction SqlTransactionRepository::trashTransaction(const Uuid& transactionID) {
  return database.writer().write([&](Connection& db) {
    std::optional<TransactionRecord> row = detail::storedRow(db, transactionID);
    SqlInvestmentRepository::isInvestmentOwned(db, {row ? row->id : transactionID.uuidString()});
    // A row already in the trash is refused like an unknown one, so its stamp is not overwritten
    // and a TrashedTransaction handed out earlier still matches.
    if (!row || row->deletedAt)
      throw CofferDBError(CofferDBError::UnknownTransaction{transactionID});
    db.prepare(kTrash).bindAll(storedTimestampNow(), row->id).run();
    // The stamp is read back from the row, not kept from the value bound above, because
    // restoreTrashed and purgeTrashed later need exactly the stored text.
    return TrashedTransaction{transactionID,
                              detail::storedStamp(db, row->id, detail::StampColumn::deletedAt)};
  });
}

void SqlTransactionRepository::restoreTrashed(const TrashedTransaction& trashed) {
  const std::string id = trashed.id.uuidString();
  database.writer().write([&](Connection& db) {
    db.prepare(kRestore).bindAll(storedTimestampNow(), id, trashed.stamp).run();
    // No changed row means that the id is unknown, no longer in the trash or trashed under another
    // stamp; the error does not say which.
    if (db.changes() != 1) throw TransactionUndoError(TransactionUndoError::NotTrashed{trashed.id});
  });
}

// Unlike restoreTrashed, this does not throw when the stamp no longer matches: it returns false
// and the row stays.
bool SqlTransactionRepository::purgeTrashed(const TrashedTransaction& trashed) {
  const std::string id = trashed.id.uuidString();
  return database.writer().write([&](Connection& db) {
    db.prepare(kPurgeTrashed).bindAll(id, trashed.stamp).run();
    return db.changes() == 1;
  });
}

std::int64_t SqlTransactionRepository::finishAbandonedDeletions(Timestamp cutoff) {
  return database.writer().write([&](Connection& db) {
    db.prepare(kFinishAbandoned).bind(1, storedTimestampText(cutoff)).run();
    return db.changes();
  });
}

}  // namespace coffer
