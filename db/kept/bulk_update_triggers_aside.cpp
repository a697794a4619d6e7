/*
 * Lets a bulk rewrite of live transactions and their entries run without the triggers firing row
 * by row. setAside takes what the listed transactions count in off the kept tables and drops the
 * triggers; the caller then writes; catchUp adds back what the rewritten transactions count in and
 * makes the triggers again. The two share temp.keptUpdated, which carries the ids and old memos
 * across the write, and recordsSync_. Setting aside is all or nothing: one unknown trigger,
 * doubtful group or unusable id makes it return false with the triggers in place and the kept rows
 * as they were.
 */
#include "db/kept/bulk_update_triggers_aside.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "db/kept/kept_statements.h"

namespace coffer {

namespace {

// The table stays filled from setAside to the end of catchUp, so the statements on both sides of
// the write work on the same transactions, whatever the write did to the columns they were picked
// by.
constexpr const char* kUpdatedTable = "temp.keptUpdated";
constexpr const char* kUpdatedListed = "SELECT id FROM temp.keptUpdated";

// The triggers on entry, each caught up here.
constexpr std::string_view kRewrittenEntryTriggers[] = {"payeeOutflow_entry_ai",
                                                        "payeeOutflow_entry_ad",
                                                        "accountSideTotal_entry_ai",
                                                        "accountSideTotal_entry_ad",
                                                        "budgetCategoryTotal_entryInsert",
                                                        "budgetCategoryTotal_entryDelete",
                                                        "accountDayTotal_entryInsert",
                                                        "accountDayTotal_entryDelete",
                                                        "payeeMovement_entryInsert",
                                                        "payeeMovement_entryDelete",
                                                        "uncategorizedTransaction_entryInsert",
                                                        "uncategorizedTransaction_entryDelete",
                                                        "categoryUse_entryInsert",
                                                        "categoryUse_entryDelete",
                                                        "accountUse_entryInsert",
                                                        "accountUse_entryDelete",
                                                        "accountStatusTotal_entryInsert",
                                                        "accountStatusTotal_entryDelete",
                                                        "categoryMovement_entryInsert",
                                                        "categoryMovement_entryDelete",
                                                        "taxMonthTotal_entryInsert",
                                                        "taxMonthTotal_entryDelete",
                                                        "documentTransaction_entryInsert",
                                                        "documentTransaction_entryDelete",
                                                        "transactionFlow_entryInsert",
                                                        "transactionFlow_entryDelete",
                                                        "sync_entry_insert",
                                                        "sync_entry_delete",
                                                        "payeeOutflow_entry_au",
                                                        "accountSideTotal_entry_au",
                                                        "budgetCategoryTotal_entryUpdate",
                                                        "accountDayTotal_entryUpdate",
                                                        "payeeMovement_entryUpdate",
                                                        "uncategorizedTransaction_entryUpdate",
                                                        "categoryUse_entryUpdate",
                                                        "accountUse_entryUpdate",
                                                        "accountStatusTotal_entryUpdate",
                                                        "categoryMovement_entryUpdate",
                                                        "taxMonthTotal_entryUpdate",
                                                        "documentTransaction_entryUpdate",
                                                        "transactionFlow_entryUpdate",
                                                        "sync_entry_update",
                                                        "sync_entry_move"};
// The triggers on updates of ledgerTransaction, each caught up here.
constexpr std::string_view kRewrittenTransactionTriggers[] = {
    "payeeOutflow_transaction_au",
    "budgetCategoryTotal_transactionUpdate",
    "accountDayTotal_transactionUpdate",
    "payeeMovement_transactionUpdate",
    "uncategorizedTransaction_transactionUpdate",
    "categoryUse_transactionUpdate",
    "accountUse_transactionUpdate",
    "payeeUse_transactionUpdate",
    "accountStatusTotal_transactionUpdate",
    "categoryMovement_transactionUpdate",
    "taxMonthTotal_transactionUpdate",
    "documentTransaction_transactionUpdate",
    "transactionSearch_au",
    "sync_ledgerTransaction_update"};
// Each name here has to be in one of the two lists above as well: setAside looks up its stored
// text among the triggers found for those lists, with no check for a miss.
constexpr std::string_view kRewrittenSyncTriggers[] = {"sync_entry_insert", "sync_entry_update",
                                                       "sync_entry_move", "sync_entry_delete",
                                                       "sync_ledgerTransaction_update"};

// Steps once only, so a doubt is settled by the first row.
bool updateGivesRow(Connection& db, const std::string& sql) { return db.prepare(sql).step(); }

bool namedIn(std::string_view name, std::span<const std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::string upperCased(std::string text) {
  // The cast to unsigned char matters: toupper is undefined for a negative char, which a byte of
  // non-ASCII text in a trigger can be.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// Whether every trigger on the two tables that the write can fire is one
// caught up here or one that keeps the product lines; the others (on
// inserts and deletions of transactions) cannot fire.
bool knowsEveryRewriteTrigger(Connection& db) {
  Statement rows = db.prepare(
      "SELECT name, tbl_name, sql FROM sqlite_schema WHERE type = 'trigger' AND tbl_name IN "
      "('entry', 'ledgerTransaction')");
  while (rows.step()) {
    const std::string name = rows.text(0);
    if (rows.text(1) == "entry") {
      // Entries are held to the list strictly, whatever event the trigger fires on, because a
      // rewrite may insert, update and delete them. A trigger added to entry in the schema
      // therefore turns this path off until it is listed and caught up here.
      if (namedIn(name, kRewrittenEntryTriggers)) continue;
      return false;
    }
    // Product line triggers are accepted on this table only, and are not among those dropped, so
    // they go on firing during the write.
    if (namedIn(name, kRewrittenTransactionTriggers) || name.starts_with("productLine")) continue;
    // Only the text before the first " ON " is judged, so an UPDATE in the body does not count:
    // "CREATE TRIGGER x AFTER INSERT ON ..." passes, "CREATE TRIGGER x AFTER UPDATE OF memo ON
    // ..." does not. Doubt ends in refusal: a trigger whose name holds "update" is refused too,
    // and where no " ON " is found, find gives npos and the whole text is searched.
    const std::string head = upperCased(rows.text(2));
    if (head.substr(0, head.find(" ON ")).find("UPDATE") != std::string::npos) return false;
  }
  return true;
}

// The sync's trigger `name` as the schema makes it: while sync records, it
// records the change (never a deletion) of the transaction `key` names.
std::string plainSyncRewriteTrigger(std::string_view name) {
  // The result is compared with the stored text character by character, so a change to the
  // schema's wording, even to its spacing, has to be made here too; until then setAside refuses
  // whenever sync records.
  const std::string guard = "(SELECT enabled AND NOT applying FROM syncControl WHERE id = 1)";
  std::string event;
  std::string condition;
  std::string key;
  if (name == "sync_entry_insert") {
    event = "AFTER INSERT ON \"entry\"";
    key = "NEW.\"transactionId\"";
  } else if (name == "sync_entry_update") {
    event = "AFTER UPDATE ON \"entry\"";
    key = "NEW.\"transactionId\"";
  } else if (name == "sync_entry_move") {
    event = "AFTER UPDATE OF \"transactionId\" ON \"entry\"";
    // The transaction an entry leaves has changed as well, so the old id is recorded. IS NOT
    // compares nulls as plain values, where <> would give null and skip them.
    condition =
        " AND OLD.\"transactionId\" IS NOT NEW.\"transactionId\" AND EXISTS (SELECT 1 FROM "
        "\"ledgerTransaction\" WHERE \"id\" = OLD.\"transactionId\")";
    key = "OLD.\"transactionId\"";
  } else if (name == "sync_entry_delete") {
    event = "AFTER DELETE ON \"entry\"";
    // An entry that goes after its transaction is already gone records nothing, so it cannot
    // overwrite that transaction's deletion with a plain change.
    condition =
        " AND EXISTS (SELECT 1 FROM \"ledgerTransaction\" WHERE \"id\" = OLD.\"transactionId\")";
    key = "OLD.\"transactionId\"";
  } else {
    event = "AFTER UPDATE ON \"ledgerTransaction\"";
    key = "NEW.\"id\"";
  }
  return "CREATE TRIGGER " + std::string(name) + " " + event + "\nWHEN " + guard + condition +
         "\nBEGIN\nINSERT INTO syncOutbox (recordType, recordID, isDeletion, changedAt)\n"
         "VALUES ('ledgerTransaction', " +
         key +
         ", 0, strftime('%Y-%m-%d %H:%M:%f', 'now'))\n"
         "ON CONFLICT (recordType, recordID) DO UPDATE SET isDeletion = excluded.isDeletion, "
         "changedAt = excluded.changedAt;\nEND";
}

}  // namespace

// Empties the working tables that the five "First" groups of statements fill, for when setAside
// gives up after running them. The list in temp.keptUpdated is not touched here; giveUp clears
// that.
void BulkUpdateTriggersAside::forget() {
  db_.exec(kept_sql::keptTotalsOfGoneTransactionsCleared());
  db_.exec("DELETE FROM temp.keptMovementsGone");
  db_.exec(kept_sql::categoryUsesOfGoneTransactionsCleared());
  for (const std::string& sql : kept_sql::pickUsesOfGoneTransactionsCleared()) db_.exec(sql);
  db_.exec(kept_sql::taxMonthTotalsOfGoneTransactionsCleared());
}

// Must run before the write, while the old entries can still be read, and be followed by catchUp
// after it. In between, the write should change only the listed transactions and their entries:
// nothing records or counts a change to others while the triggers are aside. A call while they are
// already aside returns false, which leaves the first call's list intact.
bool BulkUpdateTriggersAside::setAside(const std::vector<std::string>& ids) {
  if (isAside() || !knowsEveryRewriteTrigger(db_)) return false;
  std::vector<std::string_view> names(std::begin(kRewrittenEntryTriggers),
                                      std::end(kRewrittenEntryTriggers));
  names.insert(names.end(), std::begin(kRewrittenTransactionTriggers),
               std::end(kRewrittenTransactionTriggers));
  std::optional<TriggersAside::Found> found = aside_.find(names);
  if (!found) return false;

  // Sync: nothing to catch up while it records nothing; while it records,
  // only what the schema's triggers record.
  const bool records = syncRecords(db_);
  // While sync is off, each trigger must be one that fires only while sync records, so that
  // dropping it loses nothing. While it is on, each text must match the schema's, since catchUp
  // writes just what those record. All five write the same record for a transaction, with
  // isDeletion 0, and the conflict clause keeps one row, so a single record stands for all their
  // firings.
  for (const std::string_view name : kRewrittenSyncTriggers) {
    if (!records ? !firesOnlyWhileSyncRecords(aside_, name)
                 : found->texts[static_cast<std::size_t>(
                       std::find(found->names.begin(), found->names.end(), name) -
                       found->names.begin())] != plainSyncRewriteTrigger(name))
      return false;
  }

  // The table may be left from an earlier call on this connection, hence the clearing next. The
  // memo is kept as it was before the write, for catchUp to tell which search rows are out of
  // date.
  db_.exec(std::string("CREATE TEMP TABLE IF NOT EXISTS keptUpdated (id TEXT PRIMARY KEY, memo)"));
  db_.exec(std::string("DELETE FROM ") + kUpdatedTable);
  {
    Statement listed = db_.prepare(
        "INSERT OR IGNORE INTO temp.keptUpdated (id, memo) SELECT id, memo FROM ledgerTransaction "
        "WHERE id = ?1 AND deletedAt IS NULL");
    for (const std::string& id : ids) {
      // SQLite refuses new bindings on a statement that has been stepped until it is reset.
      listed.reset();
      listed.bind(1, id);
      listed.run();
    }
  }
  const std::string listed = std::string("(") + kUpdatedListed + ")";
  const auto giveUp = [&] {
    db_.exec(std::string("DELETE FROM ") + kUpdatedTable);
    return false;
  };
  // Rows fall short of ids when one is not stored, is marked deleted or is given twice: for ids a,
  // b, b the second b is ignored, and 2 rows against 3 ids gives up. Past this point the list is
  // exactly the caller's.
  if (db_.queryInt64("SELECT count(*) FROM temp.keptUpdated").value_or(0) !=
      static_cast<std::int64_t>(ids.size()))
    return giveUp();
  // The documents' triggers would do something for these.
  if (updateGivesRow(db_, "SELECT 1 FROM temp.keptUpdated AS t WHERE " +
                              kept_sql::documentBearingTransaction("t.id") + " LIMIT 1"))
    return giveUp();

  // What the transactions count in, read before anything changes.
  for (const std::string& sql : kept_sql::keptTotalsOfGoneTransactionsFirst(kUpdatedListed))
    db_.exec(sql);
  for (const std::string& sql : kept_sql::keptMovementsOfGoneTransactionsFirst(kUpdatedListed))
    db_.exec(sql);
  for (const std::string& sql : kept_sql::categoryUsesOfGoneTransactionsFirst(kUpdatedListed))
    db_.exec(sql);
  for (const std::string& sql : kept_sql::pickUsesOfGoneTransactionsFirst(kUpdatedListed))
    db_.exec(sql);
  for (const std::string& sql : kept_sql::taxMonthTotalsOfGoneTransactionsFirst(kUpdatedListed))
    db_.exec(sql);
  // Every doubt is asked about before the first kept row is changed, because a refusal halfway
  // would leave some totals without the listed transactions while their triggers still count them.
  // Unlike the bulk deletion, one doubt here refuses the whole set.
  if (updateGivesRow(db_, kept_sql::keptTotalsOfGoneTransactionsInDoubt()) ||
      updateGivesRow(db_, kept_sql::keptMovementsOfGoneTransactionsInDoubt()) ||
      updateGivesRow(db_, kept_sql::categoryUsesOfGoneTransactionsInDoubt()) ||
      updateGivesRow(db_, kept_sql::pickUsesOfGoneTransactionsInDoubt()) ||
      updateGivesRow(db_, kept_sql::taxMonthTotalsOfGoneTransactionsInDoubt())) {
    forget();
    return giveUp();
  }

  // From here there is no giving up. Old amounts go off now and new ones come on in catchUp: a
  // total of 100 of which the listed entries make 30 drops to 70, and entries rewritten to 45
  // bring it to 115. Skipping this step would leave 145.
  for (const std::string& sql : kept_sql::keptTotalsOfGoneTransactions(kUpdatedListed))
    db_.exec(sql);
  for (const std::string& sql : kept_sql::keptMovementsOfGoneTransactions()) db_.exec(sql);
  db_.exec("DELETE FROM uncategorizedTransaction WHERE transactionId IN " + listed);
  for (const std::string& sql : kept_sql::categoryUsesOfGoneTransactions()) db_.exec(sql);
  for (const std::string& sql : kept_sql::pickUsesOfGoneTransactions()) db_.exec(sql);
  for (const std::string& sql : kept_sql::taxMonthTotalsOfGoneTransactions()) db_.exec(sql);
  // These two work from the transactions' entries as they stand, with no working table filled
  // beforehand, so they too must run before the write.
  db_.exec(kept_sql::accountStatusesOfGoneTransactions(kUpdatedListed));
  db_.exec(kept_sql::categoryMovementsOfGoneTransactions(kUpdatedListed));

  aside_.drop(std::move(*found));
  // Remembered from before the write, so catchUp records changes exactly when the dropped sync
  // triggers were recording.
  recordsSync_ = records;
  return true;
}

// Runs after the write, inside the same transaction, and does nothing when the triggers are in
// place. Search rows are rewritten only where the old memo differs from the new; IS NOT makes a
// change to or from null count, and a null memo is written as an empty string.
void BulkUpdateTriggersAside::catchUp() {
  if (!isAside()) return;
  for (const std::string& sql : kept_sql::keptTotalsOfRewrittenTransactions(kUpdatedListed))
    db_.exec(sql);
  // The search rows of those whose memo changed, as their trigger writes them.
  db_.exec(
      "UPDATE transactionSearch SET memo = (\n"
      "  SELECT COALESCE(t.memo, '') FROM transactionSearchKey AS k\n"
      "  JOIN ledgerTransaction AS t ON t.id = k.transactionId\n"
      "  WHERE k.searchRowid = transactionSearch.rowid)\n"
      "WHERE rowid IN (\n"
      "  SELECT k.searchRowid FROM temp.keptUpdated AS u JOIN ledgerTransaction AS t ON t.id = "
      "u.id\n"
      "  JOIN transactionSearchKey AS k ON k.transactionId = t.id WHERE u.memo IS NOT t.memo)");
  // Rows went into the list in the order of the ids, so ordering by rowid records them in the
  // caller's order. SQLite needs the WHERE true: without it, the ON of ON CONFLICT after a select
  // would be read as a join condition.
  if (recordsSync_)
    db_.exec(
        "INSERT INTO syncOutbox (recordType, recordID, isDeletion, changedAt)\n"
        "SELECT 'ledgerTransaction', id, 0, strftime('%Y-%m-%d %H:%M:%f', 'now')\n"
        "FROM temp.keptUpdated WHERE true ORDER BY rowid\n"
        "ON CONFLICT (recordType, recordID) DO UPDATE SET isDeletion = excluded.isDeletion,\n"
        "  changedAt = excluded.changedAt");
  // Cleared only now, as each statement above reads the list.
  db_.exec(std::string("DELETE FROM ") + kUpdatedTable);
  aside_.restore();
  recordsSync_ = false;
}

}  // namespace coffer
