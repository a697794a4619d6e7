/*
 * Takes the reconciliation repository through recording, undoing, listing and refusing, against a
 * test database. Each test builds a Space with two stored accounts and a category, records
 * reconciliations over transaction ids, and checks the outcome through the repository or straight
 * from the tables. Recording turns live transactions of the account into reconciled ones and
 * remembers the status each had, which undo then gives back. Undo works backwards from the last
 * one recorded, so the order of the record calls matters there, not their statement dates.
 */
#include "db/repositories/sql_reconciliation_repository.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/ledger/ledger_error.h"
#include "db/access/coffer_db_error.h"
#include "db/records/ledger_records.h"
#include "db/tests/support/failure_test_support.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace sql_reconciliation_repository_test {
namespace {

using testing::thrownFailure;

const CurrencyCode kEUR("EUR");

// The cast to unsigned char is needed because std::tolower is undefined for negative values other
// than EOF, and a plain char may be negative.
std::string lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The accounts and the category get their ids as members and are stored by the constructor, so
// they exist before a test seeds a transaction that refers to them.
struct Space : testing::TestSpace {
  SqlReconciliationRepository repository{database};
  Account account = testing::makeAccount("Checking");
  Account savings = testing::makeAccount("Savings");
  Category fees = testing::makeCategory("Fees");

  Space() : TestSpace(67) {
    write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedAccount(db, savings);
      testing::seedCategory(db, fees);
    });
  }

  // Stores a categorised transaction of -500 on the given account. `on` is a pointer because a
  // default argument can't name a non-static member; null stands for the main account. The
  // returned object keeps the status it was built with, so later changes have to be read with
  // status().
  LedgerTransaction seeded(TransactionStatus status = TransactionStatus::pending,
                           const Account* on = nullptr, bool trashed = false) {
    LedgerTransaction t = testing::makeCategorised((on ? *on : account).id, fees.id, -500,
                                                   CalendarDate{2025, 1, 10}, "EUR", status);
    write([&](Connection& db) { testing::seedTransaction(db, t, {.trashed = trashed}); });
    return t;
  }

  std::string status(const LedgerTransaction& t) {
    return text("SELECT status FROM ledgerTransaction WHERE id = '" + t.id.uuidString() + "'");
  }

  // The reconciled adjustment of `minor` on the account against Fees.
  LedgerTransaction adjustment(std::int64_t minor, const Account* on = nullptr) {
    // This only builds the transaction; it reaches the database when it is handed to record.
    return testing::makeCategorised((on ? *on : account).id, fees.id, minor,
                                    CalendarDate{2025, 1, 31}, "EUR",
                                    TransactionStatus::reconciled);
  }

  // Records on the main account with a fixed balance of 10000. That succeeds even with no
  // transactions at all, so the repository does not compare the balance with what is being locked.
  Reconciliation record(const std::vector<Uuid>& ids,
                        const std::optional<LedgerTransaction>& adjustment = std::nullopt,
                        CalendarDate date = {2025, 1, 31}) {
    return repository.record(account.id, date, Money(10000, kEUR), ids, adjustment);
  }

  std::string snapshot() {
    // Joins rows of four tables into one string, so a single comparison shows an added or removed
    // row or a touched transaction. The inner ORDER BY gives the rows a fixed order to be joined
    // in. For entries and reconciliations only the ids take part.
    return text(
        "SELECT group_concat(x, '|') FROM (SELECT id || status || updatedAt AS x FROM "
        "ledgerTransaction UNION ALL SELECT id FROM entry UNION ALL SELECT id FROM "
        "reconciliation UNION ALL SELECT transactionId FROM reconciliationItem ORDER BY 1)");
  }
};

TEST(SqlReconciliationRepositoryTest, AnEmptyReconciliationLocksNothingAndUndoDeletesIt) {
  Space space;
  Reconciliation stored = space.record({});
  EXPECT_EQ(stored.accountID, space.account.id);
  EXPECT_EQ(stored.adjustmentID, std::nullopt);
  EXPECT_EQ(space.repository.reconciliations(space.account.id),
            std::vector<Reconciliation>{stored});
  EXPECT_EQ(space.repository.summaries(space.account.id),
            (std::vector<ReconciliationSummary>{{.reconciliation = stored,
                                                 .transactions = 0,
                                                 .adjustment = std::nullopt,
                                                 .isRecorded = true,
                                                 .isUndoable = true}}));
  space.repository.undo(stored.id);
  EXPECT_TRUE(space.repository.reconciliations(space.account.id).empty());
  EXPECT_EQ(thrownFailure<ReconciliationError>([&] { space.repository.undo(stored.id); }),
            ReconciliationError(ReconciliationError::UnknownReconciliation{stored.id}));
  // With no reconciliation left there is no id to name, so undoLatest reports NotLatest where undo
  // reports an unknown reconciliation.
  EXPECT_EQ(
      thrownFailure<ReconciliationError>([&] { space.repository.undoLatest(space.account.id); }),
      ReconciliationError(ReconciliationError::NotLatest{}));
}

