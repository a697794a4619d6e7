// The ledger the report figures' tests read, in a real encrypted file, and
// the helpers they share.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "db/access/coffer_db_error.h"
#include "db/access/engine_failure.h"
#include "db/figures/report_figures_internal.h"
#include "db/figures/sql_report_repository.h"
#include "db/kept/kept_sums_internal.h"
#include "db/records/reference_records.h"
#include "db/tests/support/failure_test_support.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"

namespace coffer::report_figures_test {

using testing::thrownFailure;

inline const CurrencyCode kEUR = CurrencyCode::eur();
inline const CurrencyCode kUSD = CurrencyCode::usd();

inline Money eur(std::int64_t minor) { return Money(minor, kEUR); }

// A ledger with one account for each of the two currencies. Each call of a helper is a write of
// its own, so a test's steps reach the database one commit after another.
struct ReportSpace : testing::TestSpace {
  SqlReportRepository reports{database};
  Account checking = testing::makeAccount("Checking");
  Account dollars = testing::makeAccount("Dollars", "USD");
  Category food = testing::makeCategory("Food");
  Category rent = testing::makeCategory("Rent");
  Category salary = testing::makeCategory("Salary", CategoryKind::income);

  ReportSpace() {
    write([&](Connection& db) {
      for (const Account* a : {&checking, &dollars}) testing::seedAccount(db, *a);
      for (const Category* c : {&food, &rent, &salary}) testing::seedCategory(db, *c);
    });
  }

