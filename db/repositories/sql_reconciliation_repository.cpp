/*
 * Stores reconciliations of an account with a statement, lists them, and undoes the latest one.
 * Storing notes the status of each locked transaction in reconciliationItem before setting it to
 * reconciled; undoing reads those notes to put the statuses back, then deletes the reconciliation
 * and its adjustment. Each change runs in one write, so its checks and updates succeed or fail
 * together. What counts as the latest is decided by latestID alone, for the summaries and for both
 * ways to undo.
 */
#include "db/repositories/sql_reconciliation_repository.h"

#include <span>
#include <string_view>

#include "db/access/coffer_db_error.h"
#include "db/access/stored_time.h"
#include "db/ledger/ledger_writes.h"
#include "db/records/account_record.h"
#include "db/records/reconciliation_record.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/repositories/transaction_filter_sql.h"

namespace coffer {

namespace {

// Newest first; of two made within one millisecond, the later stored.
constexpr const char* kReconciliationOrder =
    " ORDER BY r.statementDate DESC, r.createdAt DESC, r.rowid DESC, r.id DESC";
constexpr const char* kOfAccount = " FROM reconciliation r WHERE r.accountId = ?1";
// locked counts the transactions noted for the reconciliation. moved is what the adjustment
// changed on this account: with -500 on the account and 500 on a category, it is -500, as entries
// with a category are left out. It is NULL when there is no adjustment or it has no such entry.
constexpr const char* kSummaryColumns =
    "SELECT r.*, (SELECT COUNT(*) FROM reconciliationItem i WHERE i.reconciliationId = r.id) "
    "AS locked, (SELECT SUM(e.amountMinor) FROM entry e WHERE e.transactionId = r.adjustmentId "
    "AND e.accountId = r.accountId AND e.categoryId IS NULL) AS moved";
// The latest is the row with the newest createdAt, not the newest statementDate. If a March
// statement is stored after the April one, March is the latest here although April comes first in
// the lists.
constexpr const char* kReconciliationLatest =
    "SELECT id FROM reconciliation WHERE accountId = ?1 "
    "ORDER BY createdAt DESC, rowid DESC LIMIT 1";
// Touches just those transactions that are still reconciled, so a status changed since then is
// kept. The same named parameter is used twice and needs one binding.
constexpr const char* kRestoreStatuses =
    "UPDATE ledgerTransaction SET status = (SELECT i.previousStatus FROM reconciliationItem i "
    "WHERE i.reconciliationId = :reconciliation AND i.transactionId = ledgerTransaction.id), "
    "updatedAt = :now WHERE status = 'reconciled' AND id IN (SELECT transactionId FROM "
    "reconciliationItem WHERE reconciliationId = :reconciliation)";
constexpr const char* kDeleteReconciliation = "DELETE FROM reconciliation WHERE id = ?1";
constexpr const char* kDeleteTransaction = "DELETE FROM ledgerTransaction WHERE id = ?1";
// Then the listed ids; the account's id text is ?4.
constexpr const char* kLockItems =
    "INSERT OR IGNORE INTO reconciliationItem "
    "(reconciliationId, transactionId, previousStatus, createdAt, updatedAt) "
    "SELECT ?, t.id, t.status, ?, ? FROM ledgerTransaction t WHERE t.deletedAt IS NULL "
    "AND EXISTS (SELECT 1 FROM entry e WHERE e.transactionId = t.id AND e.accountId = ?) "
    "AND ";
// Goes by the stored items instead of the caller's list, so ids that kLockItems passed over, such
// as those in the trash or without an entry on the account, keep their status.
constexpr const char* kLockTransactions =
    "UPDATE ledgerTransaction SET status = 'reconciled', updatedAt = ?1 WHERE id IN "
    "(SELECT transactionId FROM reconciliationItem WHERE reconciliationId = ?2)";
constexpr const char* kMarkCleared =
    "UPDATE ledgerTransaction SET status = 'cleared', updatedAt = ?1 WHERE id = ?2";

// The SQL passed in must take the account's id text as ?1.
Statement ofAccount(Connection& db, const std::string& sql, const Uuid& accountID) {
  Statement rows = db.prepare(sql);
  const std::string canonical = accountID.uuidString();
  rows.bind(1, canonical);
  return rows;
}

// The checks of an undo passed: the statuses come back, the row and its
// adjustment go.
void undoChecked(Connection& db, const ReconciliationRecord& row) {
  // Without recorded items there are no earlier statuses to return to, so the undo is refused
  // before anything changes.
  if (!row.recordsItems) throw ReconciliationError(ReconciliationError::NotRecorded{});
  // Runs before the reconciliation is deleted, because it looks up the earlier statuses through
  // the items of that reconciliation.
  Statement restore = db.prepare(kRestoreStatuses);
  restore.bind(sqlite3_bind_parameter_index(restore.handle(), ":reconciliation"), row.id);
  restore.bind(sqlite3_bind_parameter_index(restore.handle(), ":now"), storedTimestampNow());
  restore.run();
  db.prepare(kDeleteReconciliation).bind(1, row.id).run();
  // The adjustment is removed for good, not moved to the trash. Its id comes from the record read
  // earlier, so it is still at hand after the row is gone.
  if (row.adjustmentId) db.prepare(kDeleteTransaction).bind(1, *row.adjustmentId).run();
}

void store(AppDatabase& database, Reconciliation reconciliation,
           const std::vector<Uuid>& transactionIDs,
           const std::optional<LedgerTransaction>& adjustment) {
  // An invalid adjustment is refused before the write begins. Its id then replaces whatever
  // adjustmentID the passed reconciliation had; without an adjustment the field is cleared.
  if (adjustment) adjustment->validate();
  reconciliation.adjustmentID =
      adjustment ? std::optional<Uuid>(adjustment->id) : std::optional<Uuid>();

  database.writer().write([&](Connection& db) {
    std::optional<AccountRecord> account =
        AccountRecord::fetchOne(db, reconciliation.accountID.uuidString());
    if (!account) throw CofferDBError(CofferDBError::UnknownAccount{reconciliation.accountID});

    // Stored ahead of the reconciliation, so that the id the new row refers to already exists.
    if (adjustment) LedgerWrites::upsert(db, *adjustment);

    const Timestamp now = timestampNow();
    ReconciliationRecord row = ReconciliationRecord::fromReconciliation(reconciliation, now);
    row.accountId = account->id;
    row.insert(db);
    // With no ids the reconciliation is stored without items and locks nothing. The adjustment
    // gets an item only when its own id is in the list.
    if (transactionIDs.empty()) return;

    const std::string at = storedTimestampText(now);
    std::vector<std::string> texts;
    for (const Uuid& id : transactionIDs) texts.push_back(id.uuidString());
    forEachInListBatch(texts, [&](std::span<const std::string> batch) {
      Statement lock = db.prepare(kLockItems + sqlInList("t.id", batch.size()));
      lock.bindAll(row.id, at, at, account->id);
      // The four values bound above take ?1 to ?4. The index is raised before use, so a batch of
      // three ids fills ?5 to ?7.
      int index = 4;
      for (const std::string& text : batch) lock.bind(++index, text);
      lock.run();
    });
    // Must come after all batches. The items copy each transaction's current status, so updating
    // first would record "reconciled" as the earlier status, and an undo could not bring back,
    // say, "cleared".
    db.prepare(kLockTransactions).bindAll(at, row.id).run();
  });
}

}  // namespace

std::vector<Reconciliation> SqlReconciliationRepository::reconciliations(const Uuid& accountID) {
  return database.writer().read([&](Connection& db) {
    Statement rows =
        ofAccount(db, std::string("SELECT r.*") + kOfAccount + kReconciliationOrder, accountID);
    std::vector<Reconciliation> list;
    while (rows.step()) list.push_back(ReconciliationRecord::fromRow(rows).toModel());
    return list;
  });
}

std::vector<ReconciliationSummary> SqlReconciliationRepository::summaries(const Uuid& accountID) {
  return database.writer().read([&](Connection& db) {
    Statement rows =
        ofAccount(db, std::string(kSummaryColumns) + kOfAccount + kReconciliationOrder, accountID);
    // Looked up by name because r.* comes first in the SELECT, so the positions depend on the
    // number of columns in the table.
    const int locked = rows.columnIndex("locked");
    const int moved = rows.columnIndex("moved");
    std::vector<ReconciliationSummary> list;
    while (rows.step()) {
      const ReconciliationRecord record = ReconciliationRecord::fromRow(rows);
      ReconciliationSummary summary{.reconciliation = record.toModel(),
                                    .transactions = rows.int64(locked),
                                    .isRecorded = record.recordsItems};
      // NULL leaves the adjustment unset, which differs from an adjustment of zero. The sum
      // carries no currency, so that of the statement balance is used.
      if (!rows.isNull(moved))
        summary.adjustment =
            Money(rows.int64(moved), summary.reconciliation.statementBalance.currency);
      list.push_back(std::move(summary));
    }
    // Read in the same read as the list, so both see the same data. At most one summary is
    // undoable, and the conditions match those that undo checks.
    const std::optional<std::string> latest = latestID(db, accountID);
    for (ReconciliationSummary& summary : list)
      summary.isUndoable =
          summary.isRecorded && latest && *latest == summary.reconciliation.id.uuidString();
    return list;
  });
}

void SqlReconciliationRepository::undoLatest(const Uuid& accountID) {
  database.writer().write([&](Connection& db) {
    std::optional<std::string> latest = latestID(db, accountID);
    std::optional<ReconciliationRecord> row;
    if (latest) row = ReconciliationRecord::fetchOne(db, *latest);
    // An account without reconciliations ends here too, as there is no latest id to fetch.
    if (!row) throw ReconciliationError(ReconciliationError::NotLatest{});
    undoChecked(db, *row);
  });
}

void SqlReconciliationRepository::undo(const Uuid& reconciliationID) {
  database.writer().write([&](Connection& db) {
    std::optional<ReconciliationRecord> row =
        ReconciliationRecord::fetchOne(db, reconciliationID.uuidString());
    if (!row)
      throw ReconciliationError(ReconciliationError::UnknownReconciliation{reconciliationID});
    std::optional<std::string> latest;
    if (auto account = Uuid::parse(row->accountId)) latest = latestID(db, *account);
    // If the stored account id does not parse, latest stays empty, which is unequal to any id, and
    // the undo is refused.
    if (latest != row->id) throw ReconciliationError(ReconciliationError::NotLatest{});
    undoChecked(db, *row);
  });
}

void SqlReconciliationRepository::reconcile(const Reconciliation& reconciliation,
                                            const std::vector<Uuid>& transactionIDs,
                                            const std::optional<LedgerTransaction>& adjustment) {
  store(database, reconciliation, transactionIDs, adjustment);
}

Reconciliation SqlReconciliationRepository::record(
    const Uuid& accountID, const CalendarDate& statementDate, const Money& statementBalance,
    const std::vector<Uuid>& transactionIDs, const std::optional<LedgerTransaction>& adjustment) {
  Reconciliation reconciliation{.id = Uuid::timeOrdered(),
                                .accountID = accountID,
                                .statementDate = statementDate,
                                .statementBalance = statementBalance};
  // store works on its own copy, so the id is set here as well for the reconciliation that is
  // returned.
  if (adjustment) reconciliation.adjustmentID = adjustment->id;
  store(database, reconciliation, transactionIDs, adjustment);
  return reconciliation;
}

// An id without a row changes nothing and raises no error.
void SqlReconciliationRepository::markCleared(const Uuid& transactionID) {
  const std::string canonical = transactionID.uuidString();
  database.writer().write([&](Connection& db) {
    db.prepare(kMarkCleared).bindAll(storedTimestampNow(), canonical).run();
  });
}

// Accounts without a reconciliation have no entry in the map, so callers must expect missing keys.
std::unordered_map<Uuid, CalendarDate> SqlReconciliationRepository::latestStatementDates() {
  return database.writer().read([](Connection& db) {
    std::unordered_map<Uuid, CalendarDate> latest;
    Statement rows =
        db.prepare("SELECT accountId, MAX(statementDate) FROM reconciliation GROUP BY accountId");
    while (rows.step()) {
      const std::optional<Uuid> account = Uuid::parse(rows.text(0));
      const std::optional<CalendarDate> date = CalendarDate::fromStoredString(rows.text(1));
      // A row that cannot be read gives its account no date.
      if (account && date) latest[*account] = *date;
    }
    return latest;
  });
}

std::optional<std::string> SqlReconciliationRepository::latestID(Connection& db,
                                                                 const Uuid& accountID) {
  Statement latest = ofAccount(db, kReconciliationLatest, accountID);
  if (!latest.step()) return std::nullopt;
  return latest.text(0);
}

}  // namespace coffer
