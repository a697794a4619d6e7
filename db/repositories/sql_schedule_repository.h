// Commitments (scheduled transactions) in a space's database: listing them
// in due order, saving and deleting them, and recording one occurrence as a
// ledger transaction while advancing the commitment's count.
#pragma once

#include <utility>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/ledger/ledger_transaction.h"
#include "core/repositories/rule_repository.h"
#include "core/rules/scheduled_transaction.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"

namespace coffer {

class SqlScheduleRepository final : public ScheduleRepository {
 public:
  explicit SqlScheduleRepository(AppDatabase database) : database(std::move(database)) {}

  // The live commitments: those with a next due date first, earliest first,
  // then finished and paused ones; ties by name byte by byte. One row that
  // does not decode fails the whole list.
  std::vector<ScheduledTransaction> schedules() override;
  // The template is validated first (LedgerError, TaxError); then, in one
  // write, its accounts are checked (CofferDBError UnknownAccount, LedgerError
  // AccountCurrencyMismatch) and the row rewritten whole, keeping its first
  // createdAt and never lowering the stored postedCount.
  void save(const ScheduledTransaction& schedule) override;
  // Removes the row; whether there was one. Transactions posted from it stay.
  bool deleteSchedule(const Uuid& scheduleID) override;
  // Builds a pending transaction from the template for `on` (fresh ids; the
  // commitment's name as memo when the template has neither memo nor payee)
  // and validates it; then in one write checks its accounts, stores it
  // with its entries and rewrites the commitment with postedCount one above
  // the stored count (the caller's count when no row is stored yet), so a
  // stale copy never sets the count back. Returns the transaction stored.
  LedgerTransaction recordOccurrence(const ScheduledTransaction& schedule,
                                     const CalendarDate& on) override;
  // Both rewrite the stored row from itself, one field changed, in one
  // write; the next due date follows.
  bool advance(const Uuid& scheduleID, std::int64_t expectedPostedCount) override;
  bool setPaused(const Uuid& scheduleID, bool paused) override;

 private:
  AppDatabase database;
};

}  // namespace coffer
