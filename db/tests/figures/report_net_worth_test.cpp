/*
 * Checks net worth history, merchant spending and outflow observations on small seeded ledgers,
 * against totals worked out by hand or against a second way of reading the same rows. A test
 * builds a NetWorthSpace, seeds accounts, transactions and rates through its helpers, sometimes
 * alters stored rows with raw SQL, and then reads through the space's repository or through the
 * detail functions, which take the kind of read as an argument. The later tests also cover
 * payeeOutflow, a table kept by triggers, by comparing it with the same rows derived from the
 * ledger. Steps within a test build on the rows left by earlier ones, so their order matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/access/app_database.h"
#include "db/access/coffer_db_error.h"
#include "db/access/engine_failure.h"
#include "db/figures/report_figures_internal.h"
#include "db/figures/sql_report_repository.h"
#include "db/records/reference_records.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/tests/support/failure_test_support.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/record_test_support.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace report_net_worth_test {
namespace {

using testing::thrownFailure;

// Reports here are read in euros. Tests give dollars a rate where they need one, while pounds
// never get one, so a pound balance that is not zero must show up among the unconvertible
// currencies.
const CurrencyCode kEUR = CurrencyCode::eur();
const CurrencyCode kUSD = CurrencyCode::usd();
const CurrencyCode kGBP = CurrencyCode::gbp();

// Amounts are in minor units: eur(200) is 200 cents, not 200 euros.
Money eur(std::int64_t minor) { return Money(minor, kEUR); }

// A test database with fixed categories and payees, plus helpers that each write in a transaction
// of their own. The repository is built on the base class's database, which exists before this
// struct's members do, and it lives as long as the space, so whatever it keeps between reads
// carries over from one call to the next.
struct NetWorthSpace : testing::TestSpace {
  SqlReportRepository reports{database};
  Category food = testing::makeCategory("Food");
  Category salary = testing::makeCategory("Salary", CategoryKind::income);
  Category revalue = testing::makeCategory("Revalue", CategoryKind::valuation);
  Payee shop{.id = Uuid::random(), .name = "Shop"};
  Payee bakery{.id = Uuid::random(), .name = "Bakery"};
  Payee employer{.id = Uuid::random(), .name = "Employer"};

  // Categories and payees are stored up front, so that entries and transactions seeded later can
  // refer to their ids.
  NetWorthSpace() {
    write([&](Connection& db) {
      for (const Category* c : {&food, &salary, &revalue}) testing::seedCategory(db, *c);
      for (const Payee* p : {&shop, &bakery, &employer}) testing::seedPayee(db, *p);
    });
  }

  // The opening balance counts from the month of `opened`: 500 opened on 15 March is missing from
  // February's point and part of March's.
  Account account(const char* name, const char* currency, std::int64_t opening, CalendarDate opened,
                  bool archived = false) {
    Account a = testing::makeAccount(name, currency, AccountType::checking, opening);
    a.openingDate = opened;
    a.isArchived = archived;
    write([&](Connection& db) { testing::seedAccount(db, a); });
    return a;
  }
  // Both links are overwritten, even with nothing: a payee or refund link already set on `t` is
  // lost unless it is passed here as well. The returned copy holds what was stored, and its id
  // serves later SQL and refund links.
  LedgerTransaction seed(LedgerTransaction t, std::optional<Uuid> payee = std::nullopt,
                         std::optional<Uuid> refunds = std::nullopt) {
    t.payeeID = payee;
    t.refundsTransactionID = refunds;
    write([&](Connection& db) { testing::seedTransaction(db, t); });
    return t;
  }
  // `spent` leaves `from` into `category`.
  LedgerTransaction spend(const Account& from, const Category& category, std::int64_t spent,
                          CalendarDate on, std::optional<Uuid> payee = std::nullopt,
                          std::optional<Uuid> refunds = std::nullopt) {
    // The account side gets -spent in the account's own currency. A negative `spent` therefore
    // brings money in: -300 on the salary category is income of 300, and -20 on food with a
    // purchase's id is a refund.
    return seed(
        testing::makeCategorised(from.id, category.id, -spent, on, from.currency.code().c_str()),
        payee, refunds);
  }
  // One unit of `currency` is worth `euros` whole euros from `on` until a later rate takes over.
  // There is no rate before the first such day, which several tests rely on to get unconvertible
  // amounts.
  void rate(const CurrencyCode& currency, CalendarDate on, std::int64_t euros) {
    FXRate r(Uuid::random(), currency, kEUR, euros, 0, on);
    write([&](Connection& db) { ExchangeRateRecord::fromRate(r, testing::seedTime()).insert(db); });
  }
  // Writes straight to the tables, past the repositories, so a test can store values such as half
  // a date, a lower-case currency or an id that does not parse. The database's triggers still run.
  void sql(const std::string& statement) {
    write([&](Connection& db) { db.exec(statement); });
  }
};

// Both ends are included: 1 to 6 gives six months. The months follow one another without a gap, as
// netWorthHistory demands.
std::vector<YearMonth> months2024(std::int64_t from, std::int64_t to) {
  std::vector<YearMonth> months;
  for (std::int64_t m = from; m <= to; ++m) months.push_back({2024, m});
  return months;
}

// Keeps the totals alone; the month of a point and its currencies without a rate are dropped, so a
// test that cares about those has to check them separately.
std::vector<std::int64_t> points(const std::vector<NetWorthPoint>& list) {
  std::vector<std::int64_t> out;
  for (const auto& p : list) out.push_back(p.total.minorUnits);
  return out;
}

// Without accounts each month asked for still gets a point, of zero. Asking for no months gives no
// points, and a list that skips a month, such as January then March, is refused as an invalid
// argument.
TEST(ReportNetWorth, EmptyLedgerGivesZeroPoints) {
  NetWorthSpace space;
  auto history = space.reports.netWorthHistory(months2024(1, 2), kEUR);
  EXPECT_EQ(history.value,
            (std::vector<NetWorthPoint>{{{2024, 1}, eur(0), {}}, {{2024, 2}, eur(0), {}}}));
  EXPECT_TRUE(history.unconvertible.empty());
  EXPECT_TRUE(space.reports.netWorthHistory({}, kEUR).value.empty());
  EXPECT_THROW(space.reports.netWorthHistory({{2024, 1}, {2024, 3}}, kEUR), std::invalid_argument);
}

// Follows one balance over six months while an account opens midway and an archived one takes part
// in a transfer.
TEST(ReportNetWorth, OpeningsMovementsAndArchivedAccounts) {
  NetWorthSpace space;
  Account main = space.account("Main", "EUR", 1000, {2023, 6, 1});
  Account later = space.account("Later", "EUR", 500, {2024, 3, 15});
  // Neither the opening 700 of this archived account, nor its spending of 40, nor the 200
  // transferred to it may reach a total.
  Account archived = space.account("Old", "EUR", 700, {2023, 1, 1}, true);
  space.spend(main, space.food, 100, {2023, 12, 5});  // before the first month
  space.spend(main, space.food, 50, {2024, 2, 10});
  space.spend(main, space.salary, -300, {2024, 5, 1});
  space.spend(archived, space.food, 40, {2024, 1, 3});
  // A transfer to the archived account: only the live leg counts.
  space.seed(testing::makeTransfer(main.id, archived.id, 200, {2024, 4, 1}));
  (void)later;

  // January 1000 - 100 = 900, where the December spending already counts; February 900 - 50 = 850;
  // March adds the new account's 500 for 1350; April loses the 200 transferred out, 1150; May
  // gains 300, 1450. June has no movement and repeats May.
  auto history = space.reports.netWorthHistory(months2024(1, 6), kEUR);
  EXPECT_EQ(points(history.value), (std::vector<std::int64_t>{900, 850, 1350, 1150, 1450, 1450}));
  EXPECT_TRUE(history.unconvertible.empty());
}

// A point uses the rate in force at its own month's end, not today's and not the one of the day
// the money came in.
TEST(ReportNetWorth, ForeignBalancesConvertAtEachMonthEnd) {
  NetWorthSpace space;
  space.account("Dollars", "USD", 100, {2023, 1, 1});
  space.account("Pounds", "GBP", 10, {2024, 2, 10});
  // A zero balance needs no rate: this account exists in January, yet January's point must not
  // name pounds as unconvertible.
  Account zero = space.account("Zero pounds", "GBP", 0, {2023, 1, 1});
  (void)zero;
  space.rate(kUSD, {2024, 1, 1}, 2);
  space.rate(kUSD, {2024, 2, 20}, 3);

  // The 100 dollars are worth 200 in January and 300 in February, because the rate of 20 February
  // holds at that month's end. The 10 pounds opened on 10 February are left out of the second
  // total and named there, and once more for the history as a whole.
  auto history = space.reports.netWorthHistory(months2024(1, 2), kEUR);
  ASSERT_EQ(history.value.size(), 2u);
  EXPECT_EQ(history.value[0], (NetWorthPoint{{2024, 1}, eur(200), {}}));
  EXPECT_EQ(history.value[1], (NetWorthPoint{{2024, 2}, eur(300), {kGBP}}));
  EXPECT_EQ(history.unconvertible, CurrencyCodeSet{kGBP});
}

// A currency stored in two letter cases is one balance; an account deleted
// by sync counts neither its opening balance nor its movements.
TEST(ReportNetWorth, CurrencyCaseAndDeletedAccounts) {
  NetWorthSpace space;
  Account main = space.account("Main", "EUR", 0, {2023, 1, 1});
  Account gone = space.account("Gone", "EUR", 400, {2023, 1, 1});
  auto a = space.seed(testing::makeTransfer(gone.id, main.id, 100, {2024, 1, 5}));
  auto b = space.seed(testing::makeTransfer(gone.id, main.id, 10, {2024, 1, 6}));
  auto early = space.seed(testing::makeTransfer(gone.id, main.id, 1, {2023, 5, 6}));
  // Two of the three transfers are now stored as 'eur' and one stays 'EUR'. One of the lower-case
  // ones lies before the asked month and one inside it, so both the starting balance and the
  // month's movements meet the mixed case.
  space.sql("UPDATE entry SET currency = 'eur' WHERE transactionId IN ('" + a.id.uuidString() +
            "', '" + early.id.uuidString() + "')");
  space.sql("UPDATE account SET deletedAt = '2024-01-01 00:00:00.000' WHERE id = '" +
            gone.id.uuidString() + "'");
  (void)b;

  // The live account received 100 + 10 + 1 = 111. The deleted account's opening 400 and its three
  // outgoing legs are ignored, otherwise the transfers would cancel out.
  EXPECT_EQ(points(space.reports.netWorthHistory(months2024(1, 1), kEUR).value),
            (std::vector<std::int64_t>{111}));
}

// A single late month is summed from the other side of the ledger (the
// whole less what came later and what is in the trash); each month's point
// is the one a history from the start gives.
TEST(ReportNetWorth, ALateMonthAloneMatchesTheHistoryFromTheStart) {
  NetWorthSpace space;
  Account main = space.account("Main", "EUR", 1000, {2023, 12, 1});
  Account dollars = space.account("Dollars", "USD", 500, {2024, 2, 1});
  Account pounds = space.account("Pounds", "GBP", 0, {2024, 1, 1});
  Account archived = space.account("Old", "EUR", 700, {2023, 1, 1}, true);
  Account gone = space.account("Gone", "EUR", 300, {2023, 1, 1});
  // Dollars convert at 2 up to June and at 3 from July, so a month read alone that took the wrong
  // rate would differ from the history.
  space.rate(kUSD, {2024, 1, 1}, 2);
  space.rate(kUSD, {2024, 7, 1}, 3);
  for (std::int64_t m = 1; m <= 12; ++m) {
    space.spend(main, space.food, 10 * m, {2024, m, 3});
    // Pays in m dollars in month m. January's comes before the account's opening date of 1
    // February and still counts: the 78 in the December sum is 1 + 2 + ... + 12.
    space.spend(dollars, space.salary, -m, {2024, m, 10});
    space.seed(testing::makeTransfer(main.id, archived.id, 5, {2024, m, 12}));
    space.seed(testing::makeTransfer(gone.id, main.id, 7, {2024, m, 14}));
  }
  // From September the pounds stand at -4 with no rate, so the points from then on name the
  // currency; before that the balance is zero and goes unmentioned.
  space.spend(pounds, space.food, 4, {2024, 9, 9});
  // These two go to the trash further down. One lies early and one late in the year, so for a
  // middle month one trashed row falls on each side of the month's end.
  auto trashedEarly = space.spend(main, space.food, 1000, {2024, 2, 2});
  auto trashedLate = space.spend(main, space.food, 2000, {2024, 10, 2});
  space.spend(main, space.food, 3000, {2025, 1, 10});  // after the last month
  // An account side in two currencies and two letter cases.
  auto mixed = space.spend(main, space.food, 40, {2024, 11, 5});
  auto lower = space.spend(main, space.food, 60, {2024, 4, 5});
  space.sql("UPDATE entry SET currency = 'USD' WHERE categoryId IS NULL AND transactionId = '" +
            mixed.id.uuidString() + "'");
  space.sql("UPDATE entry SET currency = 'eur' WHERE transactionId = '" + lower.id.uuidString() +
            "'");
  space.sql("UPDATE ledgerTransaction SET deletedAt = '2025-01-01 00:00:00.000' WHERE id IN ('" +
            trashedEarly.id.uuidString() + "', '" + trashedLate.id.uuidString() + "')");
  space.sql("UPDATE account SET deletedAt = '2024-01-01 00:00:00.000' WHERE id = '" +
            gone.id.uuidString() + "'");

  // The history over the whole year is the reference. Each month is then asked for alone and has
  // to give the same total and the same currencies without a rate.
  const auto history = space.reports.netWorthHistory(months2024(1, 12), kEUR);
  ASSERT_EQ(history.value.size(), 12u);
  for (std::int64_t m = 1; m <= 12; ++m) {
    SCOPED_TRACE(m);
    const auto alone = space.reports.netWorthHistory({{2024, m}}, kEUR);
    ASSERT_EQ(alone.value.size(), 1u);
    EXPECT_EQ(alone.value[0], history.value[static_cast<std::size_t>(m - 1)]);
  }
  // December: euros 1000 − 780 food − 60 out + 84 in − 60 in lower case;
  // dollars 500 + 78 − 40 at 3; pounds left out.
  EXPECT_EQ(history.value.back(), (NetWorthPoint{{2024, 12}, eur(184 + 1614), {kGBP}}));
}

// Movements of a month beyond the 64-bit range fail as money out of bounds,
// as the engine's sum meets them.
TEST(ReportNetWorth, MonthOfMovementsOutOfRangeFails) {
  NetWorthSpace space;
  Account main = space.account("Main", "EUR", 0, {2023, 1, 1});
  // INT64_MAX / 2 + 1 is 2^62, which fits on its own. Two of them in January add up to 2^63 on the
  // account side, one more than the largest 64-bit value.
  for (std::int64_t day : {5, 6})
    space.spend(main, space.salary, -(INT64_MAX / 2 + 1), {2024, 1, day});
  EXPECT_EQ(
      thrownFailure<MoneyError>([&] { space.reports.netWorthHistory(months2024(1, 2), kEUR); }),
      MoneyError(MoneyError::AmountOutOfBounds{}));
}

// Covers refunds, equal totals, transactions without a payee, categories that are no spending, and
// a currency without a rate.
TEST(ReportMerchants, NetSpendPerPayeeLargestFirst) {
  NetWorthSpace space;
  Account main = space.account("Main", "EUR", 0, {2023, 1, 1});
  Account dollars = space.account("Dollars", "USD", 0, {2023, 1, 1});
  auto purchase = space.spend(main, space.food, 50, {2024, 3, 1}, space.shop.id);
  // A refund lowers its payee's total but still counts as a transaction: Shop ends with 50 - 20 =
  // 30 over 2.
  space.spend(main, space.food, -20, {2024, 3, 9}, space.shop.id, purchase.id);
  space.spend(main, space.food, 30, {2024, 3, 2}, space.bakery.id);
  space.spend(main, space.food, 12, {2024, 3, 3});
  // The employer must not appear at all: income and valuation entries are not spending, however
  // large they are.
  space.spend(main, space.salary, -900, {2024, 3, 4}, space.employer.id);
  space.spend(main, space.revalue, 999, {2024, 3, 5}, space.employer.id);
  // Bakery's total stays at 30 because these dollars cannot be converted, yet its count below is
  // 2: the transaction is counted although its amount is left out.
  space.spend(dollars, space.food, 5, {2024, 3, 6}, space.bakery.id);  // no rate

  const CalendarDate from{2024, 3, 1}, to{2024, 3, 31};
  auto top = space.reports.topMerchants(from, to, kEUR, 10);
  ASSERT_EQ(top.value.size(), 3u);
  // Equal totals by name: Bakery before Shop.
  EXPECT_EQ(top.value[0], (MerchantSpend{space.bakery.id, "Bakery", eur(30), 2}));
  EXPECT_EQ(top.value[1], (MerchantSpend{space.shop.id, "Shop", eur(30), 2}));
  EXPECT_EQ(top.value[2], (MerchantSpend{std::nullopt, "", eur(12), 1}));
  EXPECT_EQ(top.unconvertible, CurrencyCodeSet{kUSD});

  // The limit cuts the list of payees, not the currencies reported: even with a limit of 0 the
  // dollars are still named.
  EXPECT_EQ(space.reports.topMerchants(from, to, kEUR, 1).value.size(), 1u);
  auto none = space.reports.topMerchants(from, to, kEUR, 0);
  EXPECT_TRUE(none.value.empty());
  EXPECT_EQ(none.unconvertible, CurrencyCodeSet{kUSD});
}

// An observation stands for one account entry with a negative amount in a transaction that has a
// payee, so one transaction can give several.
TEST(ReportRecurrence, OneObservationPerOutgoingAccountEntry) {
  NetWorthSpace space;
  Account main = space.account("Main", "EUR", 0, {2023, 1, 1});
  Account card = space.account("Card", "EUR", 0, {2023, 1, 1});
  Account dollars = space.account("Dollars", "USD", 0, {2023, 1, 1});
  space.rate(kUSD, {2024, 1, 1}, 2);

  // A single purchase of 50 paid from two accounts, 30 and 20. It must give two observations that
  // share the transaction, payee and category.
  LedgerTransaction split;
  split.id = Uuid::random();
  split.date = {2024, 3, 2};
  split.entries = {testing::makeEntry(main.id, -30, "EUR"), testing::makeEntry(card.id, -20, "EUR"),
                   testing::makeEntry(main.id, 50, "EUR", space.food.id)};
  space.seed(split, space.shop.id);
  // A transfer with a payee is observed too, on the side the money leaves. It has no category
  // entry, so its observation has no category.
  auto moved =
      space.seed(testing::makeTransfer(main.id, card.id, 70, {2024, 3, 1}), space.bakery.id);
  auto dollar = space.spend(dollars, space.food, 4, {2024, 3, 3}, space.shop.id);
  space.spend(main, space.food, 9, {2024, 3, 4});                          // no payee
  space.spend(main, space.salary, -900, {2024, 3, 5}, space.employer.id);  // an inflow

  // Results come by date, so the transfer of 1 March leads although it was seeded after the split.
  // The dollar purchase comes out as 4 × 2 = 8 euros.
  auto found = space.reports.recurrenceObservations({2024, 3, 1}, {2024, 3, 31}, kEUR);
  std::vector<RecurrenceObservation> expected{
      {moved.id, space.bakery.id, main.id, std::nullopt, {2024, 3, 1}, eur(70)},
      {split.id, space.shop.id, main.id, space.food.id, {2024, 3, 2}, eur(30)},
      {split.id, space.shop.id, card.id, space.food.id, {2024, 3, 2}, eur(20)},
      {dollar.id, space.shop.id, dollars.id, space.food.id, {2024, 3, 3}, eur(8)}};
  // The split's two outflows come in the database's order of its entries.
  ASSERT_EQ(found.value.size(), expected.size());
  EXPECT_EQ(found.value[0], expected[0]);
  EXPECT_EQ(found.value[3], expected[3]);
  EXPECT_TRUE((found.value[1] == expected[1] && found.value[2] == expected[2]) ||
              (found.value[1] == expected[2] && found.value[2] == expected[1]));
  EXPECT_TRUE(found.unconvertible.empty());

  // Before any rate the dollars are left out and named.
  auto early = space.spend(dollars, space.food, 4, {2023, 6, 1}, space.shop.id);
  // The one dollar rate starts on 1 January 2024 and is not applied to earlier days.
  auto before = space.reports.recurrenceObservations({2023, 6, 1}, {2023, 6, 30}, kEUR);
  EXPECT_TRUE(before.value.empty());
  EXPECT_EQ(before.unconvertible, CurrencyCodeSet{kUSD});

  // As text '2023-06-1x' still sorts between '2023-06-01' and '2023-06-30', so the row stays in
  // the window and fails when its date is parsed. The date is reported even though no dollar rate
  // reaches June 2023, unlike the damaged payee id in the next test.
  space.sql("UPDATE ledgerTransaction SET date = '2023-06-1x' WHERE id = '" +
            early.id.uuidString() + "'");
  EXPECT_EQ(
      thrownFailure<CofferDBError>([&] {
        space.reports.recurrenceObservations({2023, 6, 1}, {2023, 6, 30}, kEUR);
      }),
      CofferDBError(CofferDBError::CorruptRow{"ledgerTransaction", early.id.uuidString(), "date"}));
}

// Settles which category a split transaction gets, and which comes first for a damaged row: the
// missing rate or the bad payee id.
TEST(ReportRecurrence, SmallestCategoryIdAndDamagedIdsInCheckOrder) {
  NetWorthSpace space;
  Account main = space.account("Main", "EUR", 0, {2023, 1, 1});
  Account dollars = space.account("Dollars", "USD", 0, {2023, 1, 1});
  Category rent = testing::makeCategory("Rent");
  Category fuel = testing::makeCategory("Fuel");
  space.write([&](Connection& db) {
    testing::seedCategory(db, rent);
    testing::seedCategory(db, fuel);
  });

  // A transaction's category is its smallest category id, whatever the
  // order of its entries.
  std::vector<const Category*> parts{&space.food, &rent, &fuel};
  // The ids are random, so which of the three categories is smallest changes from run to run; it
  // is found by comparing the ids as text.
  std::string smallest = space.food.id.uuidString();
  for (const Category* c : parts) smallest = std::min(smallest, c->id.uuidString());
  LedgerTransaction split;
  split.id = Uuid::random();
  split.date = {2024, 3, 2};
  split.entries = {testing::makeEntry(main.id, -60, "EUR")};
  for (const Category* c : parts)
    split.entries.push_back(testing::makeEntry(main.id, 20, "EUR", c->id));
  // The split pays 60 from one account into three categories of 20. It has one outflow, so one
  // observation is expected and not one per category.
  space.seed(split, space.shop.id);
  auto found = space.reports.recurrenceObservations({2024, 3, 1}, {2024, 3, 31}, kEUR);
  ASSERT_EQ(found.value.size(), 1u);
  EXPECT_EQ(found.value[0].categoryID, Uuid::parse(smallest));

  // A payee id that does not parse: skipped with its currency while that
  // currency has no rate, reported by the transaction's stored id otherwise.
  space.sql(
      "INSERT INTO payee (id, name, createdAt, updatedAt) VALUES ('not-an-id', 'Damaged', "
      "'2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z')");
  auto dollar = space.spend(dollars, space.food, 4, {2024, 4, 1}, space.shop.id);
  space.sql("UPDATE ledgerTransaction SET payeeId = 'not-an-id' WHERE id = '" +
            dollar.id.uuidString() + "'");
  // No rate exists yet, so the row is dropped before its payee id is parsed, and nothing is
  // thrown.
  auto skipped = space.reports.recurrenceObservations({2024, 4, 1}, {2024, 4, 30}, kEUR);
  EXPECT_TRUE(skipped.value.empty());
  EXPECT_EQ(skipped.unconvertible, CurrencyCodeSet{kUSD});
  // With a rate for that same day the amount converts, the read goes on to the payee id, and the
  // same row now fails.
  space.rate(kUSD, {2024, 4, 1}, 2);
  EXPECT_EQ(thrownFailure<CofferDBError>([&] {
              space.reports.recurrenceObservations({2024, 4, 1}, {2024, 4, 30}, kEUR);
            }),
            CofferDBError(
                CofferDBError::CorruptRow{"ledgerTransaction", dollar.id.uuidString(), "payeeId"}));
}

// Compares the three kinds of read over a crowded ledger, where the order of ties and the handling
// of odd rows could tell them apart.
TEST(ReportRecurrence, MergedReadGivesWhatTheReadByDateGives) {
  NetWorthSpace space;
  Account main = space.account("Main", "EUR", 0, {2023, 1, 1});
  Account card = space.account("Card", "EUR", 0, {2023, 1, 1});
  Account dollars = space.account("Dollars", "USD", 0, {2023, 1, 1});
  space.rate(kUSD, {2024, 3, 5}, 2);  // earlier dollars are unconvertible
  Category rent = testing::makeCategory("Rent");
  space.write([&](Connection& db) { testing::seedCategory(db, rent); });
  const Category* categories[] = {&space.food, &rent, &space.salary};
  const Account* accounts[] = {&main, &card, &dollars};
  const Uuid* payees[] = {&space.shop.id, &space.bakery.id, &space.employer.id};

  // Many transactions a day (ties by id), splits with several outflows on
  // one or more accounts (equal amounts too) and several categories,
  // transfers, inflows, zero amounts, no payee and the trash.
  std::mt19937 random(7);
  // Gives 0 to n - 1; n must be positive. The generator's seed is fixed, but the transaction ids
  // stay random, so ties by id fall differently on each run.
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int i = 0; i < 160; ++i) {
    LedgerTransaction t;
    t.id = Uuid::random();
    t.date = {2024, 3, 1 + pick(10)};
    const Account& from = *accounts[pick(3)];
    const std::string currency = from.currency.code();
    const int shape = pick(6);
    // Of six shapes, one is a transfer, one an inflow from salary, and the other four are
    // purchases with one to three outflows and one to three category entries.
    if (shape == 0) {
      t.entries = testing::makeTransfer(from.id, accounts[pick(3)]->id, 5 + pick(3), t.date,
                                        currency.c_str())
                      .entries;
    } else if (shape == 1) {
      t.entries = {testing::makeEntry(from.id, 900, currency.c_str()),
                   testing::makeEntry(from.id, -900, currency.c_str(), space.salary.id)};
    } else {
      const int outflows = 1 + pick(3), parts = 1 + pick(3);
      std::int64_t total = 0;
      for (int k = 0; k < outflows; ++k) {
        // One amount in four is zero, which is not an outflow and must give no observation; the
        // rest are -1 to -3, small enough for equal amounts to be common.
        const std::int64_t amount = pick(4) == 0 ? 0 : -(1 + pick(3));
        total -= amount;
        t.entries.push_back(testing::makeEntry(accounts[pick(2)]->id, amount, "EUR"));
      }
      // The first category entry takes the whole total and the others zero, so the transaction
      // balances: outflows of -2 and -3 give a total of 5, split as 5, 0, 0. Up to three
      // categories are drawn, possibly the same one twice.
      for (int k = 0; k < parts; ++k)
        t.entries.push_back(
            testing::makeEntry(main.id, k == 0 ? total : 0, "EUR", categories[pick(3)]->id));
      // Mixes account and category entries, so that a read cannot lean on the outflows being
      // stored first.
      std::shuffle(t.entries.begin(), t.entries.end(), random);
    }
    t.payeeID = pick(8) == 0 ? std::nullopt : std::optional<Uuid>(*payees[pick(3)]);
    space.write([&](Connection& db) {
      // About one transaction in ten is stored already in the trash and must be missing from each
      // read.
      testing::seedTransaction(db, t, testing::TransactionSeed{.trashed = pick(10) == 0});
    });
  }

  // Two outflows of one account in two currencies: by amount, not currency.
  LedgerTransaction mixed;
  mixed.id = Uuid::random();
  mixed.date = {2024, 3, 6};
  mixed.entries = {testing::makeEntry(main.id, -1, "EUR"), testing::makeEntry(main.id, -2, "USD"),
                   testing::makeEntry(main.id, 1, "EUR", rent.id)};
  space.seed(mixed, space.shop.id);

  // Names the kind of read directly, where the repository would pick one itself.
  auto read = [&](CalendarDate from, CalendarDate to, detail::OutflowsRead how) {
    return space.read(
        [&](Connection& db) { return detail::recurrenceObservations(db, from, to, kEUR, how); });
  };
  // The ten seeded days, a single day, a stretch across 5 March when the dollar rate begins, a
  // whole year around the data, and a year with nothing in it.
  const std::vector<std::pair<CalendarDate, CalendarDate>> windows{{{2024, 3, 1}, {2024, 3, 10}},
                                                                   {{2024, 3, 3}, {2024, 3, 3}},
                                                                   {{2024, 3, 2}, {2024, 3, 7}},
                                                                   {{2024, 1, 1}, {2024, 12, 31}},
                                                                   {{2025, 1, 1}, {2025, 12, 31}}};
  for (const auto& [from, to] : windows) {
    SCOPED_TRACE(from.isoString() + " to " + to.isoString());
    const auto byDate = read(from, to, detail::OutflowsRead::byDate);
    EXPECT_EQ(byDate, read(from, to, detail::OutflowsRead::merged));
    EXPECT_EQ(byDate, read(from, to, detail::OutflowsRead::stored));
    // Equal results would prove little if they were empty, so this window must hold more than 100
    // observations and must have met dollars from before the rate.
    if (from == CalendarDate{2024, 3, 1}) {
      EXPECT_GT(byDate.value.size(), 100u);
      EXPECT_EQ(byDate.unconvertible, CurrencyCodeSet{kUSD});
    }
  }

  // Damaged rows fail both reads with the same error: the first in order.
  auto undated = space.spend(main, space.food, 3, {2024, 3, 4}, space.shop.id);
  space.spend(main, space.food, 3, {2024, 3, 7}, space.shop.id);
  // As text '2024-03-0x' sorts after '2024-03-09' and before '2024-03-10', so this row lies inside
  // both windows read below and comes after the valid days up to the 9th.
  space.sql("UPDATE ledgerTransaction SET date = '2024-03-0x' WHERE id = '" +
            undated.id.uuidString() + "'");
  space.sql(
      "INSERT INTO payee (id, name, createdAt, updatedAt) VALUES ('not-an-id', 'Damaged', "
      "'2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z')");
  space.sql(
      "UPDATE ledgerTransaction SET payeeId = 'not-an-id' WHERE date >= '2024-03-06' AND "
      "date < '2024-03-08'");
  // The window from 1 March meets the bad payee ids of the 6th and 7th before the bad date. The
  // one from 8 March leaves those days out, so the bad date is the first damage it meets. Each
  // start thus yields a different error.
  for (CalendarDate from : {CalendarDate{2024, 3, 1}, CalendarDate{2024, 3, 8}}) {
    SCOPED_TRACE(from.isoString());
    auto failure = [&](detail::OutflowsRead how) {
      return thrownFailure<CofferDBError>([&] { read(from, {2024, 3, 10}, how); });
    };
    const auto byDate = failure(detail::OutflowsRead::byDate);
    // Without this, three reads that all failed to throw would compare equal and pass.
    ASSERT_TRUE(byDate.has_value());
    EXPECT_EQ(byDate, failure(detail::OutflowsRead::merged));
    EXPECT_EQ(byDate, failure(detail::OutflowsRead::stored));
  }
}

// The outflows as the triggers keep them, and as the ledger's rows give them.
constexpr const char* kKeptOutflows =
    "SELECT entryRowid, day, transactionId, payeeId, accountId, amountMinor, currency, "
    "categoryId FROM payeeOutflow ORDER BY entryRowid";
// Derives the kept table from the ledger: account entries with a negative amount, in a transaction
// with a payee and outside the trash, each with the transaction's smallest category id, or null
// for a transfer. The columns and the order by rowid match the query above, so the two results can
// be compared row by row.
constexpr const char* kOutflowsOfTheRows =
    "SELECT e.rowid, t.date, t.id, t.payeeId, e.accountId, e.amountMinor, e.currency, "
    "(SELECT MIN(c.categoryId) FROM entry c WHERE c.transactionId = t.id AND c.categoryId >= '') "
    "FROM ledgerTransaction t JOIN entry e ON e.transactionId = t.id "
    "WHERE e.categoryId IS NULL AND e.amountMinor < 0 AND t.payeeId IS NOT NULL "
    "AND t.deletedAt IS NULL ORDER BY e.rowid";

// Every row of a statement, each value with its type.
std::vector<std::string> rowsOf(Connection& db, const char* sql) {
  // A value is written as SQLite's type number, a colon, its text and a bar: the integer -7 gives
  // 1:-7| and a null gives 5:|, which keeps a null apart from an empty text.
  std::vector<std::string> rows;
  Statement statement = db.prepare(sql);
  while (statement.step()) {
    std::string row;
    for (int i = 0; i < sqlite3_column_count(statement.handle()); ++i)
      row += std::to_string(sqlite3_column_type(statement.handle(), i)) + ":" +
             (statement.isNull(i) ? "" : std::string(statement.textView(i))) + "|";
    rows.push_back(std::move(row));
  }
  return rows;
}

// Runs a long chain of changes and after each one compares the triggers' table with what the
// ledger's rows give.
TEST(ReportRecurrence, KeptOutflowsFollowEveryKindOfChange) {
  NetWorthSpace space;
  Account main = space.account("Main", "EUR", 0, {2023, 1, 1});
  Account card = space.account("Card", "EUR", 0, {2023, 1, 1});
  Category rent = testing::makeCategory("Rent");
  space.write([&](Connection& db) { testing::seedCategory(db, rent); });
  SqlTransactionRepository transactions(space.database);

  LedgerTransaction split;
  split.id = Uuid::random();
  split.date = {2024, 3, 4};
  split.payeeID = space.shop.id;
  split.entries = {testing::makeEntry(main.id, -7, "EUR"), testing::makeEntry(card.id, -3, "EUR"),
                   testing::makeEntry(main.id, 6, "EUR", space.food.id),
                   testing::makeEntry(main.id, 4, "EUR", rent.id)};
  transactions.save(split);
  LedgerTransaction other = space.spend(main, space.food, 5, {2024, 3, 2}, space.bakery.id);
  space.spend(card, rent, 9, {2024, 3, 8}, space.shop.id);
  // The ids carry their SQL quotes, ready to be joined into the statements below.
  const std::string splitId = "'" + split.id.uuidString() + "'";
  const std::string otherId = "'" + other.id.uuidString() + "'";
  // An outflow stores the smallest category id of its transaction, so a change to that one
  // category entry must reach outflows whose own entries did not change. Knowing which id is
  // smallest lets the statements below aim at it.
  const std::string smallest = std::min(space.food.id.uuidString(), rent.id.uuidString());
  const std::string largest = std::max(space.food.id.uuidString(), rent.id.uuidString());

  // Checks the table first and then the read that uses it, so a failure shows whether the triggers
  // or the reading went wrong.
  auto check = [&](const std::string& after) {
    SCOPED_TRACE(after);
    space.read([&](Connection& db) {
      EXPECT_EQ(rowsOf(db, kKeptOutflows), rowsOf(db, kOutflowsOfTheRows));
      const CalendarDate from{2024, 1, 1}, to{2024, 12, 31};
      EXPECT_EQ(detail::recurrenceObservations(db, from, to, kEUR, detail::OutflowsRead::stored),
                detail::recurrenceObservations(db, from, to, kEUR, detail::OutflowsRead::byDate));
    });
  };
  check("saving");
  // Two outflows of the split and one from each of the two purchases. The count shows that the
  // comparison before it was not between two empty lists.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM payeeOutflow"), 4);

  // The statements build on one another and find entries by the amount an earlier one left. The
  // entry of -3 becomes 2 and stops being an outflow, becomes -2 and is one again, then moves to
  // the other transaction and back as -2. Reordering them would leave some matching no row, and
  // the check would pass without testing anything.
  const std::vector<std::string> changes{
      // An entry's own fields, each way across the outflow's bounds.
      "UPDATE entry SET amountMinor = 2 WHERE transactionId = " + splitId + " AND amountMinor = -3",
      "UPDATE entry SET amountMinor = -2 WHERE transactionId = " + splitId + " AND amountMinor = 2",
      "UPDATE entry SET accountId = '" + card.id.uuidString() +
          "', currency = 'USD' WHERE "
          "transactionId = " +
          splitId + " AND amountMinor = -7",
      "UPDATE entry SET categoryId = '" + largest + "' WHERE transactionId = " + splitId +
          " AND categoryId = '" + smallest + "'",
      "UPDATE entry SET categoryId = NULL, amountMinor = -1 WHERE transactionId = " + splitId +
          " AND amountMinor = 6",
      "UPDATE entry SET categoryId = '" + smallest +
          "', amountMinor = 1 WHERE transactionId = " + splitId + " AND amountMinor = -1",
      "UPDATE entry SET transactionId = " + otherId + " WHERE transactionId = " + splitId +
          " AND amountMinor = -2",
      "UPDATE entry SET transactionId = " + splitId + " WHERE transactionId = " + otherId +
          " AND amountMinor = -2",
      "DELETE FROM entry WHERE transactionId = " + splitId + " AND categoryId = '" + smallest + "'",
      "INSERT INTO entry (id, transactionId, accountId, categoryId, amountMinor, currency, "
      "createdAt, updatedAt) SELECT '" +
          Uuid::random().uuidString() + "', " + splitId + ", accountId, '" + smallest +
          "', 1, 'EUR', createdAt, updatedAt FROM entry WHERE transactionId = " + splitId +
          " LIMIT 1",
      "DELETE FROM entry WHERE transactionId = " + otherId + " AND categoryId IS NULL",
      // The transaction's fields the outflows copy, and one they do not.
      "UPDATE ledgerTransaction SET date = '2024-03-09' WHERE id = " + splitId,
      "UPDATE ledgerTransaction SET payeeId = NULL WHERE id = " + splitId,
      "UPDATE ledgerTransaction SET payeeId = '" + space.bakery.id.uuidString() +
          "' WHERE id = " + splitId,
      "UPDATE ledgerTransaction SET deletedAt = '2024-04-01T00:00:00.000Z' WHERE id = " + splitId,
      "UPDATE ledgerTransaction SET deletedAt = NULL, memo = 'back' WHERE id = " + splitId,
      "UPDATE ledgerTransaction SET memo = 'again'",
      "DELETE FROM ledgerTransaction WHERE id = " + otherId};
  for (const std::string& change : changes) {
    space.sql(change);
    check(change);
  }

  // The repository's own writes: an edit that moves amounts and categories,
  // the trash and back, and deleting for good.
  split.entries = {testing::makeEntry(card.id, -12, "EUR"),
                   testing::makeEntry(main.id, 12, "EUR", rent.id)};
  split.date = {2024, 3, 5};
  // Saves over a transaction the statements above have altered: the payee goes back to Shop, since
  // `split` still holds it, and the entries are replaced by one outflow of 12 and one category
  // entry.
  transactions.save(split);
  check("an edit");
  // The returned value is what restoreTrashed needs to bring the transaction back, so it has to be
  // held until then.
  const TrashedTransaction trashed = transactions.trashTransaction(split.id);
  check("the trash");
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM payeeOutflow WHERE transactionId = " + splitId), 0);
  transactions.restoreTrashed(trashed);
  check("a restore");
  // One row and not two: the edit left the transaction with a single outflow.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM payeeOutflow WHERE transactionId = " + splitId), 1);
  transactions.deletePermanently(split.id);
  check("deleting for good");
}

// The repository keeps the outflows it read between its reads and reads
// again only the days a commit since touched: after each kind of commit it
// gives what the read by date gives.
TEST(ReportRecurrence, OutflowsKeptBetweenReadsFollowEachCommit) {
  NetWorthSpace space;
  Account main = space.account("Main", "EUR", 0, {2023, 1, 1});
  Account dollars = space.account("Dollars", "USD", 0, {2023, 1, 1});
  const LedgerTransaction january = space.spend(main, space.food, 40, {2024, 1, 10}, space.shop.id);
  const LedgerTransaction june = space.spend(main, space.food, 25, {2024, 6, 5}, space.bakery.id);
  space.spend(dollars, space.food, 9, {2024, 6, 10}, space.shop.id);  // no rate yet
  space.spend(main, space.food, 12, {2024, 12, 30}, space.shop.id);
  const CalendarDate from{2024, 1, 1}, to{2024, 12, 31};
  // Reads the window through the long-lived repository, which may reuse what it kept, and compares
  // that with a read by date that depends on nothing kept.
  auto agree = [&](const std::string& after) {
    SCOPED_TRACE(after);
    const auto byDate = space.read([&](Connection& db) {
      return detail::recurrenceObservations(db, from, to, kEUR, detail::OutflowsRead::byDate);
    });
    EXPECT_EQ(space.reports.recurrenceObservations(from, to, kEUR), byDate);
  };
  agree("the first read");
  // No commit lies between these two reads, so the second one can be answered from what the first
  // kept.
  agree("read again");
  const std::string januaryID = "'" + january.id.uuidString() + "'";
  const std::string juneID = "'" + june.id.uuidString() + "'";
  // These run in order against the same repository, each followed by a comparison, so one that
  // leaves the kept outflows stale shows up under its own name.
  const std::vector<std::pair<std::string, std::function<void()>>> commits{
      {"an outflow on the last day",
       [&] {
         space.spend(main, space.food, 7, {2024, 12, 31}, space.bakery.id);
       }},
      {"an early outflow's amount",
       [&] {
         space.sql("UPDATE entry SET amountMinor = -41 WHERE transactionId = " + januaryID +
                   " AND categoryId IS NULL");
       }},
      {"an outflow moved earlier",
       [&] { space.sql("UPDATE ledgerTransaction SET date = '2024-02-01' WHERE id = " + juneID); }},
      {"a rate for the dollars",
       [&] {
         // No ledger row changes here, yet the result does: the 9 dollars of 10 June go from
         // unconvertible to 18 euros.
         space.rate(kUSD, {2024, 6, 1}, 2);
       }},
      {"a payee taken off",
       [&] { space.sql("UPDATE ledgerTransaction SET payeeId = NULL WHERE id = " + januaryID); }},
      {"the trash",
       [&] {
         space.sql(
             "UPDATE ledgerTransaction SET deletedAt = '2024-12-31T00:00:00.000Z' WHERE id = " +
             juneID);
       }},
      {"an outflow after the window",
       [&] {
         // Lies past the window's end, so the result must stay as it was.
         space.spend(main, space.food, 3, {2025, 1, 5}, space.shop.id);
       }},
      {"a budget month, dated by its month",
       [&] {
         // This row's month, '2024-03', is not a full day. The commit must be handled without an
         // error and without changing the outflows.
         space.sql(
             "INSERT INTO budgetAssignment (id, month, categoryId, assignedMinor, currency, "
             "createdAt, updatedAt) VALUES ('" +
             Uuid::random().uuidString() + "', '2024-03', '" + space.food.id.uuidString() +
             "', 100, 'EUR', '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z')");
       }},
      {"deleting for good",
       [&] { space.sql("DELETE FROM ledgerTransaction WHERE id = " + januaryID); }}};
  for (const auto& [what, commit] : commits) {
    commit();
    agree(what);
  }
  // Another window is read whole.
  EXPECT_EQ(space.reports.recurrenceObservations({2024, 6, 1}, to, kEUR), space.read([&](Connection&
                                                                                             db) {
    // By now the window from June holds three outflows: the dollars of 10 June and the purchases
    // of 30 and 31 December. June's own purchase was moved to February and then trashed.
    return detail::recurrenceObservations(db, {2024, 6, 1}, to, kEUR, detail::OutflowsRead::byDate);
  }));
}

// A ledger written before the outflows were kept has them from its rows.
TEST(ReportRecurrence, OutflowsWrittenBeforeTheyWereKeptAreKept) {
  Connection db = testing::openMemory();
  const auto& migrations = AppDatabase::migrator().migrations();
  const auto kept = std::find_if(migrations.begin(), migrations.end(), [](const auto& m) {
    return m.identifier == "v048_payeeOutflows";
  });
  // Were the identifier not found, the count below would cover the whole list and the ledger would
  // be seeded with the table already in place.
  ASSERT_NE(kept, migrations.end());
  // The position of that migration equals the number of migrations before it, so the schema stops
  // just short of it and the rows below are written without payeeOutflow.
  AppDatabase::migrator().apply(db, static_cast<std::size_t>(kept - migrations.begin()));
  const Account account = testing::makeAccount("Main", "EUR", AccountType::checking, 0);
  const Category food = testing::makeCategory("Food");
  const Payee shop{.id = Uuid::random(), .name = "Shop"};
  testing::seedAccount(db, account);
  testing::seedCategory(db, food);
  testing::seedPayee(db, shop);
  // Five purchases of 1 to 5 on 1 to 5 March. The third has no payee and the fourth is in the
  // trash, so neither may be taken into the table.
  for (int i = 0; i < 5; ++i) {
    LedgerTransaction t = testing::makeCategorised(account.id, food.id, -(i + 1), {2024, 3, 1 + i});
    t.payeeID = i == 2 ? std::nullopt : std::optional<Uuid>(shop.id);
    testing::seedTransaction(db, t, testing::TransactionSeed{.trashed = i == 3});
  }
  // Applies the remaining migrations, which have to fill the table from the rows already there,
  // since its triggers were not in place when those were written.
  AppDatabase::migrator().apply(db);
  EXPECT_EQ(rowsOf(db, kKeptOutflows), rowsOf(db, kOutflowsOfTheRows));
  // The purchases of 1, 2 and 5 remain; the count rules out that both sides above were empty.
  EXPECT_EQ(db.queryInt64("SELECT COUNT(*) FROM payeeOutflow"), 3);
}

}  // namespace
}  // namespace report_net_worth_test
}  // namespace coffer