TEST(SqlReconciliationRepositoryTest, OnlyLiveTransactionsOnTheAccountAreLockedEachOnce) {
  Space space;
  LedgerTransaction pending = space.seeded();
  LedgerTransaction cleared = space.seeded(TransactionStatus::cleared);
  LedgerTransaction elsewhere = space.seeded(TransactionStatus::pending, &space.savings);
  LedgerTransaction trashed = space.seeded(TransactionStatus::pending, nullptr, true);
  // Stored by another writer under all-lower-case ids, then in upper case.
  LedgerTransaction lowerCase =
      testing::makeCategorised(space.account.id, space.fees.id, -700, CalendarDate{2025, 1, 11});
  space.write([&](Connection& db) {
    const Timestamp now = timestampNow();
    TransactionRecord row = TransactionRecord::fromTransaction(lowerCase, now);
    row.id = lowered(row.id);
    row.insert(db);
    for (EntryRecord entry : EntryRecord::fromTransaction(lowerCase, now)) {
      // The entry must name its transaction in the same lower-case spelling as the row above, or
      // its reference would not match.
      entry.transactionId = row.id;
      entry.insert(db);
    }
  });
  // After this the stored ids have the spelling of uuidString again, so the row can be found
  // through lowerCase.id.
  space.canonicalIdsAgain();

  // Seven ids go in and three transactions are locked: pending, cleared and lowerCase. The
  // repeated pending id counts once, while the random id, the other account's transaction and the
  // trashed one are passed over without an error.
  Reconciliation stored = space.record(
      {pending.id, Uuid::random(), cleared.id, pending.id, elsewhere.id, trashed.id, lowerCase.id});
  EXPECT_EQ(space.status(pending), "reconciled");
  EXPECT_EQ(space.status(cleared), "reconciled");
  EXPECT_EQ(space.status(elsewhere), "pending");
  EXPECT_EQ(space.status(trashed), "pending");
  EXPECT_EQ(space.status(lowerCase), "reconciled");
  EXPECT_EQ(space.repository.summaries(space.account.id).front().transactions, 3);

  space.repository.undoLatest(space.account.id);
  // Each transaction gets back its own earlier status, not a common default.
  EXPECT_EQ(space.status(pending), "pending");
  EXPECT_EQ(space.status(cleared), "cleared");
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM reconciliationItem"), 0);
}

TEST(SqlReconciliationRepositoryTest, UndoGivesBackOnlyStatusesThatStayedReconciled) {
  Space space;
  LedgerTransaction earlier = space.seeded();
  LedgerTransaction later = space.seeded();
  Reconciliation january = space.record({earlier.id});
  // The first transaction is already reconciled at this point, so reconciled is the earlier status
  // that February remembers for it.
  Reconciliation february = space.record({earlier.id, later.id}, std::nullopt, {2025, 2, 28});
  space.repository.markCleared(later.id);
  EXPECT_EQ(space.status(later), "cleared");

  space.repository.undo(february.id);
  EXPECT_EQ(space.status(earlier), "reconciled");  // its earlier status was reconciled
  EXPECT_EQ(space.status(later), "cleared");       // changed since, so kept
  // January can be undone only now that February is gone, and it gives back the pending status
  // from before both.
  space.repository.undo(january.id);
  EXPECT_EQ(space.status(earlier), "pending");
  // An unknown id is ignored; the test would fail if this call threw.
  space.repository.markCleared(Uuid::random());
}

TEST(SqlReconciliationRepositoryTest, OnlyTheLastRecordedReconciliationCanBeUndone) {
  Space space;
  // February is recorded before January, so the order of recording and the order of dates
  // disagree.
  Reconciliation february = space.record({}, std::nullopt, {2025, 2, 28});
  Reconciliation january = space.record({}, std::nullopt, {2025, 1, 31});

  std::vector<ReconciliationSummary> history = space.repository.summaries(space.account.id);
  ASSERT_EQ(history.size(), 2u);
  // February is listed first although January was recorded last, so the front of the history is
  // not necessarily the one that can be undone.
  EXPECT_EQ(history[0].reconciliation, february);
  EXPECT_FALSE(history[0].isUndoable);
  EXPECT_TRUE(history[1].isUndoable);
  EXPECT_EQ(thrownFailure<ReconciliationError>([&] { space.repository.undo(february.id); }),
            ReconciliationError(ReconciliationError::NotLatest{}));

  // One stored before items were remembered cannot be undone, even as the latest.
  space.repository.undo(january.id);
  // With January gone, February is the latest, so the refusals below can only come from
  // recordsItems being 0.
  space.write([](Connection& db) { db.exec("UPDATE reconciliation SET recordsItems = 0"); });
  history = space.repository.summaries(space.account.id);
  EXPECT_FALSE(history[0].isRecorded);
  EXPECT_FALSE(history[0].isUndoable);
  EXPECT_EQ(thrownFailure<ReconciliationError>([&] { space.repository.undo(february.id); }),
            ReconciliationError(ReconciliationError::NotRecorded{}));
  EXPECT_EQ(
      thrownFailure<ReconciliationError>([&] { space.repository.undoLatest(space.account.id); }),
      ReconciliationError(ReconciliationError::NotRecorded{}));
}

