/*
 * Passes changes to scheduled transactions and statement imports on to their repositories, and
 * reads the whole ledger into a snapshot. Each method first checks for an environment and without
 * one finishes at once with false, an empty optional or a bare completion. Otherwise it copies the
 * repository and the arguments into a job, which a shared helper runs and turns into a flag or an
 * optional. The jobs hold no reference to the store, so they must capture whatever they need from
 * it up front.
 */
#include "app/model/coffer_store_internal.h"
#include "db/repositories/sql_ledger_snapshot.h"

namespace coffer {

using store_internal::ready;
using store_internal::readyVoid;
using store_internal::reportedDone;
using store_internal::reportedOrNone;

QFuture<bool> StoreCommitments::saveSchedule(ScheduledTransaction schedule) {
  if (!store_.environment_) return ready(false);
  return reportedDone(store_, [schedules = store_.environment_->schedules,
                               schedule = std::move(schedule)] { schedules->save(schedule); });
}

QFuture<void> StoreCommitments::deleteSchedule(Uuid scheduleID) {
  if (!store_.environment_) return readyVoid();
  return reportedDone(store_, [schedules = store_.environment_->schedules,
                               scheduleID] { schedules->deleteSchedule(scheduleID); })
      .then([](bool) {});
}

QFuture<void> StoreCommitments::recordNextOccurrence(ScheduledTransaction schedule) {
  // A finished or paused commitment has nothing to record.
  const std::optional<CalendarDate> due = schedule.nextDueDate();
  // `due` holds its own copy of the date, so moving `schedule` into the job below does not disturb
  // it.
  if (!due || !store_.environment_) return readyVoid();
  return reportedDone(store_,
                      [schedules = store_.environment_->schedules, schedule = std::move(schedule),
                       on = *due] { (void)schedules->recordOccurrence(schedule, on); })
      .then([](bool) {});
}

// The posted count the caller last saw goes along with the id, so the request says which state it
// was made from. The repository's answer is dropped, and the caller learns only that the work has
// ended.
QFuture<void> StoreCommitments::advanceSchedule(Uuid scheduleID, std::int64_t expectedPostedCount) {
  if (!store_.environment_) return readyVoid();
  return reportedDone(
             store_,
             [schedules = store_.environment_->schedules, scheduleID, expectedPostedCount] {
               (void)schedules->advance(scheduleID, expectedPostedCount);
             })
      .then([](bool) {});
}

QFuture<void> StoreCommitments::setSchedulePaused(Uuid scheduleID, bool paused) {
  if (!store_.environment_) return readyVoid();
  return reportedDone(store_, [schedules = store_.environment_->schedules, scheduleID,
                               paused] { (void)schedules->setPaused(scheduleID, paused); })
      .then([](bool) {});
}

// The import time is read inside the job, so it is the moment of recording and not of the call.
// The job is mutable because it calls the repository through its own copy.
QFuture<bool> StoreImports::commitImport(std::vector<LedgerTransaction> transactions,
                                         ImportTagNames tagNames, Uuid accountID) {
  if (!store_.environment_) return ready(false);
  return reportedDone(
      store_, [imports = store_.environment_->imports, transactions = std::move(transactions),
               tagNames = std::move(tagNames), accountID]() mutable {
        // A statement file carries no bank references.
        (void)imports.recordImport(transactions, tagNames, {}, accountID, timestampNow());
      });
}

// The read has two layers: the outer optional is empty when the read failed, the inner one when
// there is no import.
QFuture<std::optional<StatementImport>> StoreImports::lastImport() {
  if (!store_.environment_) return ready(std::optional<StatementImport>());
  return reportedOrNone(
             store_,
             [imports = store_.environment_->imports]() mutable { return imports.latestImport(); })
      .then([](std::optional<std::optional<StatementImport>> read) {
        // Both layers become one empty result, so a caller cannot tell a failed read from a ledger
        // without imports.
        return read.value_or(std::nullopt);
      });
}

// An empty result means that there was no environment or that the undo failed; otherwise it holds
// the repository's count.
QFuture<std::optional<std::int64_t>> StoreImports::undoImport(Uuid importID) {
  if (!store_.environment_) return ready(std::optional<std::int64_t>());
  return reportedOrNone(store_, [imports = store_.environment_->imports, importID]() mutable {
    return imports.undoImport(importID);
  });
}

// The day is taken from the store at the call, so a change of date while the job waits does not
// alter what is read.
QFuture<std::optional<LedgerSnapshot>> CofferStore::ledgerSnapshot(bool includeReceiptItems) {
  if (!environment_) return ready(std::optional<LedgerSnapshot>());
  return reportedOrNone(*this, [database = environment_->database, includeReceiptItems,
                                day = today_] {
    // One call reads all the lists. They are then moved into the snapshot, which spares a second
    // copy of a large ledger.
    SqlLedgerSnapshot::Lists lists = SqlLedgerSnapshot::read(database, includeReceiptItems, day);
    LedgerSnapshot snapshot;
    // Stamped after the read, in the job.
    snapshot.exportedAt = timestampNow();
    snapshot.accounts = std::move(lists.accounts);
    snapshot.categories = std::move(lists.categories);
    snapshot.payees = std::move(lists.payees);
    snapshot.tags = std::move(lists.tags);
    snapshot.transactions = std::move(lists.transactions);
    snapshot.receiptLines = std::move(lists.receiptLines);
    snapshot.products = std::move(lists.products);
    return snapshot;
  });
}

}  // namespace coffer
