// The forecast over a real encrypted ledger, and its known streams.
#include "services/reports/forecast_loader.h"

#include <gtest/gtest.h>

#include "core/categories/payee.h"
#include "db/repositories/sql_account_repository.h"
#include "db/repositories/sql_debt_repository.h"
#include "db/repositories/sql_fx_repository.h"
#include "db/repositories/sql_schedule_repository.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"
#include "services/reports/forecast_loader_internal.h"

namespace coffer {
namespace forecast_loader_test {
namespace {

const CurrencyCode kEUR("EUR");
Money eur(std::int64_t minor) { return Money(minor, kEUR); }

// Repeats at every single step of the frequency and has no end, so only the forecast's horizon
// limits how many occurrences are counted.
ScheduledTransaction schedule(Recurrence::Frequency frequency, CalendarDate start,
                              LedgerTransaction tmpl) {
  return ScheduledTransaction{.id = Uuid::random(),
                              .name = "Commitment",
                              .recurrence = Recurrence(frequency, 1, Recurrence::End::never()),
                              .startDate = start,
                              .template_ = std::move(tmpl)};
}

// A ledger with one euro account opened at 5000.00, two categories and two payees. Members are
// initialised in the order they are declared, so space has to stay ahead of loader, which is built
// from its database.
struct ForecastSpace {
  testing::TestSpace space{53};
  Account checking = testing::makeAccount("Checking", "EUR", AccountType::checking, 500000);
  Category food = testing::makeCategory("Food");
  Category pay = testing::makeCategory("Pay", CategoryKind::income);
  Payee employer{Uuid::random(), "Employer", std::nullopt};
  Payee aunt{Uuid::random(), "Aunt", std::nullopt};
  ForecastLoader loader{space.database};