TEST(SqlReconciliationRepositoryTest, TheAdjustmentIsSavedShownAndRemovedWithItsReconciliation) {
  Space space;
  LedgerTransaction fix = space.adjustment(-1250);
  Reconciliation stored = space.record({}, fix);
  EXPECT_EQ(stored.adjustmentID, fix.id);
  EXPECT_EQ(space.status(fix), "reconciled");
  // The adjustment is not an item. It is tied to the reconciliation by adjustmentID, and so undo
  // deletes it, entries included, instead of giving back an earlier status.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM reconciliationItem"), 0);
  EXPECT_EQ(space.repository.summaries(space.account.id).front().adjustment, Money(-1250, kEUR));

  space.repository.undo(stored.id);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM ledgerTransaction"), 0);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM entry"), 0);
}

TEST(SqlReconciliationRepositoryTest, ARefusedRecordStoresNothing) {
  Space space;
  LedgerTransaction pending = space.seeded();
  const std::string before = space.snapshot();

  Uuid unknown = Uuid::random();
  EXPECT_EQ(thrownFailure<CofferDBError>([&] {
              // Here the reconciled account itself is unknown, while the adjustment lies on a
              // stored one.
              space.repository.record(unknown, {2025, 1, 31}, Money(0, kEUR), {pending.id},
                                      space.adjustment(-100));
            }),
            CofferDBError(CofferDBError::UnknownAccount{unknown}));

  // The adjustment's accounts are checked before it is saved.
  LedgerTransaction inPounds = space.adjustment(-100);
  // Every entry is changed, so the adjustment still balances in itself and only its currency is
  // wrong.
  for (Entry& entry : inPounds.entries)
    entry.amount = Money(entry.amount.minorUnits, CurrencyCode("GBP"));
  EXPECT_TRUE(thrownFailure<LedgerError>([&] { space.record({pending.id}, inPounds); }));
  LedgerTransaction nowhere = space.adjustment(-100);
  // This time the reconciled account is stored and the unknown one sits inside the adjustment.
  nowhere.entries.front().accountID = unknown;
  nowhere.entries.back().accountID = unknown;
  EXPECT_EQ(thrownFailure<CofferDBError>([&] { space.record({pending.id}, nowhere); }),
            CofferDBError(CofferDBError::UnknownAccount{unknown}));

  LedgerTransaction unbalanced = space.adjustment(-100);
  // Without its last entry the adjustment no longer balances, which is refused as a LedgerError.
  unbalanced.entries.pop_back();
  EXPECT_TRUE(thrownFailure<LedgerError>([&] { space.record({pending.id}, unbalanced); }));
  // The pending transaction was named in all four attempts. An equal snapshot, status and update
  // time included, shows that none of them left it locked or stored a part of the adjustment.
  EXPECT_EQ(space.snapshot(), before);
}

}  // namespace
}  // namespace sql_reconciliation_repository_test
}  // namespace coffer

namespace coffer {
namespace sql_reconciliation_repository_test {
namespace {

TEST(SqlReconciliationLatest, GivesEachReconciledAccountItsLatestStatementDateInOneRead) {
  Space space;
  EXPECT_TRUE(space.repository.latestStatementDates().empty());
  space.record({}, std::nullopt, {2025, 1, 31});
  space.record({}, std::nullopt, {2025, 3, 2});
  // An earlier statement recorded later does not win.
  space.record({}, std::nullopt, {2025, 2, 28});
  // Of 31 January, 2 March and 28 February the greatest date is taken, although February was
  // recorded last. Undo goes by the order of recording instead, so the two can point to different
  // reconciliations.
  const auto latest = space.repository.latestStatementDates();
  ASSERT_EQ(latest.size(), 1u);
  EXPECT_EQ(latest.at(space.account.id), (CalendarDate{2025, 3, 2}));
  // An account that was never reconciled has no key, so a caller must check before using at().
  EXPECT_FALSE(latest.contains(space.savings.id));
}

}  // namespace
}  // namespace sql_reconciliation_repository_test
}  // namespace coffer
