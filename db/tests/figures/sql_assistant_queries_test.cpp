/*
 * Checks SqlAssistantQueries against a small ledger whose figures can be worked out by hand. The
 * fixture writes accounts, categories, one dollar rate, transactions and receipt lines through the
 * database's writer, and the tests then pass a filter, a fixed day and a target currency and
 * compare the figures and the currencies that could not be converted. Movements come from a
 * transaction's entries, while adjustments and quantities come from its receipt lines, so the two
 * sets of amounts need not match. Where a figure can be read in two ways, both are run and must
 * agree, also after rows are edited or damaged with plain SQL. The last tests use databases in
 * memory to cover an empty ledger and an impossible date.
 */
#include "db/figures/sql_assistant_queries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/money/exchange_rate.h"
#include "db/access/coffer_db_error.h"
#include "db/figures/dated_entries_internal.h"
#include "db/kept/kept_movements_internal.h"
#include "db/keys/database_key.h"
#include "db/records/ledger_records.h"
#include "db/records/reference_records.h"
#include "db/tests/support/cipher_test_support.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace sql_assistant_queries_test {
namespace {

using testing::makeAccount;
using testing::makeCategory;
using testing::makeEntry;
using testing::seedProduct;
using testing::seedReceiptLine;
using testing::seedTransaction;

// Fixed, so that results do not depend on the clock, and later than every transaction seeded here,
// so that no movement counts as future.
const CalendarDate kToday{2025, 6, 15};
const CurrencyCode kEUR("EUR");

// Takes minor units: eur(1000) is 10.00 euros.
Money eur(std::int64_t minor) { return Money(minor, kEUR); }

// Every call passes entries that cancel out within each currency. The account side has the
// opposite sign of the category side: an expense of 10.00 is -1000 on the account and 1000 on the
// category, and income is the other way round.
LedgerTransaction movement(CalendarDate date, std::vector<Entry> entries,
                           std::optional<Uuid> payee = std::nullopt) {
  LedgerTransaction t;
  t.id = Uuid::random();
  t.date = date;
  t.payeeID = payee;
  t.entries = std::move(entries);
  return t;
}

// A small ledger in a real encrypted file: euros, dollars convertible at
// 0.90 and pounds without any rate.
class AssistantQueriesTest : public ::testing::Test {
 protected:
  // The order of these three members matters: the folder must exist before the database opens a
  // file in it, and the queries need the open database. They are destroyed in reverse, so the
  // database goes before its folder.
  testing::TempFolder folder;
  AppDatabase database =
      AppDatabase::open(folder.file("ledger.db"), DatabaseKey::fromBytes(testing::keyBytes(3)));
  SqlAssistantQueries queries{database};
  // The 10000 is the opening balance, which the balance tests expect to count from 2020-01-01.
  Account a = makeAccount("Current", "EUR", AccountType::checking, 10000);
  Account b = makeAccount("Savings");
  Account u = makeAccount("Dollars", "USD");
  Account g = makeAccount("Pounds", "GBP");
  Category food = makeCategory("Food");
  Category salary = makeCategory("Salary", CategoryKind::income);
  Category value = makeCategory("Value", CategoryKind::valuation);
  // These ids are new on every run, so no expected order may rest on them. A test that needs a
  // certain id order has to write the ids itself.
  Uuid shop = Uuid::random(), milk = Uuid::random(), juice = Uuid::random(),
       apples = Uuid::random();
  LedgerTransaction twoCurrencies, pounds, partlyPounds, revalued, pay, trashed, transfer,
      uncategorised;

