#include "db/kept/bulk_delete_triggers_aside.h"

#include <optional>
#include <string_view>
#include <vector>

#include "db/kept/bulk_delete_gone_groups.h"
#include "db/kept/kept_statements.h"

namespace coffer {

namespace {

bool anyOf(Connection& db, const std::string& sql) { return db.prepare(sql).step(); }

// What a stored sync trigger on deletions from `table` says after its
// condition, as the schema makes it: `key` names the transaction.
std::string syncDeleteBody(const std::string& key, bool deletion) {
  return "BEGIN\nINSERT INTO syncOutbox (recordType, recordID, isDeletion, changedAt)\n"
         "VALUES ('ledgerTransaction', OLD.\"" +
         key + "\", " + (deletion ? "1" : "0") +
         ", strftime('%Y-%m-%d %H:%M:%f', 'now'))\n"
         "ON CONFLICT (recordType, recordID) DO UPDATE SET isDeletion = excluded.isDeletion, "
         "changedAt = excluded.changedAt;\nEND";
}

// Whether the sync's two delete triggers are as the schema makes them: the
// entries' records its transaction's change while that is stored, which its
// own deletion then overwrites, so what they leave is each deletion.
bool plainSyncDeletes(const TriggersAside::Found& found) {
  const std::string when = "\nWHEN (SELECT enabled AND NOT applying FROM syncControl WHERE id = 1)";
  for (std::size_t at = 0; at < found.names.size(); ++at) {
    const bool entries = found.names[at] == "sync_entry_delete";
    const std::string plain =
        entries ? "CREATE TRIGGER sync_entry_delete AFTER DELETE ON \"entry\"" + when +
                      " AND EXISTS (SELECT 1 FROM \"ledgerTransaction\" WHERE \"id\" = "
                      "OLD.\"transactionId\")\n" +
                      syncDeleteBody("transactionId", false)
                : "CREATE TRIGGER sync_ledgerTransaction_delete AFTER DELETE ON "
                  "\"ledgerTransaction\"" +
                      when + "\n" + syncDeleteBody("id", true);
    if (found.texts[at] != plain) return false;
  }
  return true;
}

}  // namespace

std::size_t BulkDeleteTriggersAside::setAside(const std::string& transactions) {
  const std::size_t before = aside_.size();
  const std::string listed = "(" + transactions + ")";

  // What the movements, uses and taxable months lose, in one pass where it
  // can be; else by each table's own statements.
  const bool grouped = detail::groupGoneUsesInMemory(db_, transactions);
  if (!grouped)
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
  // So do they of the kept flows.
  if (aside_.setAside({"transactionFlow_entryDelete"}))
    db_.exec("DELETE FROM transactionFlow WHERE transactionId IN " + listed);

  if (!grouped)
    for (const std::string& sql : kept_sql::categoryUsesOfGoneTransactionsFirst(transactions))
      db_.exec(sql);
  if (!anyOf(db_, kept_sql::categoryUsesOfGoneTransactionsInDoubt()) &&
      aside_.setAside(kept_sql::categoryUseDeleteTriggers()))
    for (const std::string& sql : kept_sql::categoryUsesOfGoneTransactions()) db_.exec(sql);
  else
    db_.exec(kept_sql::categoryUsesOfGoneTransactionsCleared());

  // The uses of accounts and payees likewise.
  for (const std::string& sql : kept_sql::pickUsesOfGoneTransactionsFirst(transactions))
    db_.exec(sql);
  std::vector<std::string_view> pickDeletes = kept_sql::accountUseDeleteTriggers();
  for (const std::string_view name : kept_sql::payeeUseDeleteTriggers())
    pickDeletes.push_back(name);
  if (!anyOf(db_, kept_sql::pickUsesOfGoneTransactionsInDoubt()) && aside_.setAside(pickDeletes))
    for (const std::string& sql : kept_sql::pickUsesOfGoneTransactions()) db_.exec(sql);
  else
    for (const std::string& sql : kept_sql::pickUsesOfGoneTransactionsCleared()) db_.exec(sql);

  // The sums the balances take back lose the transactions' entries as their
  // triggers would, one at a time.
  if (std::optional<TriggersAside::Found> found =
          aside_.find(kept_sql::accountStatusDeleteTriggers())) {
    db_.exec(kept_sql::accountStatusesOfGoneTransactions(transactions));
    aside_.drop(std::move(*found));
  }

  // The movements by category likewise.
  if (std::optional<TriggersAside::Found> found =
          aside_.find(kept_sql::categoryMovementDeleteTriggers())) {
    db_.exec(kept_sql::categoryMovementsOfGoneTransactions(transactions));
    aside_.drop(std::move(*found));
  }

  // The taxable months' groups are taken back at once; the transactions'
  // own trigger then finds no entry left.
  if (!grouped)
    for (const std::string& sql : kept_sql::taxMonthTotalsOfGoneTransactionsFirst(transactions))
      db_.exec(sql);
  if (!anyOf(db_, kept_sql::taxMonthTotalsOfGoneTransactionsInDoubt()) &&
      aside_.setAside({"taxMonthTotal_entryDelete", "taxMonthTotal_transactionDelete"}))
    for (const std::string& sql : kept_sql::taxMonthTotalsOfGoneTransactions()) db_.exec(sql);
  else
    db_.exec(kept_sql::taxMonthTotalsOfGoneTransactionsCleared());

  // The sync's two record nothing while sync records nothing. While it
  // records, all they leave is each transaction's deletion, recorded here at
  // once, when they are as the schema makes them.
  const std::vector<std::string_view> sync{"sync_entry_delete", "sync_ledgerTransaction_delete"};
  if (!syncRecords(db_)) {
    if (firesOnlyWhileSyncRecords(aside_, sync[0]) && firesOnlyWhileSyncRecords(aside_, sync[1]))
      aside_.setAside(sync);
  } else if (std::optional<TriggersAside::Found> found = aside_.find(sync);
             found && plainSyncDeletes(*found)) {
    syncDeletions_ = listed;
    aside_.drop(std::move(*found));
  }

  // Its two deletions find nothing once the keys are gone.
  if (!anyOf(db_,
             "SELECT 1 FROM transactionSearchKey WHERE transactionId IN " + listed + " LIMIT 1"))
    aside_.setAside({"transactionSearch_ad"});

  return aside_.size() - before;
}

void BulkDeleteTriggersAside::recordDeletions() {
  if (syncDeletions_.empty()) return;
  db_.exec(
      "INSERT INTO syncOutbox (recordType, recordID, isDeletion, changedAt)\n"
      "SELECT 'ledgerTransaction', id, 1, strftime('%Y-%m-%d %H:%M:%f', 'now') FROM " +
      syncDeletions_ +
      " AS t WHERE true\n"
      "ON CONFLICT (recordType, recordID) DO UPDATE SET isDeletion = excluded.isDeletion,\n"
      "  changedAt = excluded.changedAt");
  syncDeletions_.clear();
}

}  // namespace coffer
