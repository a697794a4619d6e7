/*
 * Runs SqlSuggestionRepository against a database that Space fills with one account, two
 * categories, two payees and two transactions. Corrections go in through its static methods, which
 * take the caller's open connection, and are read back through the repository object, so a test
 * sees what was stored. Declined suggestions go in and out through the object itself. Some tests
 * then damage a row, add a trigger that refuses inserts, or ask the engine for its query plan, to
 * fix how failures and lookups behave.
 */
#include "db/repositories/sql_suggestion_repository.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "db/access/coffer_db_error.h"
#include "db/access/engine_failure.h"
#include "db/records/suggestion_records.h"
#include "db/tests/support/cipher_test_support.h"
#include "db/tests/support/failure_test_support.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/record_test_support.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace sql_suggestion_repository_test {
namespace {

using testing::TempFolder;
using testing::thrownFailure;

// Member order matters here: the base class opens the database before the repository takes it, and
// the account and categories must exist before the two transactions copy their ids.
struct Space : testing::TestSpace {
  SqlSuggestionRepository repository{database};
  Account account = testing::makeAccount("Checking");
  Category food = testing::makeCategory("Food");
  Category fuel = testing::makeCategory("Fuel");
  Payee baker{.id = Uuid::random(), .name = "Baker"};
  Payee garage{.id = Uuid::random(), .name = "Garage"};
  LedgerTransaction bread = testing::makeCategorised(account.id, food.id, -300, {2025, 1, 2});
  LedgerTransaction petrol = testing::makeCategorised(account.id, fuel.id, -900, {2025, 1, 3});

  Space() : TestSpace(53) {
    // Accounts, categories and payees go in before the transactions that refer to them, all in one
    // write.
    database.writer().write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedCategory(db, food);
      testing::seedCategory(db, fuel);
      testing::seedPayee(db, baker);
      testing::seedPayee(db, garage);
      testing::seedTransaction(db, bread);
      testing::seedTransaction(db, petrol);
    });
  }

  // Wraps the static recordCorrection in a write of its own. The ids must belong to seeded rows,
  // because a correction refers to a payee, a category and a transaction.
  void record(const Payee& payee, const Category& category, const LedgerTransaction& t) {
    database.writer().write([&](Connection& db) {
      SqlSuggestionRepository::recordCorrection(db, payee.id, category.id, t.id);
    });
  }

  // Keeps the order in which the repository lists the corrections, so comparing the result checks
  // the order as well as the numbers.
  std::vector<std::int64_t> sequences() {
    std::vector<std::int64_t> found;
    for (const auto& c : repository.categoryCorrections()) found.push_back(c.sequence);
    return found;
  }
};

TEST(SqlSuggestionRepository, NumbersCorrectionsAfterTheLargestStored) {
  struct Case {
    const char* name;
    int forgottenSequence;
    std::vector<std::int64_t> expected;
  };
  // Forgetting number 3 leaves 1 and 2, so the next correction is 2 + 1 = 3. Forgetting number 2
  // leaves 1 and 3, so the next is 3 + 1 = 4. Counting rows instead would give 3 again and
  // collide.
  for (const Case& c :
       {Case{"forget the last", 3, {1, 2, 3}}, Case{"forget the middle", 2, {1, 3, 4}}}) {
    Space space;
    space.record(space.baker, space.fuel, space.bread);
    // The garage payee is given just the correction that is to disappear, so forgetting that payee
    // removes exactly one chosen number.
    space.record(c.forgottenSequence == 2 ? space.garage : space.baker, space.food, space.petrol);
    space.record(c.forgottenSequence == 3 ? space.garage : space.baker, space.food, space.bread);
    EXPECT_EQ(space.sequences(), (std::vector<std::int64_t>{1, 2, 3})) << c.name;

    space.repository.forgetCorrections(space.garage.id);
    space.record(space.baker, space.fuel, space.petrol);
    EXPECT_EQ(space.sequences(), c.expected) << c.name;
    for (const auto& correction : space.repository.corrections()) {
      EXPECT_EQ(correction.payeeID, space.baker.id) << c.name;
    }
  }
}

TEST(SqlSuggestionRepository, AnUnreadableCorrectionFailsTheList) {
  Space space;
  space.record(space.baker, space.fuel, space.bread);
  space.database.writer().barrierWrite([&](Connection& db) {
    db.exec("PRAGMA foreign_keys = OFF");
    db.exec("UPDATE categoryCorrection SET categoryId = 'fuel'");
    db.exec("PRAGMA foreign_keys = ON");
  });
  // One bad row fails the whole list instead of being skipped. The failure names the table, the
  // payee's id as the row's key, and the column that could not be read.
  testing::expectCorruptRow([&] { space.repository.categoryCorrections(); }, "categoryCorrection",
                            space.baker.id.uuidString(), "categoryId");
}