  // `spent` leaves `account` into `category` (income: a negative `spent`).
  LedgerTransaction spend(CalendarDate on, std::int64_t spent, const Category& category,
                          const char* currency = "EUR", bool trashed = false,
                          std::optional<Uuid> refunds = std::nullopt) {
    // Only the exact text "USD" picks the dollar account; any other code lands on checking.
    const Account& account = std::string(currency) == "USD" ? dollars : checking;
    // A `spent` of 100 is -100 on the account and 100 on the category; a salary of 2500 is passed
    // as -2500 and turns both signs round.
    LedgerTransaction t = testing::makeCategorised(account.id, category.id, -spent, on, currency);
    t.refundsTransactionID = refunds;
    write([&](Connection& db) { testing::seedTransaction(db, t, {.trashed = trashed}); });
    return t;
  }
  LedgerTransaction refund(CalendarDate on, std::int64_t back, const Category& category,
                           const LedgerTransaction& purchase) {
    // The negative `spent` brings the money back, and the purchase's id links the two. This is for
    // euros only: a refund in dollars calls spend with the id itself.
    return spend(on, -back, category, "EUR", false, purchase.id);
  }
  // One USD is worth `euros` EUR from `on`.
  void rate(CalendarDate on, std::int64_t euros) {
    // The rate is given as digits and a count of decimals: `euros` and 0 make a whole number,
    // while 15 and 1 in the ledger below make 1.5.
    FXRate r(Uuid::random(), kUSD, kEUR, euros, 0, on);
    write([&](Connection& db) { ExchangeRateRecord::fromRate(r, testing::seedTime()).insert(db); });
  }
  void sql(const std::string& statement) {
    write([&](Connection& db) { db.exec(statement); });
  }
};

// Keeps the order of the list, so comparing the result also checks how the figures are sorted.
std::vector<std::pair<std::string, std::int64_t>> totals(const std::vector<CategorySpend>& list) {
  std::vector<std::pair<std::string, std::int64_t>> out;
  for (const auto& c : list) out.emplace_back(c.name, c.total.minorUnits);
  return out;
}

using Totals = std::vector<std::pair<std::string, std::int64_t>>;
// A leap year: 366 days, counting both ends.
inline constexpr CalendarDate kJan1{2024, 1, 1}, kDec31{2024, 12, 31};

// Refunds across month edges and of trashed purchases, the trash, letter
// case, split entries, a transfer, rounding per currency as stored, a
// currency without a rate yet, a valuation and income.
inline void seedAwkwardLedger(ReportSpace& space) {
  Category gone = testing::makeCategory("Gone", CategoryKind::valuation);
  space.write([&](Connection& db) {
    testing::seedCategory(db, gone);
    // One USD is 1.5 EUR from 2024-03-02: 3 cents round on their own.
    FXRate r(Uuid::random(), kUSD, kEUR, 15, 1, {2024, 3, 2});
    ExchangeRateRecord::fromRate(r, testing::seedTime()).insert(db);
  });
  auto bought = space.spend({2024, 3, 10}, 100, space.food);
  space.refund({2024, 5, 2}, 30, space.food, bought);  // counts on 03-10
  auto before = space.spend({2024, 2, 27}, 80, space.rent);
  space.refund({2024, 3, 3}, 20, space.rent, before);  // counts on 02-27
  auto trashed = space.spend({2024, 3, 5}, 50, space.rent, "EUR", true);
  space.refund({2024, 3, 6}, 10, space.rent, trashed);  // counts on its own date
  space.spend({2024, 3, 15}, 999, space.food, "EUR", true);
  // Two purchases of 3 cents on the rate's first day, the second put in lower case below. No other
  // entry of this ledger is 3, and seedAwkwardPayees finds them by that amount, so a new entry of
  // 3 would get a payee too.
  space.spend({2024, 3, 2}, 3, space.food, "USD");
  auto lower = space.spend({2024, 3, 2}, 3, space.food, "USD");
  space.spend({2024, 2, 20}, 10, space.food, "USD");  // no rate yet
  auto lowerBase = space.spend({2024, 4, 30}, 5, space.food);
  // The codes are changed in the stored entries, after the seeding, so that the reads meet both
  // spellings of a foreign currency and of the base.
  for (const auto& [t, code] : {std::pair{&lower, "usd"}, std::pair{&lowerBase, "eur"}})
    space.sql(std::string("UPDATE entry SET currency = '") + code + "' WHERE transactionId = '" +
              t->id.uuidString() + "'");
  space.spend({2024, 2, 29}, 1, space.food);
  // The one entry of 2 in this ledger: a test picks it by that amount to store a fraction in its
  // place.
  space.spend({2024, 5, 1}, 2, space.food);
  space.spend({2024, 3, 1}, -2500, space.salary);
  space.spend({2024, 4, 1}, 300, space.salary);  // income lost
  // A valuation is neither spending nor income, so these 70 must show up in neither total.
  space.spend({2024, 3, 20}, 70, gone);
  space.write([&](Connection& db) {
    LedgerTransaction split =
        testing::makeCategorised(space.checking.id, space.food.id, -4, {2024, 4, 12});
    // The account pays 10, of which 4 go to food and 6 to rent: the three entries add up to zero.
    split.entries.at(0).amount = eur(-10);
    split.entries.push_back(testing::makeEntry(space.checking.id, 6, "EUR", space.rent.id));
    testing::seedTransaction(db, split);
    testing::seedTransaction(
        db, testing::makeTransfer(space.checking.id, space.dollars.id, 500, {2024, 3, 15}));
  });
}

using Periods = std::vector<std::pair<CalendarDate, CalendarDate>>;

// Spending over this month so far and earlier months cut short, summaries
// of whole months and of everything.
inline const Periods kSpendingPeriods{{{2024, 5, 1}, {2024, 5, 2}},  {{2024, 4, 1}, {2024, 4, 2}},
                                      {{2024, 3, 1}, {2024, 3, 6}},  {{2024, 2, 1}, {2024, 2, 29}},
                                      {{2024, 3, 1}, {2024, 4, 30}}, {{2025, 1, 1}, {2025, 1, 31}}};
// The last period is wide enough to hold the whole awkward ledger.
inline const Periods kSummaryPeriods{{{2024, 4, 1}, {2024, 4, 30}},
                                     {{2024, 3, 1}, {2024, 3, 31}},
                                     {{2024, 2, 1}, {2024, 2, 29}},
                                     {{1990, 1, 1}, {2040, 1, 1}}};

using MerchantsAsked = SqlReportRepository::MerchantsAsked;
inline const MerchantsAsked kMarch{{{2024, 3, 1}, {2024, 3, 31}}, 10};

// Each figure read alone as `how` says (the repository's reads take the
// kept sums).
inline SqlReportRepository::SpendingAndSummaries readAlone(
    ReportSpace& space, const std::optional<MerchantsAsked>& merchants = std::nullopt,
    detail::TotalsRead how = detail::TotalsRead::kept,
    const Periods& spendingPeriods = kSpendingPeriods,
    const Periods& summaryPeriods = kSummaryPeriods) {
  // Results are added in the order of the periods, with a read for each, so the whole can be
  // compared with one combined read of the same periods.
  SqlReportRepository::SpendingAndSummaries out;
  for (const auto& period : spendingPeriods)
    out.spending.push_back(space.read([&](Connection& db) {
      return detail::categoryTotals(db, CategoryKind::expense, period.first, period.second, kEUR,
                                    how);
    }));
  for (const auto& period : summaryPeriods)
    out.summaries.push_back(space.read([&](Connection& db) {
      return detail::periodSummary(db, period.first, period.second, kEUR, how);
    }));
  // `how` has no say here: the merchants come from the repository's own read, and stay unset when
  // they are not asked for.
  if (merchants)
    out.merchants = space.reports.topMerchants(merchants->period.first, merchants->period.second,
                                               kEUR, merchants->limit);
  return out;
}

// Payees of the awkward ledger: a purchase and its refund in another month,
// two of one name and equal totals in "USD" and "usd", a valuation's, one
// whose id is no uuid; the rest without one.
inline void seedAwkwardPayees(ReportSpace& space) {
  // Has to run after seedAwkwardLedger, whose transactions it finds by date and amount; on an
  // empty ledger the updates would match nothing.
  const Payee shop{.id = Uuid::random(), .name = "Shop"};
  const Payee twin{.id = Uuid::random(), .name = "Twin"};
  const Payee otherTwin{.id = Uuid::random(), .name = "Twin"};
  const Payee bakery{.id = Uuid::random(), .name = "Bakery"};
  const Payee landlord{.id = Uuid::random(), .name = "Landlord"};
  space.write([&](Connection& db) {
    for (const Payee* p : {&shop, &twin, &otherTwin, &bakery, &landlord})
      testing::seedPayee(db, *p);
  });
  // `which` is a bare SQL condition and may match several transactions, all of which get the
  // payee.
  auto pay = [&](const Payee& payee, const std::string& which) {
    space.sql("UPDATE ledgerTransaction SET payeeId = '" + payee.id.uuidString() + "' WHERE " +
              which);
  };
  // March 15 has the trashed purchase of 999 and the transfer, so the shop also gets rows that
  // must not count.
  pay(shop, "date IN ('2024-03-10', '2024-05-02', '2024-03-15')");
  // 3 is the category's side of these purchases and -3 the account's, so the condition meets each
  // purchase through one entry.
  for (const auto& [payee, code] : {std::pair{&twin, "USD"}, std::pair{&otherTwin, "usd"}})
    pay(*payee, std::string("id IN (SELECT transactionId FROM entry WHERE amountMinor = 3 AND ") +
                    "currency = '" + code + "')");
  // March 20 is the valuation; the other two are the euro purchases of 5, stored as "eur", and of
  // 2.
  pay(bakery, "date IN ('2024-03-20', '2024-04-30', '2024-05-01')");
  // The rent of 80, its refund of 20, and the salary of March 1, which is income and no spending
  // at this payee.
  pay(landlord, "date IN ('2024-02-27', '2024-03-03', '2024-03-01')");
  space.sql(
      "PRAGMA defer_foreign_keys = ON;"
      "UPDATE payee SET id = 'not-a-uuid' WHERE name = 'Landlord';"
      "UPDATE ledgerTransaction SET payeeId = 'not-a-uuid' WHERE payeeId = '" +
      landlord.id.uuidString() + "'");
}

}  // namespace coffer::report_figures_test
