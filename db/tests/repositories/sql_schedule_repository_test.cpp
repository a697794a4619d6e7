/*
 * Exercises SqlScheduleRepository, which keeps recurring commitments and posts their occurrences
 * to the ledger. A stored row carries a posted count and a next due date, and the date follows
 * from the start, the recurrence and the count; it is null once the commitment is paused or
 * finished. Many tests act on a copy that has fallen behind its row, to show that saving,
 * recording, advancing and pausing do not lose counts already stored. Space seeds one account and
 * one category, which the commitments' templates refer to.
 */
#include "db/repositories/sql_schedule_repository.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/ledger/ledger_error.h"
#include "core/rules/recurrence.h"
#include "db/access/coffer_db_error.h"
#include "db/records/ledger_records.h"
#include "db/records/rule_records.h"
#include "db/tests/support/cipher_test_support.h"
#include "db/tests/support/failure_test_support.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/record_test_support.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace sql_schedule_repository_test {
namespace {

using testing::TempFolder;
using testing::thrownFailure;

struct Space : testing::TestSpace {
  SqlScheduleRepository repository{database};
  Account account = testing::makeAccount("Checking");
  Category rent = testing::makeCategory("Rent");

  Space() : TestSpace(47) {
    // The account must be in the database before a commitment is used: its currency is checked on
    // save, and recording an occurrence fails for an unknown account.
    database.writer().write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedCategory(db, rent);
    });
  }

  // Monthly and ending after three occurrences, so a start on 1 January gives due dates on 1
  // January, 1 February and 1 March. The template is a categorised transaction of two entries that
  // balance. Nothing is stored until the test saves it.
  ScheduledTransaction commitment(std::string name, CalendarDate start,
                                  std::optional<Uuid> payee = std::nullopt) {
    auto t = testing::makeCategorised(account.id, rent.id, -90000, start);
    t.payeeID = payee;
    return ScheduledTransaction{
        .id = Uuid::random(),
        .name = std::move(name),
        .recurrence = Recurrence(Recurrence::Frequency::monthly, 1, Recurrence::End::after(3)),
        .startDate = start,
        .template_ = t};
  }

  std::optional<ScheduledTransactionRecord> stored(const Uuid& id) {
    // Returns the record and not the schedule, because nextDueDate is set by the repository and
    // has to be checked in the row.
    return database.writer().read(
        [&](Connection& db) { return ScheduledTransactionRecord::fetchOne(db, id.uuidString()); });
  }
  std::int64_t count(const std::string& sql) {
    return database.writer().read([&](Connection& db) {
      Statement row = db.prepare(sql);
      // The statement has to be stepped onto its row before a column can be read; a COUNT query
      // yields exactly one.
      row.step();
      return row.int64(0);
    });
  }
};

std::vector<std::string> names(const std::vector<ScheduledTransaction>& schedules) {
  std::vector<std::string> result;
  for (const auto& s : schedules) result.push_back(s.name);
  return result;
}

// Paper is paused and Loan has posted 3 of 3, so neither has a next due date. Both start in
// January and would lead the list if it went by start date; without a due date they come last, by
// name between themselves.
TEST(SqlScheduleRepository, ListsByNextDueDateThenName) {
  Space space;
  auto later = space.commitment("Gym", {2025, 6, 1});
  auto sameDayB = space.commitment("Water", {2025, 3, 1});
  auto sameDayA = space.commitment("Power", {2025, 3, 1});
  auto paused = space.commitment("Paper", {2025, 1, 1});
  paused.isPaused = true;
  auto finished = space.commitment("Loan", {2025, 1, 1});
  finished.postedCount = 3;
  for (const auto& s : {later, sameDayB, sameDayA, paused, finished}) space.repository.save(s);
  space.database.writer().write([&](Connection& db) {
    // Written as a record, since a schedule passed to save has no deletion mark to set. Its
    // January date would put it first if deleted rows were listed.
    auto deleted = ScheduledTransactionRecord::fromSchedule(space.commitment("Gone", {2025, 1, 1}),
                                                            timestampNow(), timestampNow());
    deleted.deletedAt = timestampNow();
    deleted.insert(db);
  });

  EXPECT_EQ(names(space.repository.schedules()),
            (std::vector<std::string>{"Power", "Water", "Gym", "Loan", "Paper"}));
  EXPECT_EQ(space.repository.schedules().front(), sameDayA);
}

