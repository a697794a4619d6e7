// The ten-year ledger grown for the forecast: 200 commitments on Main
// checking (every tenth daily, the rest weekly, monthly or yearly, one in
// four income) and 20 loans with debt terms, each owing 5,000.00 to
// 50,000.00.
//
// forecastLedger() grows the shared ledger once, with its own seeded
// generator.
#pragma once

#include <string>

#include "bench/ledger_fixture.h"
#include "core/debts/debt.h"
#include "core/rules/scheduled_transaction.h"
#include "db/repositories/sql_account_repository.h"
#include "db/repositories/sql_debt_repository.h"
#include "db/repositories/sql_schedule_repository.h"

namespace coffer::bench {

// Adds schedules and loans to the database behind the shared ledger, so that forecast loads have
// recurring money and debts to project. The first call of forecastLedger() runs growForecast(),
// which writes through the repositories; later calls return the same ledger. The in-memory account
// list is not extended, so the loans are found only by reading the database.
struct ForecastShape {
  static constexpr int commitments = 200;
  static constexpr int loans = 20;
};

namespace detail {

inline void growForecast(Ledger& ledger) {
  // The fixed seed makes every run draw the same values; an added or reordered draw changes all
  // that follow.
  Random random(20250411);
  const Account& checking = ledger.accounts.front();
  Uuid expense, income;
  // The last match wins: a subcategory for expenses, any income category for income.
  for (const Category& c : ledger.categories) {
    if (c.kind == CategoryKind::expense && c.parentID) expense = c.id;
    if (c.kind == CategoryKind::income) income = c.id;
  }
  SqlScheduleRepository schedules(ledger.db());
  const Recurrence::Frequency frequencies[] = {
      Recurrence::Frequency::weekly, Recurrence::Frequency::monthly, Recurrence::Frequency::yearly};
  for (int i = 0; i < ForecastShape::commitments; ++i) {
    const bool isIncome = i % 4 == 3;
    const std::int64_t minor = uniform(random, 500, 50000) * (isIncome ? 1 : -1);
    const CalendarDate start = ledger.lastDay.addingDays(-uniform(random, 0, 60));
    LedgerTransaction tmpl;
    tmpl.id = uuidFrom(random);
    tmpl.date = start;
    // The two entries cancel out: an expense of 12.00 is -1200 on the account side and +1200 on
    // the category side.
    tmpl.entries = {Entry{uuidFrom(random), checking.id, std::nullopt, Money(minor, ledger.base)},
                    Entry{uuidFrom(random), checking.id, isIncome ? income : expense,
                          Money(-minor, ledger.base)}};
    // Daily commitments have an even index and income an odd one, so no income is daily: 3 is
    // weekly income, 10 a daily expense.
    schedules.save(ScheduledTransaction{
        .id = uuidFrom(random),
        .name = "Commitment " + std::to_string(i),
        .recurrence = Recurrence(i % 10 == 0 ? Recurrence::Frequency::daily : frequencies[i % 3], 1,
                                 Recurrence::End::never()),
        .startDate = start,
        .template_ = tmpl});
  }
  SqlAccountRepository accounts(ledger.db());
  SqlDebtRepository debts(ledger.db());
  for (int i = 0; i < ForecastShape::loans; ++i) {
    const std::int64_t owed = uniform(random, 500000, 5000000);
    Account loan{.id = uuidFrom(random),
                 .name = "Loan " + std::to_string(i),
                 .type = AccountType::loan,
                 .currency = ledger.base,
                 .openingBalance = Money(-owed, ledger.base),
                 .openingDate = ledger.firstDay};
    // Stored before its terms, which refer to the account by id.
    accounts.save(loan);
    // The payment is a fortieth of the debt, in whole minor units: 5,000.00 owed gives 125.00 a
    // month.
    debts.saveTerms(DebtTerms{.accountID = loan.id,
                              .annualRate = uniform(random, 10000, 90000),
                              .monthlyPayment = Money(owed / 40, ledger.base),
                              .paymentDay = uniform(random, 1, 31),
                              .interestCategoryID = expense});
  }
}

}  // namespace detail

// Returns the shared ledger itself, not a copy, so sharedLedger() shows the added rows too once
// this has run.
inline Ledger& forecastLedger() {
  static Ledger& ledger = []() -> Ledger& {
    Ledger& shared = sharedLedger();
    detail::growForecast(shared);
    return shared;
  }();
  return ledger;
}

}  // namespace coffer::bench