TEST(SqlSuggestionRepository, RemembersEachDeclinedKeyOnce) {
  Space space;
  const SuggestionKey pace(SuggestionKind::limitPace, "budget", "March");
  const SuggestionKey other(SuggestionKind::limitPace, "budget", "April");
  // The same key is declined through both entry points, and the second call must neither fail nor
  // add a row.
  space.repository.declineSuggestion(pace);
  space.repository.decline(pace);
  space.repository.declineSuggestion(other);
  space.database.writer().write([](Connection& db) {
    // A kind this code does not know is left out of the returned set, but its row stays in the
    // table.
    db.exec(
        "INSERT INTO declinedSuggestion VALUES ('X', 'someFutureKind', 's', 'p', "
        "'2025-01-01 00:00:00.000', '2025-01-01 00:00:00.000')");
  });

  EXPECT_EQ(space.repository.declinedSuggestions(),
            (std::unordered_set<SuggestionKey>{pace, other}));
  // Three rows: March once despite two calls, April, and the row of the unknown kind.
  EXPECT_EQ(space.database.writer().read([](Connection& db) {
    return db.queryInt64("SELECT COUNT(*) FROM declinedSuggestion");
  }),
            3);
}

// A failure that leaves the caller's write open is dropped with nothing of
// the recording kept; one that ends the write stops the caller.
TEST(SqlSuggestionRepository, RecordingInsideASaveSurvivesOnlyFailuresThatKeepTheWrite) {
  struct Case {
    const char* name;
    const char* raise;
    bool endsTheWrite;
  };
  // In a SQLite trigger, RAISE(ABORT) undoes the failing statement and leaves the transaction
  // open, while RAISE(ROLLBACK) ends the transaction as well.
  for (const Case& c :
       {Case{"statement refused", "ABORT", false}, Case{"write rolled back", "ROLLBACK", true}}) {
    Space space;
    const std::string trigger =
        std::string(
            "CREATE TEMP TRIGGER refuse BEFORE INSERT ON main.categoryCorrection "
            "BEGIN SELECT RAISE(") +
        c.raise + ", 'refused'); END";
    space.database.writer().write([&](Connection& db) { db.exec(trigger); });

    const auto thrown = thrownFailure<CofferDBError>([&] {
      space.database.writer().write([&](Connection& db) {
        // This change comes before the recording, so it shows whether the caller's earlier work
        // outlives the refused insert.
        db.exec("UPDATE ledgerTransaction SET memo = 'saved'");
        SqlSuggestionRepository::recordCorrectionIfPossible(db, space.baker.id, space.fuel.id,
                                                            space.bread.id);
        // Reached only when the recording drops its failure. In the rollback case the call throws
        // first, which keeps the next update from running outside the lost transaction.
        ASSERT_TRUE(db.inTransaction()) << c.name;
        db.exec("UPDATE ledgerTransaction SET memo = 'saved twice'");
      });
    });
    EXPECT_EQ(thrown.has_value(), c.endsTheWrite) << c.name;
    const auto memos = space.database.writer().read([](Connection& db) {
      return db.queryInt64("SELECT COUNT(*) FROM ledgerTransaction WHERE memo = 'saved twice'");
    });
    // The updates have no WHERE clause, so a surviving write marks both seeded transactions. After
    // a rollback neither carries the memo.
    EXPECT_EQ(memos, c.endsTheWrite ? 0 : 2) << c.name;
    EXPECT_TRUE(space.repository.categoryCorrections().empty()) << c.name;
    space.database.writer().write([](Connection& db) { db.exec("DROP TRIGGER temp.refuse"); });
  }
}

// The next sequence number is one index step, however many corrections are
// stored, not a scan of the table.
TEST(SqlSuggestionRepository, NextSequenceIsReadFromItsIndex) {
  Space space;
  const std::string plan = space.database.writer().read([](Connection& db) {
    Statement rows = db.prepare("EXPLAIN QUERY PLAN SELECT MAX(sequence) FROM categoryCorrection");
    // Column 3 of EXPLAIN QUERY PLAN holds the readable detail of each step.
    std::string details;
    while (rows.step()) details += rows.text(3) + "\n";
    return details;
  });
  EXPECT_NE(plan.find("USING COVERING INDEX idx_correction_sequence"), std::string::npos) << plan;
}

}  // namespace
}  // namespace sql_suggestion_repository_test
}  // namespace coffer
