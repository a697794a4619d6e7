// SqlTransactionRepository: permanent deletion. What refers to
// a deleted row (entries, tags, attachments, receipts and their lines, its
// search row) goes with it through the schema's foreign keys and triggers.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "db/access/coffer_db_error.h"
#include "db/repositories/sql_investment_repository.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/repositories/sql_transaction_repository_internal.h"
#include "db/repositories/transaction_filter_sql.h"

namespace coffer {

namespace {

constexpr const char* kDeleteRow = "DELETE FROM ledgerTransaction WHERE id = ?";
constexpr const char* kDeleteLive = "DELETE FROM ledgerTransaction WHERE deletedAt IS NULL AND ";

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

std::int64_t SqlTransactionRepository::deleteLiveRows(Connection& db,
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
