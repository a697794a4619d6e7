// The closing items of the Spanish example ledger: fixed data placed
// relative to today, no draws.
#include <algorithm>
#include <array>
#include <string>

#include "core/budget/category_target.h"
#include "core/money/exchange_rate.h"
#include "core/money/money.h"
#include "core/rules/scheduled_transaction.h"
#include "db/figures/sql_assistant_queries.h"
#include "db/repositories/sql_budget_repository.h"
#include "db/repositories/sql_category_target_repository.h"
#include "db/repositories/sql_fx_repository.h"
#include "db/repositories/sql_payee_repository.h"
#include "db/repositories/sql_reconciliation_repository.h"
#include "db/repositories/sql_schedule_repository.h"
#include "services/demo/spanish_demo_data.h"

namespace coffer {

namespace {

// A month's budget, each category a little above what it spends in a month.
constexpr std::array<std::pair<std::string_view, std::int64_t>, 17> kBudget{{
    {"Supermercado", 35000},
    {"Restaurantes", 13000},
    {"Cafés", 5000},
    {"Gasolina", 14000},
    {"Salidas", 4000},
    {"Alquiler", 90000},
    {"Luz y agua", 10000},
    {"Internet", 4500},
    {"Suscripciones", 8500},
    {"Viajes", 15000},
    {"Taxi", 3500},
    {"Ropa", 5000},
    {"Transporte público", 3000},
    {"Farmacia", 2500},
    {"Cine", 1500},
    {"Compras online", 8000},
    {"Coche", 5000},
}};

// Clamps `day` to the month's length, so day 31 in a 30-day month gives the 30th. There is no
// lower bound: a day below 1 would pass through unchanged.
CalendarDate dayOf(const YearMonth& month, std::int64_t day) {
  return {month.year, month.month,
          std::min(day, CalendarDate::daysInMonth(month.year, month.month))};
}

}  // namespace

// A payee created here stays out of `places`, so a second call with the same missing name saves a
// second payee. Callers therefore ask for each name once and keep the result.
Payee SpanishDemoData::existingOrNewPayee(std::string_view named, const Places& places,
                                          const AppDatabase& database) {
  if (auto found = payee(places.payee, named)) return *found;
  Payee created{
      .id = Uuid::timeOrdered(), .name = std::string(named), .defaultCategoryID = std::nullopt};
  // Saved before it is returned, so a transaction built on its id refers to a payee already
  // stored.
  SqlPayeeRepository(database).savePayee(created);
  return created;
}

std::int64_t SpanishDemoData::addExtras(const Places& places, const std::vector<YearMonth>& months,
                                        const AppDatabase& database) const {
  const YearMonth thisMonth = YearMonth::of(today);
  auto money = [&](std::int64_t minor) { return Money(minor, currency); };
  // Empty when the name is not in the table; each section below tests for that and leaves out what
  // depends on it.
  auto category = [&](std::string_view name) { return categoryID(places.category, name); };
  SqlTransactionRepository transactions(database);
  // Counts only what is saved through `transactions`; the templates inside the commitments are not
  // included.
  std::int64_t written = 0;

  // Commitments.
  auto rent = category("Alquiler");
  auto salary = category("Nómina");
  auto car = category("Coche");
  auto subscriptions = category("Suscripciones");
  // All four or none: the table below dereferences each of these ids while it is being built.
  if (rent && salary && car && subscriptions) {
    struct Commitment {
      std::string_view name;
      bool income;
      std::string_view payee;
      Uuid category;
      // Points into `places`, which outlives the table.
      const Account* account;
      std::int64_t amount;
      CalendarDate start;
      Recurrence::Frequency frequency;
    };
    // Amounts are positive for income and expense alike; the `income` flag alone decides the
    // direction. Rent and salary start next month, the insurance 16 days ahead, and the gym nine
    // days ago with nothing posted yet.
    const std::array<Commitment, 4> commitments{{
        {"Alquiler", false, "Inmobiliaria Sol", *rent, &places.checking, 90000,
         dayOf(thisMonth.next(), 1), Recurrence::Frequency::monthly},
        {"Nómina", true, "Acme Consulting SL", *salary, &places.checking, 245000,
         dayOf(thisMonth.next(), 28), Recurrence::Frequency::monthly},
        {"Seguro del coche", false, "Mapfre", *car, &places.checking, 42000, today.addingDays(16),
         Recurrence::Frequency::yearly},
        {"Gimnasio", false, "Gimnasio Go Fit", *subscriptions, &places.card, 3990,
         today.addingDays(-9), Recurrence::Frequency::monthly},
    }};
    SqlScheduleRepository schedules(database);
    for (const Commitment& row : commitments) {
      Payee payee = existingOrNewPayee(row.payee, places, database);
      // Both factories share one signature, so a single call below serves either direction.
      auto build = row.income ? &LedgerTransaction::income : &LedgerTransaction::expense;
      LedgerTransaction template_ =
          build(Uuid::timeOrdered(), row.start, row.account->id, row.category, money(row.amount),
                payee.id, std::nullopt, TransactionStatus::pending);
      // The schedule and its template get separate ids. An interval of 1 without an end repeats
      // every month or every year, as the row's frequency says.
      schedules.save(
          ScheduledTransaction{.id = Uuid::timeOrdered(),
                               .name = std::string(row.name),
                               .recurrence = Recurrence(row.frequency, 1, Recurrence::End::never()),
                               .startDate = row.start,
                               .template_ = template_,
                               .autoPost = false,
                               .postedCount = 0,
                               .isPaused = false,
                               .remindDaysBefore = std::nullopt});
    }
  }

  // Subscription charges: one service in the earlier months, another in
  // the last four, the last charge dearer.
  if (subscriptions) {
    // Both payees are fetched before the loop; asking inside it would save another copy each month
    // when the name is missing from `places`.
    Payee earlier = existingOrNewPayee("HBO Max", places, database);
    Payee later = existingOrNewPayee("Disney+", places, database);
    // Signed, so that `n - 4` goes negative for a short list instead of wrapping. With three
    // months, no index is below -1 and all of them take the later service.
    const auto n = static_cast<std::int64_t>(months.size());
    for (std::int64_t i = 0; i < n; ++i) {
      const YearMonth& month = months[static_cast<std::size_t>(i)];
      CalendarDate date;
      std::int64_t amount = 0;
      const Payee* payee = nullptr;
      // Relies on `months` running oldest first and ending with today's. With six months, indexes
      // 0 and 1 are charged 999, 2 to 4 are charged 899 and 5 is charged 1099. The earlier branch
      // needs no check against today, as its months lie at least four back.
      if (i < n - 4) {
        date = dayOf(month, 20);
        amount = 999;
        payee = &earlier;
      } else {
        date = dayOf(month, 22);
        // Matters for the current month: if today is the 10th, the charge of the 22nd is skipped
        // and not counted, and the dearer 1099 does not appear.
        if (date > today) continue;
        amount = i < n - 1 ? 899 : 1099;
        payee = &later;
      }
      transactions.save(LedgerTransaction::expense(Uuid::timeOrdered(), date, places.card.id,
                                                   *subscriptions, money(amount), payee->id,
                                                   std::nullopt, TransactionStatus::cleared));
      ++written;
    }
  }

  // Two one-off expenses of earlier months.
  auto pharmacy = category("Farmacia");
  // `car` is the lookup made for the commitments. The dates below count back from today's month,
  // not from `months`, and lie at least a month in the past, so they are not compared with today.
  if (pharmacy && car) {
    Payee dentist = existingOrNewPayee("Clínica Dental Sonrisa", places, database);
    transactions.save(LedgerTransaction::expense(
        Uuid::timeOrdered(), dayOf(thisMonth.addingMonths(-2), 11), places.checking.id, *pharmacy,
        money(6500), dentist.id, "Revisión del dentista", TransactionStatus::cleared));
    Payee inspection = existingOrNewPayee("ITV Getafe", places, database);
    transactions.save(LedgerTransaction::expense(
        Uuid::timeOrdered(), dayOf(thisMonth.addingMonths(-5), 7), places.checking.id, *car,
        money(4190), inspection.id, "ITV del coche", TransactionStatus::cleared));
    written += 2;
  }

  // The budget of every month of the example, as its spending runs: a month
  // left without one would carry its spending over as overspent.
  SqlBudgetRepository budgets(database);
  // The same amounts go to every month; a budget name without a category is passed over and the
  // rest are still assigned.
  for (const YearMonth& month : months)
    for (const auto& [name, amount] : kBudget)
      if (auto id = category(name)) budgets.setAssignment(*id, month, money(amount));

  SqlCategoryTargetRepository targets(database);
  if (auto travel = category("Viajes")) {
    // June of next year is always ahead: 17 months away in January, 6 in December.
    targets.save(CategoryTarget{.id = Uuid::timeOrdered(),
                                .categoryID = *travel,
                                .kind = CategoryTargetKind::byDate,
                                .amount = money(150000),
                                .targetMonth = YearMonth::make(thisMonth.year + 1, 6)});
  }
  if (auto cinema = category("Cine")) {
    // A cap has no target month; 2000 leaves room above the 1500 budgeted for the same category.
    targets.save(CategoryTarget{.id = Uuid::timeOrdered(),
                                .categoryID = *cinema,
                                .kind = CategoryTargetKind::spendingCap,
                                .amount = money(2000),
                                .targetMonth = std::nullopt});
  }

  SqlFXRepository(database).save(FXRate(Uuid::timeOrdered(), CurrencyCode::usd(), currency, 8620, 4,
                                        today.addingDays(-2), FXRate::Source::typed));

  // The card reconciled at last month's statement day.
  auto statementDate = CalendarDate::fromISOString(dayOf(thisMonth.previous(), 25).isoString());
  // From here on a failure only drops the reconciliation: everything above is already written, so
  // the count is still returned.
  if (!statementDate) return written;
  // Read after the subscription charges are saved, so that last month's charge of the 20th or 22nd
  // is in the ledger before the balance at the 25th is taken. Saving card expenses dated up to
  // then after this point would leave the recorded balance out of step.
  auto balance = SqlAssistantQueries(database).accountBalance(places.card.id, *statementDate);
  if (!balance) return written;
  SqlReconciliationRepository(database).record(places.card.id, *statementDate, *balance, {},
                                               std::nullopt);
  return written;
}

}  // namespace coffer
