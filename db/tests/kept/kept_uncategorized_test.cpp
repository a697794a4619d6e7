/*
 * Drives a ledger through many kinds of change and, after each, holds the rows of
 * uncategorizedTransaction to what the ledger itself gives. The fixture seeds two accounts and two
 * categories; the tests then write through the repository or by plain SQL, and expectExact
 * compares the kept rows with the ledger and the count read by the assistant queries with the
 * number of kept rows. The steps of the first test build on one another, so their order matters.
 * The second test takes the triggers away one at a time and shows that the count is then worked
 * out without the kept rows.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/figures/sql_assistant_queries.h"
#include "db/kept/kept_statements.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace kept_uncategorized_test {
namespace {

using testing::makeAccount;
using testing::makeCategorised;
using testing::makeCategory;
using testing::makeEntry;
using testing::makeTransfer;

// The live transactions of one account with no categorised entry, as the
// ledger's rows give them, and as they are kept.
constexpr const char* kPlainIDs =
    "SELECT t.id FROM ledgerTransaction t WHERE t.deletedAt IS NULL\n"
    "AND NOT EXISTS (SELECT 1 FROM entry e WHERE e.transactionId = t.id\n"
    "AND e.categoryId IS NOT NULL)\n"
    "AND EXISTS (SELECT 1 FROM entry e WHERE e.transactionId = t.id AND e.categoryId IS NULL)\n"
    "AND (SELECT COUNT(DISTINCT e.accountId) FROM entry e WHERE e.transactionId = t.id) < 2\n"
    "ORDER BY 1";
constexpr const char* kKeptIDs =
    "SELECT transactionId FROM uncategorizedTransaction ORDER BY transactionId";

// Collects the first column of each row, in the order the statement gives.
std::vector<std::string> textsOf(testing::TestSpace& space, const char* sql) {
  return space.read([&](Connection& db) {
    std::vector<std::string> texts;
    Statement rows = db.prepare(sql);
    while (rows.step()) texts.push_back(rows.text(0));
    return texts;
  });
}

// The text of a UUID has no quote in it, so wrapping it is enough to make an SQL literal.
std::string quoted(const Uuid& id) { return "'" + id.uuidString() + "'"; }

// A real encrypted space with what decides whether a transaction counts:
// one account-side entry alone, two on one account, a transfer, a purchase,
// a valuation alone, a split over two accounts, no entries, the trash.
class KeptUncategorizedTest : public ::testing::Test {
 protected:
  // The space is declared first because members are initialised in order of declaration, and the
  // repository and the queries below are built on its database.
  testing::TestSpace space{71};
  SqlTransactionRepository transactions{space.database};
  SqlAssistantQueries queries{space.database};
  Account current = makeAccount("Current");
  Account savings = makeAccount("Savings");
  Category food = makeCategory("Food");
  Category value = makeCategory("Value", CategoryKind::valuation);

  // One entry without a category on the given account, the smallest transaction that counts. Tests
  // add entries to it or clear them to get the other shapes.
  LedgerTransaction alone(std::int64_t minor, const Account& account) const {
    LedgerTransaction t;
    t.id = Uuid::random();
    t.date = CalendarDate{2025, 2, 1};
    t.entries = {makeEntry(account.id, minor, "EUR")};
    return t;
  }
  void seed(const LedgerTransaction& t, bool trashed = false) {
    space.write([&](Connection& db) { testing::seedTransaction(db, t, {.trashed = trashed}); });
  }
  void sql(const std::string& text) {
    space.write([&](Connection& db) {
      // Puts foreign key checks off until the commit, so that a text of several statements may
      // break a reference in one and mend it in the next. SQLite turns the setting off again at
      // each commit, which is why every write sets it anew.
      db.exec("PRAGMA defer_foreign_keys = ON");
      db.exec(text);
    });
  }
  // The kept rows are the ledger's, and the count read is theirs.
  void expectExact() {
    space.expectKeptTotals();
    // The first check covers the rows, this one the reader: the count must agree with the rows
    // just found to be right.
    EXPECT_EQ(queries.ledgerCounts().uncategorized,
              static_cast<std::int64_t>(textsOf(space, kKeptIDs).size()));
  }

  void SetUp() override {
    space.write([&](Connection& db) {
      for (const Account* account : {&current, &savings}) testing::seedAccount(db, *account);
      for (const Category* category : {&food, &value}) testing::seedCategory(db, *category);
    });
  }
};

// After each kind of change, through the repository and to the rows
// directly, the kept transactions are those the ledger's rows give.
TEST_F(KeptUncategorizedTest, StayExactThroughEveryKindOfChange) {
  const LedgerTransaction single = alone(-500, current);
  LedgerTransaction twoOnOne = alone(-300, current);
  twoOnOne.entries.push_back(makeEntry(current.id, -200, "EUR"));
  const LedgerTransaction transfer =
      makeTransfer(current.id, savings.id, 700, CalendarDate{2025, 2, 2});
  const LedgerTransaction purchase =
      makeCategorised(current.id, food.id, -900, CalendarDate{2025, 2, 3});
  const LedgerTransaction valuation =
      makeCategorised(savings.id, value.id, 40, CalendarDate{2025, 2, 4});
  // The entry on current has no category and the one on savings has one, so the transaction does
  // not count until the two are parted.
  LedgerTransaction split = alone(-100, current);
  split.entries.push_back(makeEntry(savings.id, 100, "EUR", food.id));
  LedgerTransaction empty = alone(0, current);
  empty.entries.clear();
  const LedgerTransaction trashed = alone(-60, savings);
  for (const LedgerTransaction& t : std::vector<LedgerTransaction>{
           single, twoOnOne, transfer, purchase, valuation, split, empty})
    seed(t);
  seed(trashed, true);
  expectExact();
  // single and twoOnOne count. The transfer spans two accounts, the purchase, the valuation and
  // the split have a categorised entry, one has no entries and one is in the trash.
  EXPECT_EQ(textsOf(space, kKeptIDs).size(), 2U);

  // Filled by the step that trashes and read by the one that restores, so those two must stay in
  // this order.
  std::optional<TrashedTransaction> inTrash;
  // A correction on one account, the only kind of the saved ones.
  LedgerTransaction correction = alone(-20, savings);
  correction.entries.push_back(makeEntry(savings.id, 20, "EUR"));
  // A copy with the same ids, so saving it replaces the correction. The category on its second
  // entry takes the transaction out of the kept rows, and saving the first form again brings it
  // back.
  LedgerTransaction edited = correction;
  edited.entries[1].categoryID = food.id;
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"a new one saved", [&] { transactions.save(correction); }},
      {"saved again with a category", [&] { transactions.save(edited); }},
      {"and without it", [&] { transactions.save(correction); }},
      {"a purchase's category taken off",
       [&] {
         sql("UPDATE entry SET categoryId = NULL WHERE transactionId = " + quoted(purchase.id) +
             " AND categoryId IS NOT NULL");
       }},
      {"an entry moved to another account",
       [&] {
         // The amount picks the entry. With -300 on current and -200 on savings the transaction
         // spans two accounts and stops counting; the next step undoes that.
         sql("UPDATE entry SET accountId = " + quoted(savings.id) +
             " WHERE amountMinor = -200 AND transactionId = " + quoted(twoOnOne.id));
       }},
      {"and back",
       [&] {
         sql("UPDATE entry SET accountId = " + quoted(current.id) +
             " WHERE amountMinor = -200 AND transactionId = " + quoted(twoOnOne.id));
       }},
      {"a transfer's leg deleted",
       [&] {
         // The -700 leg is left alone on one account, so what was a transfer now counts.
         sql("DELETE FROM entry WHERE amountMinor = 700 AND transactionId = " +
             quoted(transfer.id));
       }},
      {"an entry moved to a transaction without entries",
       [&] {
         // One update touches two transactions: the one without entries gains its first and starts
         // to count, while twoOnOne keeps its -200 entry and goes on counting.
         sql("UPDATE entry SET transactionId = " + quoted(empty.id) +
             " WHERE amountMinor = -300 AND transactionId = " + quoted(twoOnOne.id));
       }},
      {"a split's category entry moved onto the one alone",
       [&] {
         // Here the two change places: single receives a categorised entry and drops out, and
         // split, left with its -100 entry, comes in.
         sql("UPDATE entry SET transactionId = " + quoted(single.id) +
             " WHERE categoryId IS NOT NULL AND transactionId = " + quoted(split.id));
       }},
      {"trashed", [&] { inTrash = transactions.trashTransaction(split.id); }},
      {"and restored", [&] { transactions.restoreTrashed(*inTrash); }},
      {"a trashed one's stamp cleared directly",
       [&] {
         sql("UPDATE ledgerTransaction SET deletedAt = NULL WHERE id = " + quoted(trashed.id));
       }},
      {"a transaction's id changed with its entries",
       [&] {
         // The new id is kept in a variable because both statements need the same one. Between
         // them the entries point at an id that is gone, which the deferred foreign keys allow.
         const std::string to = quoted(Uuid::random());
         sql("UPDATE ledgerTransaction SET id = " + to + " WHERE id = " + quoted(split.id) +
             ";\nUPDATE entry SET transactionId = " + to +
             " WHERE transactionId = " + quoted(split.id));
       }},
      {"an entry written before its transaction",
       [&] {
         const LedgerTransaction later = alone(-75, current);
         space.write([&](Connection& db) {
           db.exec("PRAGMA defer_foreign_keys = ON");
           // When the entry goes in there is no transaction row to judge it by, so the kept row
           // has to come from the insert that follows.
           EntryRecord::replaceAll(db, later, testing::seedTime());
           TransactionRecord::fromTransaction(later, testing::seedTime()).insert(db);
         });
       }},
      {"a valuation's category taken off",
       [&] {
         sql("UPDATE entry SET categoryId = NULL WHERE transactionId = " + quoted(valuation.id));
       }},
      {"deleted for good", [&] { EXPECT_TRUE(transactions.deletePermanently(twoOnOne.id)); }},
      {"the last entry of one deleted",
       [&] { sql("DELETE FROM entry WHERE transactionId = " + quoted(empty.id)); }},
  };
  for (const auto& [name, step] : steps) {
    SCOPED_TRACE(name);
    step();
    expectExact();
  }
  // The correction, the rest of the transfer and the late transaction are among those left, so the
  // steps did not end by comparing two empty sets.
  EXPECT_GE(textsOf(space, kKeptIDs).size(), 3U);
}

// Without any one of its triggers the kept rows may be stale, and the count
// is the statement's.
TEST_F(KeptUncategorizedTest, WithoutAnyOfItsTriggersTheCountIsTheStatements) {
  seed(alone(-500, current));
  seed(alone(-20, savings));
  for (std::string_view trigger : kept_sql::keptUncategorizedTriggers()) {
    SCOPED_TRACE(trigger);
    const std::string text = space.read([&](Connection& db) {
      // The trigger's own text is read before it is dropped, as that is what puts it back at the
      // end of the round.
      return *db.queryText("SELECT sql FROM sqlite_schema WHERE type = 'trigger' AND name = '" +
                           std::string(trigger) + "'");
    });
    space.checksKeptTotals = false;
    // The kept rows are emptied along with the trigger, so a count taken from them would be 0; the
    // 2 expected can come only from the ledger's rows.
    sql("DROP TRIGGER " + std::string(trigger) + ";\nDELETE FROM uncategorizedTransaction");
    EXPECT_EQ(queries.ledgerCounts().uncategorized, 2);
    space.checksKeptTotals = true;
    // SQLite keeps the trigger's text without its closing semicolon, so one is added. Trigger and
    // rows return in one write, and the next round again starts with the full set.
    sql(text + ";\nINSERT INTO uncategorizedTransaction " + kPlainIDs);
    expectExact();
  }
}

}  // namespace
}  // namespace kept_uncategorized_test
}  // namespace coffer