TEST(SqlScheduleRepository, SaveKeepsTheFirstCreatedAtAndChecksTheTemplate) {
  Space space;
  auto s = space.commitment("Rent", {2025, 1, 1});
  space.repository.save(s);
  const auto first = *space.stored(s.id);
  s.name = "Flat";
  space.repository.save(s);
  const auto second = *space.stored(s.id);
  EXPECT_EQ(second.createdAt, first.createdAt);
  // Not a strict comparison, since both saves may fall within the same millisecond.
  EXPECT_GE(second.updatedAt, first.updatedAt);
  EXPECT_EQ(second.name, "Flat");

  auto unbalanced = s;
  // Leaves one of the two entries, so the template no longer sums to zero.
  unbalanced.template_.entries.pop_back();
  EXPECT_TRUE(thrownFailure<LedgerError>([&] { space.repository.save(unbalanced); }));
  auto foreign = s;
  // Changing both entries keeps the template balanced, so the check that fails is the one against
  // the account's currency.
  for (auto& entry : foreign.template_.entries) entry.amount.currency = CurrencyCode("USD");
  EXPECT_EQ(thrownFailure<LedgerError>([&] { space.repository.save(foreign); }),
            LedgerError(LedgerError::AccountCurrencyMismatch{space.account.id, CurrencyCode("EUR"),
                                                             CurrencyCode("USD")}));
  EXPECT_EQ(space.stored(s.id)->name, "Flat");
}

TEST(SqlScheduleRepository, DeleteSaysWhetherARowWent) {
  Space space;
  auto s = space.commitment("Rent", {2025, 1, 1});
  space.repository.save(s);
  EXPECT_TRUE(space.repository.deleteSchedule(s.id));
  EXPECT_FALSE(space.repository.deleteSchedule(s.id));
}

TEST(SqlScheduleRepository, RecordOccurrenceStoresTheTransactionAndAdvancesTheCount) {
  Space space;
  const Payee landlord{.id = Uuid::random(), .name = "Landlord"};
  space.database.writer().write([&](Connection& db) { testing::seedPayee(db, landlord); });
  auto withPayee = space.commitment("Rent", {2025, 1, 1}, landlord.id);
  auto bare = space.commitment("Parking", {2025, 1, 1});
  space.repository.save(withPayee);
  space.repository.save(bare);

  const auto posted = space.repository.recordOccurrence(withPayee, {2025, 1, 1});
  // With a payee the memo stays empty; without one, as for Parking below, the commitment's name
  // becomes the memo so that the transaction can still be recognised.
  EXPECT_EQ(posted.memo, std::nullopt);
  EXPECT_EQ(posted.payeeID, landlord.id);
  EXPECT_EQ(posted.date, (CalendarDate{2025, 1, 1}));
  EXPECT_EQ(posted.status, TransactionStatus::pending);
  // The template is posted again for later occurrences, so its entries cannot lend their ids to
  // the ledger.
  EXPECT_NE(posted.entries[0].id, withPayee.template_.entries[0].id);
  EXPECT_EQ(space.repository.recordOccurrence(bare, {2025, 1, 1}).memo, "Parking");

  const auto row = space.database.writer().read(
      [&](Connection& db) { return *TransactionRecord::fetchOne(db, posted.id.uuidString()); });
  // The transaction points back to the commitment it came from.
  EXPECT_EQ(row.scheduleId, withPayee.id.uuidString());
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM entry WHERE transactionId = '" +
                        posted.id.uuidString() + "'"),
            2);
  const auto stored = *space.stored(withPayee.id);
  EXPECT_EQ(stored.postedCount, 1);
  // One posted occurrence moves the due date one month on from the start, from 1 January to 1
  // February.
  EXPECT_EQ(stored.nextDueDate, "2025-02-01");
}

TEST(SqlScheduleRepository, RecordingTwiceFromOneStaleCopyCountsBoth) {
  Space space;
  auto s = space.commitment("Rent", {2025, 1, 1});
  space.repository.save(s);
  space.repository.recordOccurrence(s, {2025, 1, 1});
  // The copy still says 0 posted. Adding one to the copy's count would store 1 again, so the count
  // must come from the row. The same date is passed both times, yet the row moves on to 1 March:
  // the due date follows the count and not the date recorded.
  space.repository.recordOccurrence(s, {2025, 1, 1});
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM ledgerTransaction"), 2);
  EXPECT_EQ(space.stored(s.id)->postedCount, 2);
  EXPECT_EQ(space.stored(s.id)->nextDueDate, "2025-03-01");
  // The third and last occurrence finishes the commitment.
  space.repository.recordOccurrence(s, {2025, 3, 1});
  EXPECT_EQ(space.stored(s.id)->postedCount, 3);
  EXPECT_EQ(space.stored(s.id)->nextDueDate, std::nullopt);
}

