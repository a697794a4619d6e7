#include "db/kept/bulk_delete_triggers_aside.h"

#include <string_view>
#include <vector>

#include "db/kept/kept_statements.h"

namespace coffer {

namespace {

bool anyOf(Connection& db, const std::string& sql) { return db.prepare(sql).step(); }

}  // namespace

std::size_t BulkDeleteTriggersAside::setAside(const std::string& transactions) {
  const std::size_t before = aside_.size();
  const std::string listed = "(" + transactions + ")";

  for (const std::string& sql : kept_sql::keptMovementsOfGoneTransactionsFirst(transactions))
    db_.exec(sql);
  if (!anyOf(db_, kept_sql::keptMovementsOfGoneTransactionsInDoubt()) &&
      aside_.setAside({"payeeMovement_entryDelete", "payeeMovement_transactionDelete"}))
    for (const std::string& sql : kept_sql::keptMovementsOfGoneTransactions()) db_.exec(sql);
  else
    db_.exec("DELETE FROM temp.keptMovementsGone");

  if (!anyOf(db_,
             "SELECT 1 FROM transactionAttachment WHERE kind = 'document' AND "
             "transactionId IN " +
                 listed + " LIMIT 1") &&
      aside_.setAside({"documentTransaction_entryDelete", "documentTransaction_transactionDelete"}))
    db_.exec("DELETE FROM documentTransaction WHERE transactionId IN " + listed);

  // Transactions that go with all their entries leave no kept row.
  const std::vector<std::string_view>& uncategorized = kept_sql::keptUncategorizedDeleteTriggers();
  if (aside_.setAside(uncategorized))
    db_.exec("DELETE FROM uncategorizedTransaction WHERE transactionId IN " + listed);

  for (const std::string& sql : kept_sql::categoryUsesOfGoneTransactionsFirst(transactions))
    db_.exec(sql);
  if (!anyOf(db_, kept_sql::categoryUsesOfGoneTransactionsInDoubt()) &&
      aside_.setAside(kept_sql::categoryUseDeleteTriggers()))
    for (const std::string& sql : kept_sql::categoryUsesOfGoneTransactions()) db_.exec(sql);
  else
    db_.exec(kept_sql::categoryUsesOfGoneTransactionsCleared());

  // The sync's two record nothing while sync records nothing.
  if (!syncRecords(db_) && firesOnlyWhileSyncRecords(aside_, "sync_entry_delete") &&
      firesOnlyWhileSyncRecords(aside_, "sync_ledgerTransaction_delete"))
    aside_.setAside({"sync_entry_delete", "sync_ledgerTransaction_delete"});

  // Its two deletions find nothing once the keys are gone.
  if (!anyOf(db_,
             "SELECT 1 FROM transactionSearchKey WHERE transactionId IN " + listed + " LIMIT 1"))
    aside_.setAside({"transactionSearch_ad"});

  return aside_.size() - before;
}

}  // namespace coffer
