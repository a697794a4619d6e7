// SqlTransactionRepository: permanent deletion. What refers to
// a deleted row (entries, tags, attachments, receipts and their lines, its
// search row) goes with it through the schema's foreign keys and triggers.
#include <cstdint>
#include <string>
#include <vector>

#include "db/access/coffer_db_error.h"
#include "db/repositories/sql_investment_repository.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/repositories/sql_transaction_repository_internal.h"

namespace coffer {

namespace {

constexpr const char* kDeleteRow = "DELETE FROM ledgerTransaction WHERE id = ?";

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

}  // namespace coffer
