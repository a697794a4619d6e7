/*
 * Readies a bulk delete by putting delete triggers aside where a query shows they have nothing
 * left to do, or where one statement over the whole set does their work instead. Each group is
 * judged apart, so one may stay in place while another goes. The checks read the rows still
 * present, so they have to run before the deletion itself.
 */
#include "db/repositories/bulk_delete_triggers_aside.h"

#include <optional>
#include <string_view>

#include "db/schema/schema.h"

namespace coffer {

namespace {

// What makes the sync's triggers record anything.
constexpr const char* kSyncRecords =
    "(SELECT enabled AND NOT applying FROM syncControl WHERE id = 1)";

bool anyOf(Connection& db, const std::string& sql) { return db.prepare(sql).step(); }

}  // namespace

// `transactions` is pasted into the SQL inside IN (...), several times over, so it must be valid
// there and name the same rows at each use. The result counts what this call added, not what was
// aside already.
std::size_t BulkDeleteTriggersAside::setAside(const std::string& transactions) {
  const std::size_t before = aside_.size();
  const std::string listed = "(" + transactions + ")";

  for (const std::string& sql : schema::keptMovementsOfGoneTransactionsFirst(transactions))
    db_.exec(sql);
  // The order of the && matters: with a movement in doubt the triggers are not touched at all, and
  // the set statements run only once setAside has succeeded.
  if (!anyOf(db_, schema::keptMovementsOfGoneTransactionsInDoubt()) &&
      aside_.setAside({"payeeMovement_entryDelete", "payeeMovement_transactionDelete"}))
    for (const std::string& sql : schema::keptMovementsOfGoneTransactions()) db_.exec(sql);
  else
    db_.exec("DELETE FROM temp.keptMovementsGone");

  if (!anyOf(db_,
             "SELECT 1 FROM transactionAttachment WHERE kind = 'document' AND "
             "transactionId IN " +
                 listed + " LIMIT 1") &&
      aside_.setAside({"documentTransaction_entryDelete", "documentTransaction_transactionDelete"}))
    db_.exec("DELETE FROM documentTransaction WHERE transactionId IN " + listed);

  // The sync's two record nothing while their condition is false, when it
  // is that one alone or with more after AND.
  const auto recordsOnlyWithSync = [&](std::string_view name) {
    const std::optional<TriggersAside::Found> stored = aside_.find({name});
    if (!stored) return false;
    const std::string& text = stored->texts.front();
    // The line end or AND after the condition is part of the match: a WHEN going on with OR could
    // hold while the sync is off, and is refused.
    const std::string when = std::string("\nWHEN ") + kSyncRecords;
    return text.find(when + "\n") != std::string::npos ||
           text.find(when + " AND ") != std::string::npos;
  };
  // Enabled 1 with applying 1 yields 0, and a missing syncControl row yields NULL; both give no
  // row here, so both count as not recording.
  if (!anyOf(db_, std::string("SELECT 1 WHERE ") + kSyncRecords) &&
      recordsOnlyWithSync("sync_entry_delete") &&
      recordsOnlyWithSync("sync_ledgerTransaction_delete"))
    aside_.setAside({"sync_entry_delete", "sync_ledgerTransaction_delete"});

  // Its two deletions find nothing once the keys are gone.
  if (!anyOf(db_,
             "SELECT 1 FROM transactionSearchKey WHERE transactionId IN " + listed + " LIMIT 1"))
    aside_.setAside({"transactionSearch_ad"});

  return aside_.size() - before;
}

}  // namespace coffer
