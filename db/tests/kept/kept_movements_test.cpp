/*
 * Seeds a small ledger, changes it step by step and checks that the kept movement rows still give
 * what reading the entries directly gives. The fixture writes accounts, payees, rates and
 * transactions, and its shared helpers build one query per dimension and period and compare the
 * answers of the kept rows, the walks of the entries and the grouped statement. One test goes
 * through edits, trashing, merges and sync-like writes, one through rows that make the kept rows
 * step aside, and one through counts with receipt lines. Within a test the changes pile up in one
 * space, so their order matters, and several of them find their rows by seeded amount or by
 * position in the seeding order.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/money/exchange_rate.h"
#include "db/figures/grouping_internal.h"
#include "db/figures/sql_grouping_repository.h"
#include "db/kept/kept_movements_internal.h"
#include "db/records/reference_records.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/schema/schema.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"

namespace coffer::detail {
namespace kept_movements_test {
namespace {

using testing::makeAccount;
using testing::makeCategory;
using testing::makeEntry;
using D = GroupDimension;

// A real encrypted space with what groups movements by payee awkwardly:
// several payees on one day, a payee that is gone, no payee, splits over
// two currencies (one stored in lower case), valuations beside spending and
// alone, an income, a transfer, the trash; dollars convert at 0.90 from
// January and 0.80 from June, pounds not at all.
class KeptMovementsTest : public ::testing::Test {
 protected:
  // Declared before the two repositories, which are built from its database: members are
  // initialised in order of declaration.
  testing::TestSpace space{64};
  SqlGroupingRepository grouping{space.database};
  SqlTransactionRepository transactions{space.database};
  Account euros = makeAccount("Current");
  Account dollars = makeAccount("Dollars", "USD");
  Account pounds = makeAccount("Pounds", "GBP");
  Category food = makeCategory("Food");
  Category rent = makeCategory("Rent");
  Category salary = makeCategory("Salary", CategoryKind::income);
  Category value = makeCategory("Value", CategoryKind::valuation);
  Uuid shop = Uuid::random(), cafe = Uuid::random(), gone = Uuid::random();
  // Ids in the order of spend() calls, and the tests pick from it by index: 0 to 5 are the small
  // splits of 3 March, 6 the split in two currencies, 7 the valuation beside spending, 8 the
  // valuation alone, 10 the trashed purchase. A new seed belongs after the existing ones, or these
  // indexes shift.
  std::vector<Uuid> seeded;

  // Writes one transaction with a balanced pair of entries for each part and remembers its id. A
  // part {food, 5, "USD"} becomes -5 without a category and +5 under food, both on the dollar
  // account, so every currency sums to zero by itself.
  LedgerTransaction spend(CalendarDate date,
                          std::vector<std::tuple<const Category*, std::int64_t, const char*>> parts,
                          std::optional<Uuid> payee = std::nullopt, bool trashed = false) {
    LedgerTransaction t;
    t.id = Uuid::random();
    t.date = date;
    t.payeeID = payee;
    for (const auto& [category, minor, currency] : parts) {
      const std::string code = currency;
      // The account follows the currency code, and any code other than USD or GBP lands on the
      // euro account.
      const Uuid& account = code == "USD" ? dollars.id : (code == "GBP" ? pounds.id : euros.id);
      t.entries.push_back(makeEntry(account, -minor, currency));
      t.entries.push_back(makeEntry(account, minor, currency, category->id));
    }
    space.write([&](Connection& db) { testing::seedTransaction(db, t, {.trashed = trashed}); });
    seeded.push_back(t.id);
    return t;
  }

  // Runs raw SQL, which may hold several statements, in one write. Deferring the foreign keys
  // moves their check to the commit, so rows may go in child first as long as the parent is there
  // by the end. SQLite drops the setting at each commit, hence it is set on every call.
  void sql(const std::string& text) {
    space.write([&](Connection& db) {
      db.exec("PRAGMA defer_foreign_keys = ON");
      db.exec(text);
    });
  }

  void SetUp() override {
    space.write([&](Connection& db) {
      for (const Account* account : {&euros, &dollars, &pounds}) testing::seedAccount(db, *account);
      for (const Category* category : {&food, &rent, &salary, &value})
        testing::seedCategory(db, *category);
      testing::seedPayee(db, Payee{.id = shop, .name = "Shop"});
      testing::seedPayee(db, Payee{.id = cafe, .name = "Cafe"});
      testing::seedPayee(db, Payee{.id = gone, .name = "Gone"});
      // A rate is an integer with two decimals: 90 stands for 0.90. Two days of effect mean that
      // moving a dollar movement across 1 June changes its value in euros.
      for (const auto& [rate, day] :
           {std::pair(90, CalendarDate{2025, 1, 1}), std::pair(80, CalendarDate{2025, 6, 1})})
        ExchangeRateRecord::fromRate(
            FXRate(Uuid::random(), CurrencyCode("USD"), CurrencyCode::eur(), rate, 2, day),
            testing::seedTime())
            .insert(db);
    });
    // Six splits on one day, alternating between cafe (even i) and shop (odd i). The food amounts
    // 100 to 105 are distinct, so a statement can single out one entry by its amount, while the
    // rent amount 7 hits all six splits at once.
    for (int i = 0; i < 6; ++i)
      spend({2025, 3, 3}, {{&food, 100 + i, "EUR"}, {&rent, 7, "EUR"}}, i % 2 ? shop : cafe);
    // Two dollar parts share category, payee and day: at 0.90 they are 4.5 and 11.7 cents, or 16.2
    // together, so conversion does not land on whole cents. The rent part of 9 is the one stored
    // in lower case further down.
    spend({2025, 3, 3}, {{&food, 5, "USD"}, {&rent, 9, "EUR"}, {&food, 13, "USD"}}, shop);
    spend({2025, 3, 4}, {{&value, 5000, "EUR"}, {&food, 20, "EUR"}}, cafe);
    spend({2025, 3, 4}, {{&value, 700, "EUR"}}, shop);
    // Income is negative on the category side, so spend() gives the account +200000.
    spend({2025, 4, 1}, {{&salary, -200000, "EUR"}}, gone);
    spend({2025, 4, 1}, {{&food, 999, "EUR"}}, shop, true);
    // Two equal purchases that make the place of rounding visible: 333 at 0.80 is 266.4 cents, so
    // rounding each gives 266 + 266 = 532, while rounding their sum of 532.8 gives 533.
    spend({2025, 6, 2}, {{&food, 333, "USD"}}, cafe);
    spend({2025, 6, 2}, {{&food, 333, "USD"}}, cafe);
    spend({2025, 6, 3}, {{&food, 12, "GBP"}}, shop);
    // A split without a payee and with a negative part, as a refund would be: 300 - 40 leaves 260.
    spend({2026, 1, 2}, {{&food, 300, "EUR"}, {&rent, -40, "EUR"}});
    space.write([&](Connection& db) {
      // Matches only the categorised rent entry, since its counterpart holds -9 and keeps 'EUR'.
      // One transaction thus carries both spellings of the same currency.
      db.exec("UPDATE entry SET currency = 'eur' WHERE amountMinor = 9");
      testing::seedTransaction(db, testing::makeTransfer(euros.id, dollars.id, 700, {2025, 3, 3}));
      // Comes after the spends, because the income of 1 April is written with this payee and needs
      // its row at that moment.
      db.prepare("DELETE FROM payee WHERE id = ?").bindAll(gone.uuidString()).run();
    });
  }

  GroupedQuery query(D dimension, DateWindow dates) const {
    GroupedQuery q{StatisticsUniverse::movements, {},          dimension, GroupStatistic::total,
                   CurrencyCode::eur(),           {2026, 6, 1}};
    q.filter.dates = std::move(dates);
    return q;
  }

  // A clause that keeps everything sends the spans to the grouped statement.
  static GroupedQuery statementOf(GroupedQuery q) {
    q.filter.statuses = {transactionStatusAllCases.begin(), transactionStatusAllCases.end()};
    return q;
  }

  // The spans, or the failure they end in.
  std::pair<std::optional<AggregateOutcome<std::vector<GroupedSpan>>>, std::string> spansOrFailure(
      const GroupedQuery& q) {
    // Keeps the message of a failure as a value, so that comparing two results also demands that
    // both paths fail, and with the same words.
    try {
      return {grouping.spans(q), ""};
    } catch (const std::exception& e) {
      return {std::nullopt, e.what()};
    }
  }

  // The second and the last period begin on days that have transactions, and the second also ends
  // on one, so a bound that is off by a day changes the result. The first must stay the whole of
  // time: the damage test relies on index 0 covering every damaged row.
  std::vector<DateWindow> windows() const {
    return {DateWindow::allTime(),
            DateWindow::between(CalendarDate{2025, 3, 3}, CalendarDate{2025, 4, 1}),
            DateWindow::between(std::nullopt, CalendarDate{2025, 3, 31}),
            DateWindow::between(CalendarDate{2025, 6, 2}, std::nullopt)};
  }

  // The kept rows are what the ledger gives, and every read from them gives
  // what the walks of the entries and the grouped statement give.
  void expectExact() {
    space.expectKeptTotals();
    const std::vector<DateWindow> periods = windows();
    for (std::size_t w = 0; w < periods.size(); ++w)
      for (D dimension : {D::payee, D::month, D::none}) {
        SCOPED_TRACE(::testing::Message()
                     << "dimension " << static_cast<int>(dimension) << " window " << w);
        const DateWindow& window = periods[w];
        const GroupedQuery q = query(dimension, window);
        space.read([&](Connection& db) {
          const std::optional<MovementRowsWithWhole> kept =
              keptMovementRows(db, q, dimension, true);
          // Inside the lambda a failed ASSERT leaves only the lambda, so the comparison of spans
          // below still runs for this period and dimension.
          ASSERT_TRUE(kept);
          // The walk is done with both ways of reading entries, so the kept rows are held against
          // each of them and not just against the one a query would happen to get.
          for (EntriesRead read : {EntriesRead::lookedUp, EntriesRead::merged}) {
            const std::optional<MovementRowsWithWhole> walked = movementRowsWithWhole(db, q, read);
            ASSERT_TRUE(walked);
            EXPECT_EQ(kept->grouped, walked->grouped);
            EXPECT_EQ(kept->whole, walked->whole);
          }
          EXPECT_EQ(kept->grouped, groupedStatementRows(db, q, dimension));
        });
        // The same agreement through the repository: the plain query takes whatever path the
        // repository picks, the other one the grouped statement.
        EXPECT_EQ(grouping.spans(q), grouping.spans(statementOf(q)));
      }
  }
};

TEST_F(KeptMovementsTest, StayExactThroughEveryKindOfChange) {
  LedgerTransaction split = spend({2025, 3, 5}, {{&food, 40, "EUR"}, {&rent, 60, "EUR"}}, shop);
  // Loads the split anew for each edit, because earlier steps change it in the database and the
  // copy returned by spend() goes stale.
  auto edit = [&](const std::function<void(LedgerTransaction&)>& change) {
    LedgerTransaction t = *transactions.transaction(split.id);
    change(t);
    transactions.save(t);
  };
  auto quoted = [](const Uuid& id) { return "'" + id.uuidString() + "'"; };
  const std::string splitID = quoted(split.id);
  // Filled by the trashing step and read by the restoring one, so those two steps have to stay in
  // this order.
  std::optional<TrashedTransaction> trashed;

  // Each step starts from what the previous ones left. Once cafe's row is deleted, for instance,
  // later steps can assign only shop, and the transaction 'T-S' has to be inserted before it is
  // trashed and deleted.
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"as the ledger was written", [] {}},
      {"filled by the migration from existing rows",
       [&] {
         // The triggers need their own DROP: SQLite removes with a table only the triggers
         // attached to it, and these outlive payeeMovement.
         sql("DROP TABLE payeeMovement;"
             "DROP TRIGGER payeeMovement_entryInsert;"
             "DROP TRIGGER payeeMovement_entryDelete;"
             "DROP TRIGGER payeeMovement_entryUpdate;"
             "DROP TRIGGER payeeMovement_transactionInsert;"
             "DROP TRIGGER payeeMovement_transactionDelete;"
             "DROP TRIGGER payeeMovement_transactionUpdate;");
         // Refills the table from a ledger that already holds its awkward rows. The steps after
         // this one run on the table and triggers the migration has made.
         space.write([](Connection& db) { schema::v055_payeeMovements(db); });
       }},
      {"a new split saved in two currencies",
       [&] {
         // Lands on 3 March, where cafe already has movements. The dollar pair of 70 and the euro
         // pair of 30 each balance in their own currency.
         LedgerTransaction t =
             testing::makeCategorised(dollars.id, food.id, 70, {2025, 3, 3}, "USD");
         t.payeeID = cafe;
         t.entries.push_back(makeEntry(euros.id, -30, "EUR"));
         t.entries.push_back(makeEntry(euros.id, 30, "EUR", rent.id));
         transactions.save(t);
       }},
      {"an amount and a category changed",
       [&] {
         edit([&](LedgerTransaction& t) {
           bool balanced = false;
           for (Entry& e : t.entries) {
             if (e.categoryID == rent.id) {
               // The 25 added here is taken from the first uncategorised entry only, which keeps
               // the split balanced: the categorised parts become 40 + 85 = 125 and the
               // uncategorised ones -65 and -60, also 125.
               e.amount.minorUnits += 25;
             } else if (e.categoryID == food.id) {
               e.categoryID = salary.id;
             } else if (!e.categoryID && !balanced) {
               e.amount.minorUnits -= 25;
               balanced = true;
             }
           }
         });
       }},
      {"a part turned into a valuation",
       [&] {
         // The entry keeps its amount and only its category changes, from an expense to a
         // valuation, written past the repository so that the triggers alone have to follow it.
         sql("UPDATE entry SET categoryId = " + quoted(value.id) +
             " WHERE categoryId = " + quoted(rent.id) + " AND transactionId = " + splitID);
       }},
      {"its part uncategorised and categorised again",
       [&] {
         sql("UPDATE entry SET categoryId = NULL WHERE categoryId = " + quoted(salary.id) +
             " AND transactionId = " + splitID);
         sql("UPDATE entry SET categoryId = " + quoted(food.id) +
             " WHERE rowid = (SELECT MAX(rowid) FROM entry WHERE transactionId = " + splitID + ")");
       }},
      {"another payee", [&] { edit([&](LedgerTransaction& t) { t.payeeID = cafe; }); }},
      {"its payee deleted, which leaves it none",
       [&] { sql("DELETE FROM payee WHERE id = " + quoted(cafe)); }},
      {"a payee again", [&] { edit([&](LedgerTransaction& t) { t.payeeID = shop; }); }},
      {"the date moved", [&] { edit([](LedgerTransaction& t) {
                                 // Moves the split from March to the day of the two equal dollar
                                 // purchases, out of the second and third period and into the
                                 // last. From this date on dollars convert at 0.80, which counts
                                 // once its entries turn into USD below.
                                 t.date = {2025, 6, 2};
                               }); }},
      {"trashed", [&] { trashed = transactions.trashTransaction(split.id); }},
      {"an entry of a trashed transaction changed",
       [&] {
         // Changes the entries while their transaction is in the trash, so the comparison after
         // the restore also covers amounts that moved while it was away.
         sql("UPDATE entry SET amountMinor = amountMinor + 1 WHERE transactionId = " + splitID);
       }},
      {"restored", [&] { transactions.restoreTrashed(*trashed); }},
      {"the currency of its entries changed",
       [&] { sql("UPDATE entry SET currency = 'USD' WHERE transactionId = " + splitID); }},
      {"an entry moved to another transaction",
       [&] {
         // Only a categorised entry moves, so from here on neither transaction balances. It leaves
         // one payee and day for another: the split is on 2 June, seeded[0] on 3 March.
         sql("UPDATE entry SET transactionId = " + quoted(seeded[0]) +
             " WHERE rowid = (SELECT MAX(rowid) FROM entry WHERE transactionId = " + splitID +
             " AND categoryId IS NOT NULL)");
       }},
      {"an entry deleted",
       [&] {
         sql("DELETE FROM entry WHERE rowid = (SELECT MIN(rowid) FROM entry WHERE "
             "transactionId = " +
             quoted(seeded[1]) + " AND categoryId IS NOT NULL)");
       }},
      {"two transactions merged",
       [&] {
         transactions.merge({seeded[2], seeded[3]}, std::nullopt);
       }},
      {"a new transaction written as sync applies it, entries first",
       [&] {
         // When these entries arrive there is no transaction yet to give them a date or a payee.
         // Their movement can be placed only when the transaction row follows, which is why the
         // order of the two inserts matters.
         sql("INSERT INTO entry (id, transactionId, accountId, categoryId, amountMinor, "
             "currency, createdAt, updatedAt) VALUES ('S3', 'T-S', " +
             quoted(euros.id) + ", " + quoted(food.id) +
             ", 77, 'EUR', '2025-01-01', '2025-01-01'), ('S4', 'T-S', " + quoted(euros.id) +
             ", NULL, -77, 'EUR', '2025-01-01', '2025-01-01');"
             "INSERT INTO ledgerTransaction (id, date, payeeId, status, createdAt, updatedAt) "
             "VALUES ('T-S', '2025-03-03', " +
             quoted(shop) + ", 'cleared', '2025-01-01', '2025-01-01')");
       }},
      {"trashed by sync",
       [&] {
         sql("UPDATE ledgerTransaction SET deletedAt = '2025-02-01 00:00:00.000' "
             "WHERE id = 'T-S'");
       }},
      {"deleted for good", [&] { transactions.deletePermanently(seeded[4]); }},
      {"deleted by its row, its entries by the cascade",
       [&] { sql("DELETE FROM ledgerTransaction WHERE id = " + splitID); }},
      {"a trashed transaction deleted",
       [&] { sql("DELETE FROM ledgerTransaction WHERE id = 'T-S'"); }},
  };
  for (const auto& [label, change] : steps) {
    SCOPED_TRACE(label);
    // Stops the test at the first step that throws, since the later ones build on its result.
    ASSERT_NO_THROW(change());
    expectExact();
  }
}

// A row the walks would refuse or read otherwise leaves the reads to them:
// the answers are the walks' and the statement's. Once mended, the kept rows
// serve again, unless a sum of sizes left the 64-bit range while its group
// lived.
TEST_F(KeptMovementsTest, RowsTheWalksWouldRefuseLeaveTheReadsToThem) {
  // Two entries of this size in one group add up to about twice the largest 64-bit integer, so
  // their sum cannot be held.
  const std::string most = std::to_string(std::numeric_limits<std::int64_t>::max());
  struct Damage {
    const char* name;
    std::string damage;
    std::string mend;
    // False where mending the entries is not enough to bring the kept rows back into use.
    bool servesAgain = true;
  };
  // Rows are found by their seeded amounts, and each mend finds them by the damaged value where it
  // can. An amount of 7 matches the rent part of all six small splits, 101 a single food entry,
  // and 5 and 13 the two dollar parts of one purchase.
  const std::vector<Damage> damages = {
      {"a date not in its stored form",
       "UPDATE ledgerTransaction SET date = '2025-3-04' WHERE date = '2025-03-04'",
       "UPDATE ledgerTransaction SET date = '2025-03-04' WHERE date = '2025-3-04'"},
      {"an amount that is no integer", "UPDATE entry SET amountMinor = 1.5 WHERE amountMinor = 7",
       "UPDATE entry SET amountMinor = 7 WHERE amountMinor = 1.5"},
      {"a currency that is no text",
       "UPDATE entry SET currency = CAST('EUR' AS BLOB) WHERE amountMinor = 101",
       "UPDATE entry SET currency = 'EUR' WHERE amountMinor = 101"},
      {"sizes beyond 64 bits",
       "UPDATE entry SET amountMinor = " + most + " WHERE amountMinor IN (5, 13)",
       "UPDATE entry SET amountMinor = 5 WHERE amountMinor = " + most, false},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    sql(damage.damage);
    const std::vector<DateWindow> periods = windows();
    for (std::size_t w = 0; w < periods.size(); ++w)
      for (D dimension : {D::payee, D::month, D::none}) {
        SCOPED_TRACE(::testing::Message()
                     << "dimension " << static_cast<int>(dimension) << " window " << w);
        const GroupedQuery q = query(dimension, periods[w]);
        space.read([&](Connection& db) {
          // Over a period without the damaged row they may serve.
          if (w == 0) {
            EXPECT_EQ(keptMovementRows(db, q, dimension, true), std::nullopt);
          }
          // With the kept rows out of use for the whole of time, the rows must come out as a
          // merged walk gives them, whichever way the function chose by itself.
          EXPECT_EQ(movementRows(db, q, dimension),
                    movementRows(db, q, dimension, EntriesRead::merged));
        });
        // A damaged row may make the spans fail, in which case the grouped statement has to fail
        // with the same message.
        EXPECT_EQ(spansOrFailure(q), spansOrFailure(statementOf(q)));
      }
    sql(damage.mend);
    // The callback does nothing, as only the result counts here: whether the kept movements can be
    // used over all dates.
    const bool serves = space.read([](Connection& db) {
      return eachKeptMovement(db, PlainDates{}, [](const KeptMovement&) {});
    });
    EXPECT_EQ(serves, damage.servesAgain);
    // The full comparison demands kept rows, so it runs only when they are in use again.
    if (serves) expectExact();
  }
  // Ids no save stores, which the foreign keys would refuse at the commit:
  // an entry whose transaction id is a blob finds no transaction by the
  // triggers', where a walk matching ids as texts finds one.
  for (const char* damage :
       {"UPDATE entry SET transactionId = CAST(transactionId AS BLOB) WHERE amountMinor = 103",
        "UPDATE ledgerTransaction SET payeeId = CAST(payeeId AS BLOB) WHERE id = (SELECT "
        "transactionId FROM entry WHERE amountMinor = 102)"}) {
    SCOPED_TRACE(damage);
    // The damage breaks a foreign key, so it is rolled back to the savepoint within the same
    // write. With the check deferred, the update itself goes through and the commit finds the ids
    // intact.
    space.write([&](Connection& db) {
      db.exec("PRAGMA defer_foreign_keys = ON");
      db.exec("SAVEPOINT damage");
      db.exec(damage);
      EXPECT_FALSE(eachKeptMovement(db, PlainDates{}, [](const KeptMovement&) {}));
      db.exec("ROLLBACK TO damage");
      db.exec("RELEASE damage");
    });
  }
}

// The movement counts from the kept movements are those of the walk of the
// entries and of the grouped statement, all and those with receipt lines,
// as lines come, move and go and their transactions change.
TEST_F(KeptMovementsTest, MovementCountsAgreeWithTheWalkAndTheStatement) {
  auto line = [&](const Uuid& transaction) {
    return space.write([&](Connection& db) {
      return testing::seedReceiptLine(db, transaction, food.id, {{}, "LINE", 1000, {}, 100});
    });
  };
  auto quoted = [](const Uuid& id) { return "'" + id.uuidString() + "'"; };
  // Lines on a split in two currencies, on a valuation alone, on the trash,
  // and two on one purchase.
  const Uuid twoCurrencies = seeded[6], valuationAlone = seeded[8], trashed = seeded[10];
  // The id is kept because a later step moves this very line, while the second line stays on the
  // transaction.
  const Uuid first = line(seeded[0]);
  line(seeded[0]);
  line(twoCurrencies);
  line(valuationAlone);
  line(trashed);
  const LedgerTransaction dollarsOnly = spend({2025, 6, 2}, {{&food, 50, "USD"}}, shop);
  const LedgerTransaction poundsOnly = spend({2025, 6, 3}, {{&food, 50, "GBP"}});

  struct Window {
    DateWindow dates;
    bool walked;  // long enough for the walk of the entries
  };
  // The flag marks which periods are long enough when counts and covered counts are asked for
  // together: the second spans more than four years, the last only three months. All four contain
  // 3 March 2025, so damage on that day touches each of them.
  const std::vector<Window> periods = {
      {DateWindow::allTime(), true},
      {DateWindow::between(CalendarDate{2021, 1, 1}, CalendarDate{2025, 3, 31}), true},
      {DateWindow::between(CalendarDate{2020, 1, 1}, std::nullopt), true},
      {DateWindow::between(CalendarDate{2025, 3, 3}, CalendarDate{2025, 6, 2}), false}};
  // The kept counts, those of the walk and of the statement; `served` when
  // the kept movements can stand in for the entries.
  auto expectCounts = [&](bool served) {
    for (std::size_t w = 0; w < periods.size(); ++w) {
      SCOPED_TRACE(::testing::Message() << "window " << w);
      const GroupedQuery q = query(D::none, periods[w].dates);
      GroupedQuery covered = q;
      covered.filter.lineCoverage = LineCoverage::hasLines;
      space.read([&](Connection& db) {
        // Asked for both counts, the kept movements answer only for the long periods, even when
        // they are in good order.
        const auto kept = grouping::keptMovementCounts(db, q, true);
        EXPECT_EQ(kept.has_value(), served && periods[w].walked);
        if (kept) {
          EXPECT_EQ(kept, grouping::walkedMovementCounts(db, q, true));
          // Keeps the agreement above from being met by two empty results.
          EXPECT_FALSE(kept->second.empty());
        }
        // Asked for the plain counts alone, they answer for the short period as well.
        EXPECT_EQ(grouping::keptMovementCounts(db, q, false).has_value(), served);
        for (LineCoverage coverage : lineCoverageAllCases) {
          GroupedQuery only = q;
          only.filter.lineCoverage = coverage;
          const auto keptOnly = grouping::keptMovementCounts(db, only, false);
          // Whether a coverage filter is answered from the kept movements is left open; if it is,
          // the walk must agree.
          if (keptOnly) {
            EXPECT_EQ(keptOnly, grouping::walkedMovementCounts(db, only, false));
          }
        }
      });
      // Checked whether or not the kept movements serve, so the public counts must also hold when
      // they fall back to the entries.
      EXPECT_EQ(grouping.countAndCovered(q),
                std::pair(grouping.count(statementOf(q)), grouping.count(statementOf(covered))));
      for (LineCoverage coverage : lineCoverageAllCases) {
        GroupedQuery only = q;
        only.filter.lineCoverage = coverage;
        EXPECT_EQ(grouping.count(only), grouping.count(statementOf(only)));
      }
    }
  };
  std::optional<TrashedTransaction> restored;
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"as seeded", [] {}},
      {"a line on a purchase in dollars alone", [&] { line(dollarsOnly.id); }},
      {"a line on a purchase in pounds, which have no rate", [&] { line(poundsOnly.id); }},
      {"a line moved to another transaction",
       [&] {
         // The number of lines stays the same but the covered transactions gain one: seeded[0]
         // goes from two lines to one and remains covered, seeded[1] gets its first.
         sql("UPDATE receiptLineItem SET transactionId = " + quoted(seeded[1]) +
             " WHERE id = " + quoted(first));
       }},
      {"a purchase with lines trashed",
       [&] { restored = transactions.trashTransaction(twoCurrencies); }},
      {"and restored", [&] { transactions.restoreTrashed(*restored); }},
      {"its date moved",
       [&] {
         // From 3 March to 1 April the purchase drops out of the period that ends on 31 March and
         // stays in the other three.
         LedgerTransaction t = *transactions.transaction(twoCurrencies);
         t.date = {2025, 4, 1};
         transactions.save(t);
       }},
      {"the last line of a transaction deleted",
       [&] { sql("DELETE FROM receiptLineItem WHERE transactionId = " + quoted(dollarsOnly.id)); }},
      {"a purchase with lines deleted for good, its lines by the cascade",
       [&] { transactions.deletePermanently(seeded[1]); }},
  };
  for (const auto& [label, change] : steps) {
    SCOPED_TRACE(label);
    ASSERT_NO_THROW(change());
    expectCounts(true);
  }
  // A row the kept movements cannot stand for leaves the counts to the walk.
  sql("UPDATE entry SET amountMinor = 1.5 WHERE amountMinor = 7");
  // The altered rent entries all lie on 3 March, inside every period, so none of them may be
  // served from the kept movements.
  expectCounts(false);
}

}  // namespace
}  // namespace kept_movements_test
}  // namespace coffer::detail