TEST(SqlScheduleRepository, SavingAStaleCopyNeverLowersThePostedCount) {
  Space space;
  auto s = space.commitment("Rent", {2025, 1, 1});
  // Without an end, three postings do not finish the commitment, and its next due date stays there
  // to be checked.
  s.recurrence = Recurrence(Recurrence::Frequency::monthly, 1, Recurrence::End::never());
  space.repository.save(s);
  const ScheduledTransaction stale = s;
  for (int month = 1; month <= 3; ++month) {
    space.repository.recordOccurrence(s, {2025, month, 1});
    // Reads the commitment back each time, so this loop works from fresh copies and `stale` alone
    // is left with a count of 0.
    s = space.repository.schedules().front();
  }
  ASSERT_EQ(space.stored(s.id)->postedCount, 3);

  ScheduledTransaction renamed = stale;
  renamed.name = "Flat";
  // The copy brings 0 and the row holds 3. The higher count wins while the new name is taken, and
  // the due date is worked out from the count kept: three months after 1 January is 1 April.
  space.repository.save(renamed);
  const auto stored = *space.stored(s.id);
  EXPECT_EQ(stored.name, "Flat");
  EXPECT_EQ(stored.postedCount, 3);
  EXPECT_EQ(stored.nextDueDate, "2025-04-01");

  // A higher count given by the caller is taken.
  renamed.postedCount = 5;
  space.repository.save(renamed);
  EXPECT_EQ(space.stored(s.id)->postedCount, 5);
  EXPECT_EQ(space.stored(s.id)->nextDueDate, "2025-06-01");
}

// The second argument is the count the caller believes is stored, and the step is taken if the row
// agrees. After the first call the row holds 1, so repeating the call with 0 changes nothing and
// returns false. Unlike recordOccurrence, this posts no transaction. An unknown id also gives
// false.
TEST(SqlScheduleRepository, AdvanceCountsOneOccurrenceOnlyFromTheExpectedCount) {
  Space space;
  auto s = space.commitment("Rent", {2025, 1, 1});
  space.repository.save(s);
  EXPECT_TRUE(space.repository.advance(s.id, 0));
  // The same press again, from the same copy: nothing more.
  EXPECT_FALSE(space.repository.advance(s.id, 0));
  EXPECT_EQ(space.stored(s.id)->postedCount, 1);
  EXPECT_EQ(space.stored(s.id)->nextDueDate, "2025-02-01");
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM ledgerTransaction"), 0);
  EXPECT_FALSE(space.repository.advance(Uuid::random(), 0));
}

TEST(SqlScheduleRepository, SetPausedChangesThePauseAlone) {
  Space space;
  auto s = space.commitment("Rent", {2025, 1, 1});
  space.repository.save(s);
  const ScheduledTransaction stale = s;
  space.repository.recordOccurrence(s, {2025, 1, 1});
  // A pause from the copy drawn before the recording keeps the count.
  ASSERT_TRUE(space.repository.setPaused(stale.id, true));
  auto stored = *space.stored(s.id);
  EXPECT_TRUE(stored.isPaused);
  EXPECT_EQ(stored.postedCount, 1);
  // A paused commitment has no next due date; lifting the pause works it out again from the stored
  // count, here 1, which gives 1 February.
  EXPECT_EQ(stored.nextDueDate, std::nullopt);
  ASSERT_TRUE(space.repository.setPaused(stale.id, false));
  stored = *space.stored(s.id);
  EXPECT_FALSE(stored.isPaused);
  EXPECT_EQ(stored.postedCount, 1);
  EXPECT_EQ(stored.nextDueDate, "2025-02-01");
  EXPECT_FALSE(space.repository.setPaused(Uuid::random(), true));
}

TEST(SqlScheduleRepository, RecordOccurrenceOnAMissingAccountWritesNothing) {
  Space space;
  auto s = space.commitment("Rent", {2025, 1, 1});
  space.repository.save(s);
  const Uuid gone = Uuid::random();
  // Changes the copy after the save, so the stored commitment is sound and the fault lies in the
  // template handed to recordOccurrence.
  for (auto& entry : s.template_.entries) entry.accountID = gone;
  EXPECT_EQ(thrownFailure<CofferDBError>([&] {
              space.repository.recordOccurrence(s, {2025, 1, 1});
            }),
            CofferDBError(CofferDBError::UnknownAccount{gone}));
  // The transaction, its entries and the raised count belong together: after the failure the
  // ledger is empty and the count is still 0.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM ledgerTransaction"), 0);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM entry"), 0);
  EXPECT_EQ(space.stored(s.id)->postedCount, 0);
}

}  // namespace
}  // namespace sql_schedule_repository_test
}  // namespace coffer