  // Runs before each test of the fixture on a new database, so rows that one test edits or damages
  // do not reach the next.
  void SetUp() override {
    // One transaction with two currencies: 1000 euro cents and 2000 dollar cents, the latter worth
    // 1800 at 0.90, make a movement of 2800.
    twoCurrencies = movement({2025, 3, 1},
                             {makeEntry(a.id, -1000, "EUR"), makeEntry(a.id, 1000, "EUR", food.id),
                              makeEntry(u.id, -2000, "USD"), makeEntry(u.id, 2000, "USD", food.id)},
                             shop);
    pounds = movement({2025, 3, 2},
                      {makeEntry(g.id, -500, "GBP"), makeEntry(g.id, 500, "GBP", food.id)});
    // Only the euro part converts. The movement stays in the results with 300, while pounds, which
    // has no other currency, drops out.
    partlyPounds = movement({2025, 3, 3},
                            {makeEntry(a.id, -300, "EUR"), makeEntry(a.id, 300, "EUR", food.id),
                             makeEntry(g.id, -100, "GBP"), makeEntry(g.id, 100, "GBP", food.id)});
    // A revaluation raises the account's balance by 5000 but is no movement, since its only
    // category is of the valuation kind.
    revalued = movement({2025, 3, 4},
                        {makeEntry(a.id, 5000, "EUR"), makeEntry(a.id, -5000, "EUR", value.id)});
    pay = movement({2025, 3, 5},
                   {makeEntry(a.id, 200000, "EUR"), makeEntry(a.id, -200000, "EUR", salary.id)});
    trashed = movement({2025, 3, 6},
                       {makeEntry(a.id, -999, "EUR"), makeEntry(a.id, 999, "EUR", food.id)});
    // A transfer has no category, so it shows only in balances: 700 less on the current account
    // from 1 April.
    transfer = testing::makeTransfer(a.id, b.id, 700, {2025, 4, 1});
    // Both entries fall on the same account without a category, so they cancel out in its balance
    // and give no categorised amount.
    uncategorised =
        movement({2025, 4, 2}, {makeEntry(a.id, -40, "EUR"), makeEntry(a.id, 40, "EUR")});

    // Rows go in before the rows that name them: accounts, categories and the payee before
    // transactions, and transactions and products before receipt lines.
    database.writer().write([&](Connection& db) {
      for (const Account* account : {&a, &b, &u, &g}) testing::seedAccount(db, *account);
      for (const Category* category : {&food, &salary, &value})
        testing::seedCategory(db, *category);
      testing::seedPayee(db, Payee{.id = shop, .name = "Shop"});
      // The only rate: 90 with two decimals is 0.90 euros for a dollar. Pounds must stay without
      // one, since many expectations count on them being reported as unconvertible.
      ExchangeRateRecord::fromRate(
          FXRate(Uuid::random(), CurrencyCode("USD"), kEUR, 90, 2, {2025, 1, 1}),
          testing::seedTime())
          .insert(db);
      for (const auto* t :
           {&twoCurrencies, &pounds, &partlyPounds, &revalued, &pay, &transfer, &uncategorised})
        seedTransaction(db, *t);
      seedTransaction(db, trashed, {.trashed = true});
      seedProduct(db, milk, "Milk");
      seedProduct(db, juice, "Juice");
      seedProduct(db, apples, "Apples");
      // The values are product, text, quantity in thousandths, unit and money in minor units, then
      // currency and kind where the defaults do not serve. Without a unit, 1500 is no whole number
      // of pieces and is taken as 1.5 kilograms, whereas the 2000 on the next line is two pieces.
      seedReceiptLine(db, twoCurrencies.id, food.id, {milk, "MILK LOOSE", 1500, {}, 300});
      seedReceiptLine(db, twoCurrencies.id, food.id, {milk, "MILK 2", 2000, {}, 200});
      seedReceiptLine(db, twoCurrencies.id, food.id, {apples, "APPLES", 1000, "unit", 450});
      seedReceiptLine(db, twoCurrencies.id, food.id,
                      {{}, "Coupon", 1000, {}, -150, "EUR", "adjustment"});
      // Has no product and is no adjustment, so it must appear neither among the quantities nor
      // among the adjustments.
      seedReceiptLine(db, twoCurrencies.id, food.id, {{}, "Bag", 1000, {}, 10});
      seedReceiptLine(db, partlyPounds.id, food.id, {juice, "JUICE", 1500, "unit", 450});
      seedReceiptLine(db, partlyPounds.id, food.id, {juice, "JUICE 1L", 1000, "litre", 100});
      seedReceiptLine(db, partlyPounds.id, food.id,
                      {juice, "JUICE BY WEIGHT", 500, "kilogram", 120});
      // Must add nothing to the litres of juice: the expected figure stays at 1000 thousandths
      // from one line, not 2000 from two, because a line that cannot be converted is left out with
      // its quantity.
      seedReceiptLine(db, partlyPounds.id, food.id, {juice, "JUICE GBP", 1000, "litre", 80, "GBP"});
      seedReceiptLine(db, partlyPounds.id, food.id,
                      {{}, "Deposit", 1000, {}, 100, "GBP", "adjustment"});
      // Dollar lines on a euro transaction: a line is converted from its own currency, so 1000
      // becomes 900 for the milk and for the bonus below.
      seedReceiptLine(db, pay.id, food.id, {milk, "MILK US", 1000, {}, 1000, "USD"});
      seedReceiptLine(db, pay.id, food.id, {{}, "Bonus", 2000, {}, 1000, "USD", "adjustment"});
      // If lines of trashed transactions were read, the milk by the piece would grow from 3000
      // thousandths in two lines to 4000 in three.
      seedReceiptLine(db, trashed.id, food.id, {milk, "MILK OLD", 1000, {}, 999});
      seedReceiptLine(db, trashed.id, food.id,
                      {{}, "Old coupon", 1000, {}, -5, "EUR", "adjustment"});
    });
  }
};

TEST_F(AssistantQueriesTest, MovementsSumCategorisedEntriesInTheTargetCurrency) {
  // March holds six seeded transactions, of which three remain: the one in pounds alone, the
  // revaluation and the trashed one give no movement. Income comes out negative, as its category
  // entry is stored.
  auto outcome = queries.movements(TransactionFilter::ofMonth({2025, 3}), kToday, kEUR);
  EXPECT_EQ(outcome.value,
            (std::vector<MovementFigure>{
                {twoCurrencies.id, {2025, 3, 1}, shop, "Shop", eur(1000 + 1800)},
                {partlyPounds.id, {2025, 3, 3}, std::nullopt, std::nullopt, eur(300)},
                {pay.id, {2025, 3, 5}, std::nullopt, std::nullopt, eur(-200000)}}));
  // The code is reported although one of the movements with pounds is still in the list with its
  // euro part.
  EXPECT_EQ(outcome.unconvertible, CurrencyCodeSet{CurrencyCode("GBP")});

  // The same rate used the other way: 1000 euro cents divided by 0.90 are 1111.11, rounded to
  // 1111, and the 2000 dollar cents are taken as they are.
  TransactionFilter byPayee;
  byPayee.payeeIDs = {shop};
  EXPECT_EQ(queries.movements(byPayee, kToday, CurrencyCode("USD")).value,
            (std::vector<MovementFigure>{{twoCurrencies.id,
                                          {2025, 3, 1},
                                          shop,
                                          "Shop",
                                          Money(1111 + 2000, CurrencyCode("USD"))}}));
}

TEST_F(AssistantQueriesTest, MovementsOfACategoryAddThatCategorysPartOfASplit) {
  const Category home = makeCategory("Household");
  // The account entry of -10000 is split into 7000 and 3000, so each filter below must give a
  // different amount unless it keeps the same part.
  const LedgerTransaction split =
      movement({2025, 5, 1}, {makeEntry(a.id, -10000, "EUR"), makeEntry(a.id, 7000, "EUR", food.id),
                              makeEntry(a.id, 3000, "EUR", home.id)});
  database.writer().write([&](Connection& db) {
    testing::seedCategory(db, home);
    seedTransaction(db, split);
  });
  TransactionFilter filter = TransactionFilter::ofMonth({2025, 5});
  filter.categoryIDs = {food.id};
  EXPECT_EQ(queries.movements(filter, kToday, kEUR).value,
            (std::vector<MovementFigure>{
                {split.id, {2025, 5, 1}, std::nullopt, std::nullopt, eur(7000)}}));
  // Naming both categories must still give one movement, with 7000 + 3000 added up, not one for
  // each category.
  filter.categoryIDs = {food.id, home.id};
  EXPECT_EQ(queries.movements(filter, kToday, kEUR).value.at(0).amount, eur(10000));
  // Excluding a category leaves out its part alone.
  filter.categoryIDs.clear();
  filter.excludedCategoryIDs = {home.id};
  EXPECT_EQ(queries.movements(filter, kToday, kEUR).value.at(0).amount, eur(7000));
}

// movements() ordered as the largest expenses are (amount, then the later
// date, then the id text) and cut to `top`, with their count.
LargestMovements largestOfAll(SqlAssistantQueries& queries, const TransactionFilter& filter,
                              bool descending, std::int64_t top) {
  // Built from movements() alone, so that it can serve as the independent answer to compare
  // largestExpenses() with.
  std::vector<MovementFigure> all = queries.movements(filter, kToday, kEUR).value;
  std::sort(all.begin(), all.end(), [descending](const MovementFigure& a, const MovementFigure& b) {
    // The direction turns only the order of amounts. Equal amounts are ordered by later date and
    // then by id in both directions, so an ascending list is not simply the descending one
    // reversed.
    if (a.amount.minorUnits != b.amount.minorUnits)
      return descending ? a.amount.minorUnits > b.amount.minorUnits
                        : a.amount.minorUnits < b.amount.minorUnits;
    if (a.date != b.date) return a.date > b.date;
    return a.id.uuidString() < b.id.uuidString();
  });
  // The count is taken before the cut: with top 0 the list is empty but n still tells how many
  // movements match.
  LargestMovements result{.largest = {}, .n = static_cast<std::int64_t>(all.size())};
  for (std::size_t i = 0; i < all.size() && static_cast<std::int64_t>(i) < top; ++i)
    result.largest.push_back(all[i]);
  return result;
}

TEST_F(AssistantQueriesTest, LargestExpensesAreThoseOfTheMovementsInOrder) {
  const Uuid cafe = Uuid::random();
  // Ties on amount, on amount and day, in a month of euros alone; a refund; an expense beside a
  // valuation, and one in euros beside dollars.
  const LedgerTransaction tieEarly = movement(
      {2025, 2, 10}, {makeEntry(a.id, -700, "EUR"), makeEntry(a.id, 700, "EUR", food.id)}, cafe);
  // Equals the other two ties in amount but lies in March, so the period of February has two ties
  // and the whole ledger three.
  const LedgerTransaction tieLate1 =
      movement({2025, 3, 12}, {makeEntry(a.id, -700, "EUR"), makeEntry(a.id, 700, "EUR", food.id)});
  const LedgerTransaction tieLate2 = movement(
      {2025, 2, 12}, {makeEntry(a.id, -700, "EUR"), makeEntry(a.id, 700, "EUR", food.id)}, cafe);
  const LedgerTransaction refund =
      movement({2025, 4, 3}, {makeEntry(a.id, 250, "EUR"), makeEntry(a.id, -250, "EUR", food.id)});
  // Only the 400 on the food category may count. The valuation beside it must neither lower the
  // amount to 300 nor keep the transaction out.
  const LedgerTransaction withValuation =
      movement({2025, 4, 4}, {makeEntry(a.id, -400, "EUR"), makeEntry(a.id, 400, "EUR", food.id),
                              makeEntry(a.id, 100, "EUR"), makeEntry(a.id, -100, "EUR", value.id)});
  const LedgerTransaction dollars = movement(
      {2025, 5, 1}, {makeEntry(u.id, -5000, "USD"), makeEntry(u.id, 5000, "USD", food.id)});
  // Counts as 300 + 1800 = 2100, so its place in the order is right only if both currencies are
  // added before sorting.
  const LedgerTransaction both =
      movement({2025, 2, 20},
               {makeEntry(u.id, -2000, "USD"), makeEntry(u.id, 2000, "USD", food.id),
                makeEntry(a.id, -300, "EUR"), makeEntry(a.id, 300, "EUR", food.id)},
               cafe);
  database.writer().write([&](Connection& db) {
    testing::seedPayee(db, Payee{.id = cafe, .name = "Cafe"});
    for (const auto* t :
         {&tieEarly, &tieLate1, &tieLate2, &refund, &withValuation, &dollars, &both})
      seedTransaction(db, *t);
  });
  // Runs 90 combinations of flows, period, direction and length on each call. It is a lambda so
  // that the same comparison can be repeated once the rows have changed. A failed ASSERT inside it
  // leaves only the lambda, not the test.
  auto compareAll = [&](const char* when) {
    for (const std::set<LedgerFlow>& flows :
         {std::set{LedgerFlow::expense, LedgerFlow::refund}, std::set{LedgerFlow::expense},
          std::set{LedgerFlow::refund}})
      for (const TransactionFilter& period :
           {TransactionFilter{}, TransactionFilter::ofMonth({2025, 2}),
            TransactionFilter::ofMonth({2025, 3})})
        for (bool descending : {true, false})
          for (std::int64_t top : {0, 1, 2, 3, 50}) {
            // Both sets of a single flow print the size 1, so the trace alone does not tell an
            // expense run from a refund run.
            SCOPED_TRACE(::testing::Message() << when << " flows " << flows.size() << " top " << top
                                              << " descending " << descending);
            TransactionFilter filter = period;
            filter.flows = flows;
            // Must have a value for each of these filters, as they hold nothing but flows and
            // dates. An empty optional would mean that the question was left to another read.
            auto few = queries.largestExpenses(filter, kToday, kEUR, descending, top);
            ASSERT_TRUE(few.has_value());
            EXPECT_EQ(few->value, largestOfAll(queries, filter, descending, top));
            EXPECT_EQ(few->unconvertible, queries.movements(filter, kToday, kEUR).unconvertible);
            // The one pass over the entries finds what the probes of each
            // transaction's entries find.
            const detail::PlainDates dates = *detail::datesAlone(period, kToday);
            database.writer().read([&](Connection& db) {
              for (const detail::ExpenseSign sign :
                   {detail::ExpenseSign::any, detail::ExpenseSign::spent,
                    detail::ExpenseSign::refunded})
                EXPECT_EQ(detail::keptExpenseTally(db, dates, "EUR", sign, 0),
                          detail::keptExpenseTally(db, dates, "EUR", sign));
            });
          }
  };
  compareAll("as seeded");
  // An edit moves the transaction in the order; trashing takes it out.
  database.writer().write([&](Connection& db) {
    // Changes the category entry and leaves the account entry at -700, so the new place in the
    // order must come from the category side. At 9000 it passes the 5000 dollar cents, worth 4500,
    // that led before.
    db.prepare("UPDATE entry SET amountMinor = 9000 WHERE transactionId = ? AND categoryId = ?")
        .bindAll(tieEarly.id.uuidString(), food.id.uuidString())
        .run();
    db.prepare("UPDATE ledgerTransaction SET deletedAt = '2025-06-01T00:00:00Z' WHERE id = ?")
        .bindAll(tieLate1.id.uuidString())
        .run();
  });
  compareAll("after edits");
  TransactionFilter spending;
  spending.flows = {LedgerFlow::expense};
  // Tells apart a right order from two reads that agree on a stale one: the edited transaction
  // must now be first.
  EXPECT_EQ(queries.largestExpenses(spending, kToday, kEUR, true, 1)->value.largest.at(0).id,
            tieEarly.id);
}

TEST_F(AssistantQueriesTest, LargestExpensesLeaveOtherFiltersAndDoubtfulKeptRowsToTheEntries) {
  TransactionFilter byPayee;
  byPayee.flows = {LedgerFlow::expense};
  byPayee.payeeIDs = {shop};
  // An empty optional says that this read does not answer such a filter, which differs from an
  // answer with no movements. The shop does have an expense.
  EXPECT_EQ(queries.largestExpenses(byPayee, kToday, kEUR, true, 5), std::nullopt);
  TransactionFilter income;
  income.flows = {LedgerFlow::income};
  EXPECT_EQ(queries.largestExpenses(income, kToday, kEUR, true, 5), std::nullopt);
  database.writer().write([](Connection& db) {
    // Puts a row into the kept table that belongs to no seeded transaction. The filter below was
    // answered in the test above, so the refusal comes from this row.
    db.exec("INSERT INTO payeeMovement VALUES (1, '', '', '', NULL, 0, 0, 1)");
  });
  TransactionFilter spending;
  spending.flows = {LedgerFlow::expense};
  EXPECT_EQ(queries.largestExpenses(spending, kToday, kEUR, true, 5), std::nullopt);
}

TEST_F(AssistantQueriesTest, AdjustmentsApplyTheLineClausesToTheLineItself) {
  // An empty filter still leaves out the trash's coupon. The deposit in pounds is missing from the
  // list and appears only as an unconvertible currency.
  auto outcome = queries.adjustments({}, kToday, kEUR);
  EXPECT_EQ(outcome.value, (std::vector<AdjustmentFigure>{{{2025, 3, 1}, "Coupon", eur(-150)},
                                                          {{2025, 3, 5}, "Bonus", eur(900)}}));
  EXPECT_EQ(outcome.unconvertible, CurrencyCodeSet{CurrencyCode("GBP")});

  // The transaction of the coupon has a line of 2000 thousandths, but not the coupon itself.
  TransactionFilter large;
  large.minimumQuantityMilli = 2000;
  // The bonus has a quantity of 2000 itself and stays. The bound is inclusive.
  EXPECT_EQ(queries.adjustments(large, kToday, kEUR).value,
            (std::vector<AdjustmentFigure>{{{2025, 3, 5}, "Bonus", eur(900)}}));
}

TEST_F(AssistantQueriesTest, QuantitiesGroupByProductAndUnitAndSortBySpending) {
  // Sorted by money, largest first, with equal money by name: apples come before juice at 450
  // each. Milk by the piece is 200 + 900 = 1100 from two lines on different transactions.
  auto outcome = queries.quantities({}, kToday, kEUR);
  EXPECT_EQ(outcome.value,
            (std::vector<QuantityFigure>{// 2.000 without a unit and 1.000 without a unit: pieces.
                                         {milk, "Milk", std::nullopt, 3000, 2, eur(200 + 900)},
                                         {apples, "Apples", std::nullopt, 1000, 1, eur(450)},
                                         // Stored as "unit" with 1.5: still pieces.
                                         {juice, "Juice", std::nullopt, 1500, 1, eur(450)},
                                         // 1.5 without a unit: kilograms.
                                         {milk, "Milk", PackageUnit::kilogram, 1500, 1, eur(300)},
                                         {juice, "Juice", PackageUnit::kilogram, 500, 1, eur(120)},
                                         {juice, "Juice", PackageUnit::litre, 1000, 1, eur(100)}}));
  EXPECT_EQ(outcome.unconvertible, CurrencyCodeSet{CurrencyCode("GBP")});

  // The unit clause applies to the line, so juice sold by the piece or by weight on the same
  // receipt does not come along.
  TransactionFilter litres;
  litres.quantityUnits = {PackageUnit::litre};
  EXPECT_EQ(queries.quantities(litres, kToday, kEUR).value,
            (std::vector<QuantityFigure>{{juice, "Juice", PackageUnit::litre, 1000, 1, eur(100)}}));
}

// Figures of equal money and name (one product in two units) keep the
// order in which their first lines are read: by date, then transaction,
// then line order and id, whatever order the lines were written in.
TEST_F(AssistantQueriesTest, QuantitiesOfEqualMoneyAndNameKeepTheirFirstLinesOrder) {
  const Uuid rice = Uuid::random(), oats = Uuid::random();
  database.writer().write([&](Connection& db) {
    seedProduct(db, rice, "Rice");
    seedProduct(db, oats, "Oats");
    // Rice by weight on 3 March is written before rice by the piece on 1 March.
    seedReceiptLine(db, partlyPounds.id, food.id, {rice, "RICE KG", 500, "kilogram", 250});
    seedReceiptLine(db, twoCurrencies.id, food.id, {rice, "RICE", 1000, "unit", 250});
    // On one receipt, the line whose id sorts first comes first.
    const Uuid byWeight =
        seedReceiptLine(db, pay.id, food.id, {oats, "OATS KG", 250, "kilogram", 70});
    const Uuid byPiece = seedReceiptLine(db, pay.id, food.id, {oats, "OATS", 1000, {}, 70});
    auto rename = [&](const Uuid& from, const char* to) {
      db.prepare("UPDATE receiptLineItem SET id = ? WHERE id = ?")
          .bindAll(std::string(to), from.uuidString())
          .run();
    };
    // Gives the line written first the id that sorts last. Pieces are therefore expected before
    // kilograms, the reverse of the order of writing.
    rename(byWeight, "FFFFFFFF-0000-4000-8000-000000000001");
    rename(byPiece, "00000000-0000-4000-8000-000000000001");
  });

  // Only rice and oats are compared; the fixture's own products would add figures that this test
  // is not about.
  std::vector<QuantityFigure> found;
  for (const QuantityFigure& figure : queries.quantities({}, kToday, kEUR).value)
    if (figure.productID == rice || figure.productID == oats) found.push_back(figure);
  EXPECT_EQ(found,
            (std::vector<QuantityFigure>{{rice, "Rice", std::nullopt, 1000, 1, eur(250)},
                                         {rice, "Rice", PackageUnit::kilogram, 500, 1, eur(250)},
                                         {oats, "Oats", std::nullopt, 1000, 1, eur(70)},
                                         {oats, "Oats", PackageUnit::kilogram, 250, 1, eur(70)}}));
}

// A filter with no clause but its dates reads the lines once and finds
// their transactions and products in code; one with a clause that keeps
// everything (every status) joins them in the statement (as short periods
// do either way). Both give the same figures in the same order over dates, the trash, adjustments,
// lines without product, currencies without rate and a line of an unreadable date, which both skip.
TEST_F(AssistantQueriesTest, PlainQuantitiesAgreeWithTheJoinedRead) {
  const Uuid rice = Uuid::random();
  database.writer().write([&](Connection& db) {
    seedProduct(db, rice, "Rice");
    seedReceiptLine(db, partlyPounds.id, food.id, {rice, "RICE KG", 500, "kilogram", 250});
    seedReceiptLine(db, twoCurrencies.id, food.id, {rice, "RICE", 1000, "unit", 250});
    seedReceiptLine(db, pounds.id, food.id, {rice, "RICE UK", 1000, "unit", 40, "GBP"});
    const LedgerTransaction early =
        movement({2021, 5, 1}, {makeEntry(a.id, -60, "EUR"), makeEntry(a.id, 60, "EUR", food.id)});
    seedTransaction(db, early);
    seedReceiptLine(db, early.id, food.id, {rice, "RICE 2021", 1000, "unit", 60});
    // A day without its leading zeros does not read as a date, so the milk in dollars on this
    // transaction must be missing from both reads.
    db.prepare("UPDATE ledgerTransaction SET date = '2025-3-5' WHERE id = ?")
        .bindAll(pay.id.uuidString())
        .run();
  });
  // Names every status, so it removes nothing, yet it is a clause and thus sends the query down
  // the joined path.
  TransactionFilter every;
  every.statuses = {transactionStatusAllCases.begin(), transactionStatusAllCases.end()};
  const std::vector<DateWindow> windows = {
      DateWindow::allTime(),
      DateWindow::between(CalendarDate{2025, 3, 2}, CalendarDate{2025, 3, 3}),
      DateWindow::between(std::nullopt, CalendarDate{2025, 3, 1}),
      DateWindow::between(CalendarDate{2025, 3, 3}, std::nullopt),
      DateWindow::between(CalendarDate{2030, 1, 1}, std::nullopt),
      // Long enough to read every line, with bounds that leave some out.
      DateWindow::between(CalendarDate{2020, 1, 1}, CalendarDate{2025, 3, 2}),
      DateWindow::between(CalendarDate{2021, 5, 2}, std::nullopt)};
  for (std::size_t w = 0; w < windows.size(); ++w) {
    SCOPED_TRACE("window " + std::to_string(w));
    TransactionFilter plain;
    plain.dates = windows[w];
    every.dates = windows[w];
    const auto fast = queries.quantities(plain, kToday, kEUR);
    const auto joined = queries.quantities(every, kToday, kEUR);
    EXPECT_EQ(fast.value, joined.value);
    EXPECT_EQ(fast.unconvertible, joined.unconvertible);
  }
  // Guards against both reads agreeing on too little. The fixture's six figures remain, as milk by
  // the piece still has its euro line, and rice adds one by the piece and one by weight.
  EXPECT_EQ(queries.quantities({}, kToday, kEUR).value.size(), 8u);
}

// The adjustments of a filter with no clause but its dates are read from
// the line table once, each line's day found by its transaction; with a
// clause that keeps everything they are joined in the statement. Both give
// the same lines in the same order (day, transaction, position, line) over
// dates, the trash, currencies without rate and an unreadable date; a
// position not stored as a number is left to the statement.
TEST_F(AssistantQueriesTest, PlainAdjustmentsAgreeWithTheStatement) {
  const LedgerTransaction early =
      movement({2021, 5, 1}, {makeEntry(a.id, -60, "EUR"), makeEntry(a.id, 60, "EUR", food.id)});
  const LedgerTransaction sameDay =
      movement({2025, 3, 1}, {makeEntry(a.id, -20, "EUR"), makeEntry(a.id, 20, "EUR", food.id)});
  Uuid second;
  database.writer().write([&](Connection& db) {
    seedTransaction(db, early);
    seedTransaction(db, sameDay);
    // Stored after the lines of later days, and out of position.
    second = seedReceiptLine(db, twoCurrencies.id, food.id,
                             {{}, "Second coupon", 1000, {}, -40, "EUR", "adjustment"});
    seedReceiptLine(db, sameDay.id, food.id, {{}, "Same day", 1000, {}, -7, "EUR", "adjustment"});
    seedReceiptLine(db, early.id, food.id, {{}, "Early", 1000, {}, -3, "EUR", "adjustment"});
    seedReceiptLine(db, early.id, food.id, {{}, "Early USD", 1000, {}, 50, "USD", "adjustment"});
    // Written after the first coupon but placed before it, so an order by writing would differ
    // from the order by position.
    db.prepare("UPDATE receiptLineItem SET sortOrder = -1 WHERE id = ?")
        .bindAll(second.uuidString())
        .run();
    db.prepare("UPDATE ledgerTransaction SET date = '2025-3-5' WHERE id = ?")
        .bindAll(pay.id.uuidString())
        .run();
  });
  TransactionFilter every;
  every.statuses = {transactionStatusAllCases.begin(), transactionStatusAllCases.end()};
  const std::vector<DateWindow> windows = {
      DateWindow::allTime(),
      DateWindow::between(CalendarDate{2025, 3, 1}, CalendarDate{2025, 3, 3}),
      DateWindow::between(std::nullopt, CalendarDate{2025, 3, 1}),
      DateWindow::between(CalendarDate{2020, 1, 1}, CalendarDate{2025, 3, 2}),
      DateWindow::between(CalendarDate{2021, 5, 2}, std::nullopt)};
  // A lambda, since it runs again after the position is damaged. Only the dates of the shared
  // filter change between windows.
  auto agree = [&] {
    for (std::size_t w = 0; w < windows.size(); ++w) {
      SCOPED_TRACE("window " + std::to_string(w));
      TransactionFilter plain;
      plain.dates = windows[w];
      every.dates = windows[w];
      const auto fast = queries.adjustments(plain, kToday, kEUR);
      const auto joined = queries.adjustments(every, kToday, kEUR);
      EXPECT_EQ(fast.value, joined.value);
      EXPECT_EQ(fast.unconvertible, joined.unconvertible);
    }
  };
  agree();
  // Dollars have no rate in 2021; within a transaction by position.
  const auto all = queries.adjustments({}, kToday, kEUR).value;
  // Of the eight adjustment lines, three are missing: the deposit in pounds, the trashed coupon
  // and the bonus on the unreadable day.
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(all[0], (AdjustmentFigure{{2021, 5, 1}, "Early", eur(-3)}));
  // Looks for the line instead of using a fixed index, because another transaction has the same
  // day and the random ids decide which of the two comes first. Within one transaction the order
  // is certain.
  const auto moved = std::find_if(all.begin(), all.end(),
                                  [](const auto& f) { return f.rawText == "Second coupon"; });
  ASSERT_NE(moved, all.end());
  EXPECT_EQ(std::next(moved)->rawText, "Coupon");
  database.writer().write([&](Connection& db) {
    // SQLite keeps text that is no number as text even in a numeric column, so this position
    // cannot be compared as a number in code.
    db.prepare("UPDATE receiptLineItem SET sortOrder = 'x' WHERE id = ?")
        .bindAll(second.uuidString())
        .run();
  });
  agree();
}

TEST_F(AssistantQueriesTest, AccountBalanceCountsTheOpeningBalanceFromTheOpeningDate) {
  // Before the opening date a known account has a balance of zero; only an unknown id, as checked
  // below, gives no value.
  EXPECT_EQ(queries.accountBalance(a.id, {2019, 12, 31}), eur(0));
  EXPECT_EQ(queries.accountBalance(a.id, {2020, 1, 1}), eur(10000));
  EXPECT_EQ(queries.accountBalance(a.id, {2025, 3, 3}), eur(10000 - 1000 - 300));
  // Comes to 213000. The trashed 999 is not in it, and the two uncategorised entries of 40 cancel
  // out.
  EXPECT_EQ(queries.accountBalance(a.id, kToday), eur(10000 - 1000 - 300 + 5000 + 200000 - 700));
  EXPECT_EQ(queries.accountBalance(Uuid::random(), kToday), std::nullopt);

  database.writer().write([&](Connection& db) {
    db.prepare("UPDATE account SET deletedAt = '2025-05-01 00:00:00.000' WHERE id = ?")
        .bindAll(g.id.uuidString())
        .run();
  });
  // An account in the trash still answers, with its own currency: -500 - 100 pence.
  EXPECT_EQ(queries.accountBalance(g.id, kToday), Money(-600, CurrencyCode("GBP")));
}

// One read for every account, whichever side of the ledger's dates the day
// falls on (it sums the later transactions and the trash from the other side
// once the day is in the later half), gives each account's own balance.
TEST_F(AssistantQueriesTest, AccountBalancesAgreeWithEachAccountsBalanceOnEveryDay) {
  database.writer().write([&](Connection& db) {
    seedTransaction(
        db,
        movement({2025, 3, 20}, {makeEntry(a.id, -77, "EUR"), makeEntry(a.id, 77, "EUR", food.id)}),
        {.trashed = true});
    db.prepare("UPDATE account SET deletedAt = '2025-05-01 00:00:00.000' WHERE id = ?")
        .bindAll(g.id.uuidString())
        .run();
  });
  // The unknown id must give an empty place and the repeated id its balance twice, since results
  // are matched to ids by position alone.
  const std::vector<Uuid> ids{a.id, b.id, Uuid::random(), u.id, g.id, a.id};
  // Chosen around the edges: the day before the opening date and that date, days just before, on
  // and between transactions, the days of both trashed ones, and days after the last.
  const CalendarDate days[] = {{2019, 12, 31}, {2020, 1, 1},  {2025, 2, 28}, {2025, 3, 1},
                               {2025, 3, 3},   {2025, 3, 5},  {2025, 3, 6},  {2025, 3, 19},
                               {2025, 3, 20},  {2025, 3, 31}, {2025, 4, 1},  {2025, 4, 2},
                               {2025, 6, 15},  {2031, 1, 1}};
  for (const CalendarDate& day : days) {
    SCOPED_TRACE(day.isoString());
    std::vector<std::optional<Money>> each;
    for (const Uuid& id : ids) each.push_back(queries.accountBalance(id, day));
    EXPECT_EQ(queries.accountBalances(ids, day), each);
  }
  // A figure worked out by hand, 213700, in case both ways of reading are wrong alike. The trashed
  // entries of 6 and 20 March are not in it.
  EXPECT_EQ(queries.accountBalances({a.id}, {2025, 3, 31}),
            (std::vector<std::optional<Money>>{eur(10000 - 1000 - 300 + 5000 + 200000)}));
  EXPECT_TRUE(queries.accountBalances({}, kToday).empty());
}

TEST_F(AssistantQueriesTest, LedgerCountsLeaveOutTransfersAndTrash) {
  // The first date is that of the earliest seeded transaction, and firstMovementDate() must give
  // the same day on its own.
  EXPECT_EQ(queries.ledgerCounts(), (LedgerCounts{CalendarDate{2025, 3, 1}, 7, 1}));
  EXPECT_EQ(queries.firstMovementDate(), (CalendarDate{2025, 3, 1}));
}

TEST(AssistantQueries, AnEmptyLedgerHasNoFirstDateAndNoMovements) {
  SqlAssistantQueries queries{AppDatabase::inMemory()};
  // With no transaction there is no earliest date, so the date is empty while the counts are zero.
  EXPECT_EQ(queries.ledgerCounts(), (LedgerCounts{std::nullopt, 0, 0}));
  EXPECT_EQ(queries.firstMovementDate(), std::nullopt);
  EXPECT_TRUE(queries.movements({}, kToday, kEUR).value.empty());
}

TEST(AssistantQueries, AnUnreadableDateFailsMovementsButOnlyDropsLineRows) {
  AppDatabase database = AppDatabase::inMemory();
  SqlAssistantQueries queries{database};
  Account a = makeAccount("A");
  Category food = makeCategory("Food");
  Uuid milk = Uuid::random();
  LedgerTransaction bad =
      movement({2025, 1, 1}, {makeEntry(a.id, -10, "EUR"), makeEntry(a.id, 10, "EUR", food.id)});
  LedgerTransaction good =
      movement({2025, 1, 2}, {makeEntry(a.id, -20, "EUR"), makeEntry(a.id, 20, "EUR", food.id)});
  database.writer().write([&](Connection& db) {
    testing::seedAccount(db, a);
    testing::seedCategory(db, food);
    seedTransaction(db, bad);
    seedTransaction(db, good);
    seedProduct(db, milk, "Milk");
    for (const auto* t : {&bad, &good}) {
      seedReceiptLine(db, t->id, food.id, {milk, "MILK", 1000, {}, 5});
      seedReceiptLine(db, t->id, food.id, {{}, "Coupon", 1000, {}, -1, "EUR", "adjustment"});
    }
    // Well formed but impossible, unlike the date without leading zeros used above, so a check of
    // the text's shape alone would let it through.
    db.prepare("UPDATE ledgerTransaction SET date = '2025-02-30' WHERE id = ?")
        .bindAll(bad.id.uuidString())
        .run();
  });
  try {
    // Must throw and not skip the row, and the error has to name the table, the id and the column.
    // Without the FAIL() below, a read that throws nothing would pass unnoticed.
    queries.movements({}, kToday, kEUR);
    FAIL() << "read an impossible date";
  } catch (const CofferDBError& e) {
    EXPECT_EQ(e, CofferDBError(
                     CofferDBError::CorruptRow{"ledgerTransaction", bad.id.uuidString(), "date"}));
  }
  // Both transactions have the same two lines, so reading the bad one would show at once: two
  // coupons here, and below 2000 thousandths from two lines for 10 instead of 1000 from one for 5.
  EXPECT_EQ(queries.adjustments({}, kToday, kEUR).value,
            (std::vector<AdjustmentFigure>{{{2025, 1, 2}, "Coupon", eur(-1)}}));
  EXPECT_EQ(queries.quantities({}, kToday, kEUR).value,
            (std::vector<QuantityFigure>{{milk, "Milk", std::nullopt, 1000, 1, eur(5)}}));
}

}  // namespace
}  // namespace sql_assistant_queries_test
}  // namespace coffer