  // Stores the rows that later transactions point to by id, so spend and receive can be called
  // straight away.
  ForecastSpace() {
    space.write([&](Connection& db) {
      testing::seedAccount(db, checking);
      testing::seedCategory(db, food);
      testing::seedCategory(db, pay);
      testing::seedPayee(db, employer);
      testing::seedPayee(db, aunt);
    });
  }
  // Takes a positive amount and negates it for the account side. No payee is set, which keeps this
  // spending apart from any payee's recurring charges.
  void spend(std::int64_t minor, CalendarDate date) {
    space.write([&](Connection& db) {
      testing::seedTransaction(db, testing::makeCategorised(checking.id, food.id, -minor, date));
    });
  }
  // The payee is set on the local transaction before it is stored; both payees share the Pay
  // category.
  void receive(const Payee& from, std::int64_t minor, CalendarDate date) {
    auto t = testing::makeCategorised(checking.id, pay.id, minor, date);
    t.payeeID = from.id;
    space.write([&](Connection& db) { testing::seedTransaction(db, t); });
  }
  // The rate is minor divided by ten to the power of scale, in euros per unit: 9 at scale 1 means
  // 0.9, and 3 at scale 0 means 3.
  void rate(const char* from, std::int64_t minor, std::int64_t scale, CalendarDate on) {
    FXRate r(Uuid::random(), CurrencyCode(from), kEUR, minor, scale, on);
    SqlFXRepository(space.database).save(r);
  }
};

TEST(ForecastLoaderTest, EmptyLedgerGivesZeroMonths) {
  ForecastSpace s;
  // The horizon is clamped to 1 to 24 months, the current month included: 0 and -3 give one month,
  // 30 gives 24.
  for (auto [horizon, months] : {std::pair{0, 1}, {-3, 1}, {3, 3}, {30, 24}}) {
    Forecast f = s.loader.load({2025, 3, 10}, horizon, kEUR);
    ASSERT_EQ(static_cast<int>(f.months.size()), months) << horizon;
    EXPECT_EQ(f.months.front().month, (YearMonth{2025, 3}));
    // The month number may pass 12 and carries into the year: 24 months from March 2025 end at
    // month 26 of 2025, which is February 2027.
    EXPECT_EQ(f.months.back().month, YearMonth::make(2025, 2 + months));
  }
  Forecast f = s.loader.load({2025, 3, 10}, 2, kEUR);
  EXPECT_EQ(f.now, eur(500000));
  EXPECT_EQ(f.monthsMeasured, 0);
  // Without a measured month the usual spending is absent rather than zero, and the end with usual
  // figures stays at the opening balance.
  EXPECT_FALSE(f.usualMonthly.has_value());
  EXPECT_TRUE(f.converted.empty() && f.unconvertible.empty());
  for (const ForecastMonth& m : f.months) {
    EXPECT_EQ(m.committed, eur(0));
    EXPECT_EQ(m.endWithUsual, eur(500000));
  }
}

TEST(ForecastLoaderTest, MeasuredMonthsStartWithTheLedger) {
  ForecastSpace s;
  // A first transaction on the 2nd leaves November incomplete, so measuring starts in December.
  // One on the 1st makes November whole and adds a fourth month. The list runs from newest to
  // oldest and leaves out the current month.
  s.spend(100, {2024, 11, 2});
  EXPECT_EQ(s.loader.measuredMonths({2025, 3, 15}),
            (std::vector<YearMonth>{{2025, 2}, {2025, 1}, {2024, 12}}));
  s.spend(100, {2024, 11, 1});
  EXPECT_EQ(s.loader.measuredMonths({2025, 3, 15}).size(), 4u);
}

// Money now takes each held currency's latest rate of the last year, and
// none older or later.
TEST(ForecastLoaderTest, MoneyNowTakesTheRatesOfTheLastYear) {
  ForecastSpace s;
  const CalendarDate today{2025, 4, 11};
  struct Held {
    const char* currency;
    std::int64_t opening;
  };
  for (Held held : {Held{"USD", 1000}, {"GBP", 100}, {"CHF", 10}, {"JPY", 1}}) {
    Account a =
        testing::makeAccount(held.currency, held.currency, AccountType::checking, held.opening);
    s.space.write([&](Connection& db) { testing::seedAccount(db, a); });
  }
  s.rate("USD", 3, 0, today.addingDays(-365));  // a year old: used
  // Saved after the newer rate, so the expected 3 shows that the rate's date decides and not the
  // order of saving.
  s.rate("USD", 7, 0, today.addingDays(-400));
  s.rate("GBP", 5, 0, today.addingDays(-366));  // older than a year: not used
  s.rate("CHF", 2, 0, today.addingDays(-20));
  s.rate("CHF", 4, 0, today);
  s.rate("JPY", 9, 0, today.addingDays(1));  // after today: not used

  Forecast f = s.loader.load(today, 1, kEUR);
  // USD 1000 × 3 = 3000 and CHF 10 × 4 = 40, the latter at today's own rate. Pounds and yen add
  // nothing to the sum.
  EXPECT_EQ(f.now, eur(500000 + 3000 + 40));
  // Vectors compare in order: the codes are expected alphabetically, although the dollar account
  // was stored before the franc one.
  EXPECT_EQ(f.converted, (std::vector<CurrencyCode>{CurrencyCode("CHF"), CurrencyCode("USD")}));
  EXPECT_EQ(f.unconvertible, (std::vector<CurrencyCode>{CurrencyCode("GBP"), CurrencyCode("JPY")}));
}

TEST(ForecastLoaderTest, CurrenciesPeopleUsualFiguresAndCommitments) {
  ForecastSpace s;
  Account dollars = testing::makeAccount("Dollars", "USD", AccountType::checking, 10000);
  Account pounds = testing::makeAccount("Pounds", "GBP", AccountType::savings, 5000);
  // A positive balance is owed to you and a negative one is what you owe. The two are reported
  // apart and not netted to 3000; Cleo's zero adds to neither.
  Account ann = testing::makeAccount("Ann", "EUR", AccountType::person, 5000);
  Account bob = testing::makeAccount("Bob", "EUR", AccountType::person, -2000);
  Account cleo = testing::makeAccount("Cleo", "EUR", AccountType::person, 0);
  s.space.write([&](Connection& db) {
    for (const Account& a : {dollars, pounds, ann, bob, cleo}) testing::seedAccount(db, a);
  });
  // 0.9 turns the 10000 dollar cents into 9000. Pounds get no rate and so end up among the
  // unconvertible.
  s.rate("USD", 9, 1, {2025, 4, 1});
  // Four measured months: spending 100, 400, 200, 300; salary left out of
  // the usual income (a salary commitment is due), 30.00 from the aunt counts.
  const std::int64_t spent[] = {10000, 40000, 20000, 30000};
  // December 2024 to March 2025. The first spending falls on 1 December, so December counts as a
  // whole month and four are measured.
  for (int i = 0; i < 4; ++i) {
    YearMonth month = YearMonth{2024, 12}.addingMonths(i);
    s.spend(spent[i], {month.year, month.month, 1});
    s.receive(s.employer, 200000, {month.year, month.month, 25});
    s.receive(s.aunt, 3000, {month.year, month.month, 3});
  }
  // Falls in the current month, so it does not change the usual figure but uses up April's share
  // of it.
  s.spend(40000, {2025, 4, 5});
  auto salaryTemplate = testing::makeCategorised(s.checking.id, s.pay.id, 200000, {2025, 1, 25});
  // The aunt's money has the same category as the salary, so the category alone could not tell
  // scheduled income from the rest.
  salaryTemplate.payeeID = s.employer.id;
  SqlScheduleRepository schedules(s.space.database);
  schedules.save(schedule(Recurrence::Frequency::monthly, {2025, 4, 25}, salaryTemplate));
  schedules.save(schedule(Recurrence::Frequency::weekly, {2025, 4, 4},
                          testing::makeCategorised(s.checking.id, s.food.id, -5000, {2025, 4, 4})));

  Forecast f = s.loader.load({2025, 4, 11}, 2, kEUR);
  // Read from the repository rather than written out, so the check covers only what the forecast
  // adds: the 9000 converted from dollars.
  Money everyday = SqlAccountRepository(s.space.database).budgetableBalance(kEUR);
  EXPECT_EQ(f.now, eur(everyday.minorUnits + 9000));
  EXPECT_EQ(f.converted, std::vector<CurrencyCode>{CurrencyCode("USD")});
  EXPECT_EQ(f.unconvertible, std::vector<CurrencyCode>{CurrencyCode("GBP")});
  EXPECT_EQ(f.owedToYou, eur(5000));
  EXPECT_EQ(f.youOwe, eur(2000));
  EXPECT_EQ(f.monthsMeasured, 4);
  // The four months give 25000 whether averaged or taken by their median.
  EXPECT_EQ(f.usualMonthly, eur(25000));
  EXPECT_EQ(f.usualIncomeMonthly, eur(3000));

  ASSERT_EQ(f.months.size(), 2u);
  const ForecastMonth& april = f.months[0];
  const ForecastMonth& may = f.months[1];
  // Fridays after the 11th: 18 and 25 in April; five in May.
  EXPECT_EQ(april.committed, eur(10000));
  // 2, 9, 16, 23 and 30 May at 5000 each. In April the occurrence on the 11th is today's and is
  // not counted, which leaves two.
  EXPECT_EQ(may.committed, eur(25000));
  EXPECT_EQ(april.income, eur(200000));
  EXPECT_EQ(may.income, eur(200000));
  // 400.00 spent already exceeds the usual 250.00; 30.00 of usual income not
  // yet received this month.
  EXPECT_EQ(april.usual, eur(0));
  EXPECT_EQ(april.usualIncome, eur(3000));
  EXPECT_EQ(may.usual, eur(25000));
  // Salary 200000 less 10000 committed. The end with usual adds the 3000 of income still expected
  // and takes off nothing, as April's usual spending is used up.
  EXPECT_EQ(april.endKnown, eur(f.now.minorUnits + 190000));
  EXPECT_EQ(april.endWithUsual, eur(f.now.minorUnits + 193000));
  EXPECT_EQ(may.endKnown, eur(april.endKnown.minorUnits + 175000));
  // Month ends accumulate: May starts from April's end of the same kind, then adds 3000, takes off
  // the usual 25000 and adds 200000 - 25000 = 175000 of known movements.
  EXPECT_EQ(may.endWithUsual, eur(april.endWithUsual.minorUnits + 3000 - 25000 + 175000));
}

// A payee charged the same each month is a commitment of its own: its
// charges leave the usual spending, this month's included.
TEST(ForecastLoaderTest, RecurrentPayeesLeaveTheUsualSpending) {
  ForecastSpace s;
  Payee gym{Uuid::random(), "Gym", std::nullopt};
  s.space.write([&](Connection& db) { testing::seedPayee(db, gym); });
  // Seven charges, from 8 October 2024 to 8 April 2025. The first is after the 1st, so October is
  // not measured and November is the first month that is.
  for (int i = 0; i < 7; ++i) {
    YearMonth month = YearMonth{2024, 10}.addingMonths(i);
    auto t =
        testing::makeCategorised(s.checking.id, s.food.id, -4500, {month.year, month.month, 8});
    t.payeeID = gym.id;
    s.space.write([&](Connection& db) { testing::seedTransaction(db, t); });
  }
  const std::int64_t spent[] = {10000, 40000, 20000, 30000};
  for (int i = 0; i < 4; ++i) {
    YearMonth month = YearMonth{2024, 12}.addingMonths(i);
    s.spend(spent[i], {month.year, month.month, 1});
  }
  s.spend(10000, {2025, 4, 2});
  // Five measured months from November: 0, 100, 400, 200 and 300 without
  // the gym (245.00 with it).
  Forecast f = s.loader.load({2025, 4, 11}, 1, kEUR);
  // 1000.00 over five months is 200.00; the empty November counts as zero instead of being
  // dropped.
  EXPECT_EQ(f.usualMonthly, eur(20000));
  // 100.00 of the usual 200.00 spent so far, the gym's 45.00 not counted.
  EXPECT_EQ(f.months.at(0).usual, eur(10000));
}

TEST(ForecastLoaderTest, DebtPaymentsGiveWayToScheduledTransfers) {
  ForecastSpace s;
  Account loan = testing::makeAccount("Loan", "EUR", AccountType::loan, -100000);
  s.space.write([&](Connection& db) { testing::seedAccount(db, loan); });
  // Day 31 does not exist in April or June, yet both months are expected to carry a payment.
  SqlDebtRepository(s.space.database)
      .saveTerms(DebtTerms{.accountID = loan.id, .monthlyPayment = eur(10000), .paymentDay = 31});
  const CalendarDate today{2025, 4, 10};

  Forecast before = s.loader.load(today, 3, kEUR);
  for (const ForecastMonth& m : before.months) EXPECT_EQ(m.debts, eur(10000)) << m.month.month;

  // The transfer pays into the loan account, so from its first month it replaces the payment
  // derived from the terms. April lies before its start and keeps that payment.
  SqlScheduleRepository(s.space.database)
      .save(schedule(Recurrence::Frequency::monthly, {2025, 5, 15},
                     testing::makeTransfer(s.checking.id, loan.id, 10000, {2025, 5, 15})));
  Forecast after = s.loader.load(today, 3, kEUR);
  EXPECT_EQ(after.months[0].debts, eur(10000));
  EXPECT_EQ(after.months[1].debts, eur(0));
  // The 10000 moves from debts to committed, so May counts the payment once.
  EXPECT_EQ(after.months[1].committed, eur(10000));
  EXPECT_EQ(after.months[2].debts, eur(0));
}

TEST(ForecastStreamsTest, SubscriptionsAndTaxItems) {
  // Stays empty: every amount below is already in the base currency.
  ForecastRateMap rates;
  SubscriptionCandidate monthly{.payeeID = Uuid::random(),
                                .accountID = Uuid::random(),
                                .frequency = Recurrence::Frequency::monthly,
                                .amount = eur(1299),
                                .nextExpected = {2025, 1, 31}};
  SubscriptionCandidate yearly = monthly;
  yearly.frequency = Recurrence::Frequency::yearly;
  yearly.amount = eur(12000);
  yearly.nextExpected = {2025, 7, 3};
  SubscriptionCandidate daily = monthly;
  daily.frequency = Recurrence::Frequency::daily;
  daily.amount = eur(1);
  daily.nextExpected = {2025, 1, 20};

  // When projected is absent, vat and instalment together make the amount due.
  auto item = [](std::optional<std::int64_t> projected, std::int64_t vat, std::int64_t instalment,
                 std::optional<CalendarDate> due) {
    TaxOutlook::Item i{.vat = eur(vat), .instalment = eur(instalment), .dueDate = due};
    if (projected) i.projected = eur(*projected);
    return i;
  };
  // In order: the projected 80000 wins over vat and instalment; 30000 + 20000 = 50000 stands in
  // for a missing projection; a negative projection adds nothing; an item due today is no longer
  // ahead; an item without a due date has no month to go to.
  TaxOutlook outlook{{item(80000, 1, 1, CalendarDate{2025, 2, 20}),
                      item(std::nullopt, 30000, 20000, CalendarDate{2025, 3, 20}),
                      item(-5000, 0, 0, CalendarDate{2025, 4, 20}),
                      item(std::nullopt, 100, 0, CalendarDate{2025, 1, 20}),
                      item(std::nullopt, 100, 0, std::nullopt)},
                     kEUR};
  detail::StreamInputs in{.today = {2025, 1, 20},
                          .base = kEUR,
                          .endDate = {2026, 12, 31},
                          .subscriptions = {monthly, yearly, daily},
                          .outlook = outlook,
                          .rates = rates};
  detail::Streams streams = detail::spreadStreams(in);
  // Monthly 12.99 each month from Jan 31 (Feb 28 and Mar 31 counted from
  // Jan 31); daily 0.01 for 511 days after today (day 0 is today).
  EXPECT_EQ(streams.committed[(YearMonth{2025, 1})], 1299 + 11);
  EXPECT_EQ(streams.committed[(YearMonth{2025, 2})], 1299 + 28);
  EXPECT_EQ(streams.committed[(YearMonth{2025, 7})], 1299 + 12000 + 31);
  // The daily charges stop before this month: 345 of the 511 fall in 2025 and the other 166 end on
  // 15 June 2026, well ahead of endDate.
  EXPECT_EQ(streams.committed[(YearMonth{2026, 7})], 1299 + 12000 + 0);
  std::int64_t dailyTotal = 0;
  for (const auto& [month, amount] : streams.committed) dailyTotal += amount;
  // The sum covers all three subscriptions: 24 monthly charges from January 2025 to December 2026,
  // two yearly ones and the daily cents.
  EXPECT_EQ(dailyTotal, 1299 * 24 + 12000 * 2 + 511);
  // Comparing the whole map also shows that the skipped items leave no month with a zero behind.
  EXPECT_EQ(streams.taxes, (detail::MonthAmounts{{{2025, 2}, 80000}, {{2025, 3}, 50000}}));
}

}  // namespace
}  // namespace forecast_loader_test
}  // namespace coffer
