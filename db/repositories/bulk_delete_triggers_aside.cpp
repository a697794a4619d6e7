#include "db/repositories/bulk_delete_triggers_aside.h"

#include "db/schema/schema.h"

namespace coffer {

namespace {

constexpr const char* kStoredTrigger =
    "SELECT sql FROM sqlite_schema WHERE type = 'trigger' AND name = ?1 AND tbl_name IN "
    "('entry', 'ledgerTransaction')";
// What makes the sync's triggers record anything.
constexpr const char* kSyncRecords =
    "(SELECT enabled AND NOT applying FROM syncControl WHERE id = 1)";

bool anyOf(Connection& db, const std::string& sql) { return db.prepare(sql).step(); }

}  // namespace

BulkDeleteTriggersAside::~BulkDeleteTriggersAside() {
  try {
    restore();
  } catch (...) {
    // Only after a failure, whose rollback brings the triggers back.
  }
}

bool BulkDeleteTriggersAside::drop(const std::vector<const char*>& names) {
  std::vector<std::string> texts;
  for (const char* name : names) {
    Statement stored = db_.prepare(kStoredTrigger);
    stored.bind(1, name);
    if (!stored.step() || stored.isNull(0)) return false;
    texts.push_back(stored.text(0));
  }
  for (const char* name : names) db_.exec(std::string("DROP TRIGGER \"") + name + "\"");
  for (std::string& text : texts) stored_.push_back(std::move(text));
  return true;
}

std::size_t BulkDeleteTriggersAside::setAside(const std::string& transactions) {
  const std::size_t before = stored_.size();
  const std::string listed = "(" + transactions + ")";

  for (const std::string& sql : schema::keptMovementsOfGoneTransactionsFirst(transactions))
    db_.exec(sql);
  if (!anyOf(db_, schema::keptMovementsOfGoneTransactionsInDoubt()) &&
      drop({"payeeMovement_entryDelete", "payeeMovement_transactionDelete"}))
    for (const std::string& sql : schema::keptMovementsOfGoneTransactions()) db_.exec(sql);
  else
    db_.exec("DELETE FROM temp.keptMovementsGone");

  if (!anyOf(db_,
             "SELECT 1 FROM transactionAttachment WHERE kind = 'document' AND "
             "transactionId IN " +
                 listed + " LIMIT 1") &&
      drop({"documentTransaction_entryDelete", "documentTransaction_transactionDelete"}))
    db_.exec("DELETE FROM documentTransaction WHERE transactionId IN " + listed);

  // The sync's two record nothing while their condition is false, when it
  // is that one alone or with more after AND.
  const auto recordsOnlyWithSync = [&](const char* name) {
    Statement stored = db_.prepare(kStoredTrigger);
    stored.bind(1, name);
    if (!stored.step() || stored.isNull(0)) return false;
    const std::string text = stored.text(0);
    const std::string when = std::string("\nWHEN ") + kSyncRecords;
    return text.find(when + "\n") != std::string::npos ||
           text.find(when + " AND ") != std::string::npos;
  };
  if (!anyOf(db_, std::string("SELECT 1 WHERE ") + kSyncRecords) &&
      recordsOnlyWithSync("sync_entry_delete") &&
      recordsOnlyWithSync("sync_ledgerTransaction_delete"))
    drop({"sync_entry_delete", "sync_ledgerTransaction_delete"});

  // Its two deletions find nothing once the keys are gone.
  if (!anyOf(db_,
             "SELECT 1 FROM transactionSearchKey WHERE transactionId IN " + listed + " LIMIT 1"))
    drop({"transactionSearch_ad"});

  return stored_.size() - before;
}

void BulkDeleteTriggersAside::restore() {
  for (const std::string& text : stored_) db_.exec(text);
  stored_.clear();
}

}  // namespace coffer
