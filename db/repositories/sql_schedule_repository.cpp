/*
 * Keeps scheduled transactions and posts their occurrences to the ledger. The stored postedCount
 * is the state the methods guard: each write that starts from a stored row keeps or raises it.
 * Recording, advancing and pausing read the row and then replace it on condition that the count is
 * still the one read, while a save compares counts itself. Recording puts the ledger transaction
 * and the new count in the same write, so the two stay in step.
 */
#include "db/repositories/sql_schedule_repository.h"

#include <optional>
#include <string>

#include "core/dates/timestamp.h"
#include "core/support/checked_int.h"
#include "db/access/coffer_db_error.h"
#include "db/ledger/ledger_writes.h"
#include "db/records/ledger_records.h"
#include "db/records/rule_records.h"

namespace coffer {

namespace {

// The first sort term is 0 for a row with a date and 1 for one without, which puts the undated
// rows last.
constexpr const char* kLiveInDueOrder =
    " WHERE deletedAt IS NULL\nORDER BY nextDueDate IS NULL, nextDueDate, name";
constexpr const char* kDeleteSchedule = "DELETE FROM scheduledTransaction WHERE id = ?1";

// The same template is posted repeatedly, so the transaction and each of its entries need ids of
// their own. A commitment named "Rent" with neither memo nor payee gives the memo "Rent"; with a
// payee set, the memo stays empty.
LedgerTransaction occurrenceOf(const ScheduledTransaction& schedule, const CalendarDate& on) {
  const LedgerTransaction& source = schedule.template_;
  LedgerTransaction transaction;
  transaction.id = Uuid::timeOrdered();
  transaction.date = on;
  transaction.payeeID = source.payeeID;
  transaction.memo = source.memo;
  if (!source.memo && !source.payeeID) transaction.memo = schedule.name;
  transaction.status = TransactionStatus::pending;
  for (Entry entry : source.entries) {
    entry.id = Uuid::timeOrdered();
    transaction.entries.push_back(std::move(entry));
  }
  transaction.vatRate = source.vatRate;
  return transaction;
}

// The commitment advanced past `postedCount` occurrences.
ScheduledTransactionRecord advancedRecord(ScheduledTransaction schedule, std::int64_t postedCount,
                                          Timestamp createdAt, Timestamp now) {
  // A count already at the 64-bit maximum is reported as a corrupt row instead of overflowing.
  const auto next = checkedAdd(postedCount, 1);
  if (!next)
    throw CofferDBError(
        CofferDBError::CorruptRow{"scheduledTransaction", schedule.id.uuidString(), "postedCount"});
  schedule.postedCount = *next;
  return ScheduledTransactionRecord::fromSchedule(schedule, createdAt, now);
}

}  // namespace

std::vector<ScheduledTransaction> SqlScheduleRepository::schedules() {
  return database.writer().read([](Connection& db) {
    std::vector<ScheduledTransaction> schedules;
    Statement rows = db.prepare(ScheduledTransactionRecord::selectAllSQL() + kLiveInDueOrder);
    while (rows.step()) schedules.push_back(ScheduledTransactionRecord::fromRow(rows).toModel());
    return schedules;
  });
}

void SqlScheduleRepository::save(const ScheduledTransaction& schedule) {
  schedule.template_.validate();
  database.writer().write([&](Connection& db) {
    LedgerWrites::checkAccountCurrencies(db, schedule.template_);
    const Timestamp now = timestampNow();
    auto record = ScheduledTransactionRecord::fromSchedule(schedule, now, now);
    if (auto stored = ScheduledTransactionRecord::fetchOne(db, record.id)) {
      // A copy read before later occurrences were recorded keeps their count:
      // lowering it would post those occurrences again.
      if (stored->postedCount > schedule.postedCount) {
        // With 5 stored and 3 in the caller's copy, the row is written with 5 and the caller's
        // other fields. The record is built again from the model, not patched, so that columns
        // derived from the count agree with it.
        ScheduledTransaction kept = schedule;
        kept.postedCount = stored->postedCount;
        record = ScheduledTransactionRecord::fromSchedule(kept, now, now);
      }
      record.createdAt = stored->createdAt;
    }
    record.save(db);
  });
}

bool SqlScheduleRepository::deleteSchedule(const Uuid& scheduleID) {
  return database.writer().write([&](Connection& db) {
    db.prepare(kDeleteSchedule).bind(1, scheduleID.uuidString()).run();
    // changes() reports on the latest statement that modified rows, so it has to be read before
    // another one runs on this connection.
    return db.changes() > 0;
  });
}

LedgerTransaction SqlScheduleRepository::recordOccurrence(const ScheduledTransaction& schedule,
                                                          const CalendarDate& on) {
  // Built once, outside the write, so the ids returned to the caller are the ones stored.
  const LedgerTransaction transaction = occurrenceOf(schedule, on);
  transaction.validate();
  const Timestamp now = timestampNow();
  // Built before the write so that a commitment that cannot be encoded
  // fails early; rebuilt inside when the stored count differs.
  ScheduledTransactionRecord record = advancedRecord(schedule, schedule.postedCount, now, now);

  database.writer().write([&](Connection& db) {
    LedgerWrites::checkAccountCurrencies(db, transaction);
    TransactionRecord row = TransactionRecord::fromTransaction(transaction, now);
    // The link to the commitment is set on the row itself, because occurrenceOf puts no schedule
    // id in the transaction.
    row.scheduleId = record.id;
    row.insert(db);
    for (const EntryRecord& entry : EntryRecord::fromTransaction(transaction, now))
      entry.insert(db);

    const auto stored = ScheduledTransactionRecord::fetchOne(db, record.id);
    // A commitment not yet stored is inserted here with the caller's count plus one, so it needs
    // no earlier save.
    if (!stored) {
      record.insert(db);
      return;
    }
    // If the caller's copy says 3 and the row says 5, the new count is 6, not 4. The remaining
    // fields still come from the caller's copy.
    if (stored->postedCount != schedule.postedCount)
      record = advancedRecord(schedule, stored->postedCount, stored->createdAt, now);
    // Needed for the record built before the write, whose createdAt was the present time.
    record.createdAt = stored->createdAt;
    // The count read above is the one replaced.
    if (!record.updateIfPostedCount(db, stored->postedCount))
      throw CofferDBError(
          CofferDBError::CorruptRow{"scheduledTransaction", record.id, "postedCount"});
  });
  return transaction;
}

bool SqlScheduleRepository::advance(const Uuid& scheduleID, std::int64_t expectedPostedCount) {
  return database.writer().write([&](Connection& db) {
    const auto stored = ScheduledTransactionRecord::fetchOne(db, scheduleID.uuidString());
    // The expected count guards against advancing twice for one occurrence: with 4 stored, a
    // caller expecting 4 moves it to 5, and a second call still expecting 4 gets false and changes
    // nothing.
    if (!stored || stored->postedCount != expectedPostedCount) return false;
    ScheduledTransactionRecord record =
        advancedRecord(stored->toModel(), stored->postedCount, stored->createdAt, timestampNow());
    return record.updateIfPostedCount(db, expectedPostedCount);
  });
}

bool SqlScheduleRepository::setPaused(const Uuid& scheduleID, bool paused) {
  return database.writer().write([&](Connection& db) {
    const auto stored = ScheduledTransactionRecord::fetchOne(db, scheduleID.uuidString());
    if (!stored) return false;
    // Starting from the stored row, not from a caller's copy, keeps edits saved since the caller
    // last read it.
    ScheduledTransaction schedule = stored->toModel();
    schedule.isPaused = paused;
    auto record =
        ScheduledTransactionRecord::fromSchedule(schedule, stored->createdAt, timestampNow());
    // The count read above stays: a recording meanwhile is never undone.
    return record.updateIfPostedCount(db, stored->postedCount);
  });
}

}  // namespace coffer
