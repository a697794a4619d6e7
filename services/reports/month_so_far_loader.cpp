/*
 * Sets this month's spending beside the medians of earlier months, and projects the money left at
 * a chosen date. The first works from one list of periods, whose positions tie an earlier month to
 * its whole span and to its cut at today's day. The second takes the balances, scheduled bills,
 * detected subscriptions and the pace of one-off spending; its two public entries end in
 * projectWith. Both return the currencies that could not be converted beside the figures.
 */
#include "services/reports/month_so_far_loader.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <unordered_set>
#include <vector>

#include "core/money/exchange_rate.h"
#include "core/reports/grouped_query.h"
#include "core/rules/recurrence_detector.h"
#include "core/search/transaction_filter.h"
#include "core/statistics/statistics.h"
#include "db/figures/currency_rollup.h"
#include "db/figures/sql_report_repository.h"
#include "db/repositories/sql_account_repository.h"
#include "db/repositories/sql_fx_repository.h"
#include "db/repositories/sql_schedule_repository.h"
#include "services/reports/grouped_statistics.h"
#include "services/rules/recurrent_payees.h"

namespace coffer {
namespace {

void addCurrencies(CurrencyCodeSet& into, const CurrencyCodeSet& from) {
  into.insert(from.begin(), from.end());
}

// The budgetable balances brought into `currency` at today's rate; those
// without one are listed.
Money moneyNow(const std::vector<AccountBalance>& balances, const RateTable& rates,
               const CalendarDate& today, const CurrencyCode& currency,
               CurrencyCodeSet& unconvertible) {
  Money now = Money::zero(currency);
  for (const AccountBalance& balance : balances) {
    if (balance.current.currency == currency) {
      now = now.adding(balance.current);
    } else if (std::optional<Money> converted = rates.converted(balance.current, today)) {
      now = now.adding(*converted);
    } else {
      unconvertible.insert(balance.current.currency);
    }
  }
  return now;
}

}  // namespace

MonthSoFar MonthSoFarLoader::load(const CalendarDate& today, const CurrencyCode& currency) const {
  // `held` keeps the repository alive for the whole load, since `reports` and the lambdas below
  // only refer to it.
  const std::shared_ptr<SqlReportRepository> held =
      this->reports ? this->reports : std::make_shared<SqlReportRepository>(database);
  SqlReportRepository& reports = *held;
  YearMonth month = YearMonth::of(today);
  // Held to the month's last day: when today is 31 March, February is cut at the 28th, or the 29th
  // in a leap year.
  const auto cutOf = [&](const YearMonth& earlier) {
    return CalendarDate{earlier.year, earlier.month, std::min(today.day, earlier.lastDay().day)};
  };
  // Every summary the load may need, read in one walk when it can be; the
  // reads one by one otherwise.
  std::vector<std::pair<CalendarDate, CalendarDate>> periods{{month.firstDay(), today}};
  // Index 0 is the current month. The month k back takes 2k - 1 for its whole span and 2k for the
  // part up to the cut, so k = 1 gives 1 and 2, and k = 6 gives 11 and 12. The loop further down
  // relies on this order.
  for (std::int64_t k = 1; k <= monthsBack; ++k) {
    const YearMonth earlier = month.addingMonths(-k);
    periods.emplace_back(earlier.firstDay(), earlier.lastDay());
    periods.emplace_back(earlier.firstDay(), cutOf(earlier));
  }
  const auto ahead = reports.spendingAndSummaries({}, periods, currency);
  // The joint read's summaries are looked up by position in `periods`, so both lists must keep the
  // same order.
  const auto summary = [&](std::size_t index) {
    if (ahead) return ahead->summaries.at(index);
    return reports.periodSummary(periods[index].first, periods[index].second, currency);
  };
  CurrencyCodeSet unconvertible;
  std::vector<Sighting> soFar, whole;
  auto current = summary(0);
  addCurrencies(unconvertible, current.unconvertible);
  for (std::int64_t k = 1; k <= monthsBack; ++k) {
    const auto index = static_cast<std::size_t>(2 * k - 1);
    auto wholeMonth = summary(index);
    addCurrencies(unconvertible, wholeMonth.unconvertible);
    // A month with zero expense enters neither median, and its cut is not looked up. One that
    // spent only after the cut stays in both, so the two lists cover the same months.
    if (wholeMonth.value.expense.minorUnits == 0) continue;
    auto upToCut = summary(index + 1);
    const CalendarDate cut = periods[index + 1].second;
    const CalendarDate last = periods[index].second;
    addCurrencies(unconvertible, upToCut.unconvertible);
    soFar.push_back({upToCut.value.expense, cut});
    whole.push_back({wholeMonth.value.expense, last});
  }
  return MonthSoFar{current.value.expense,
                    month,
                    today.day,
                    month.lastDay().day,
                    Statistics(soFar, currency).median(needed),
                    Statistics(whole, currency).median(needed),
                    std::move(unconvertible)};
}

AggregateOutcome<AssistantProjection> MonthEndProjection::project(
    const CalendarDate& today, const std::optional<CalendarDate>& through,
    const CurrencyCode& currency, const std::optional<Money>& asked, bool pace) const {
  return projectWith(today, through, currency, asked, pace, nullptr);
}

AggregateOutcome<AssistantProjection> MonthEndProjection::project(
    const CalendarDate& today, const std::optional<CalendarDate>& through,
    const CurrencyCode& currency, const std::optional<Money>& asked, bool pace,
    const std::vector<ScheduledTransaction>& schedules) const {
  return projectWith(today, through, currency, asked, pace, &schedules);
}

AggregateOutcome<AssistantProjection> MonthEndProjection::projectWith(
    const CalendarDate& today, const std::optional<CalendarDate>& through,
    const CurrencyCode& currency, const std::optional<Money>& asked, bool pace,
    const std::vector<ScheduledTransaction>* given) const {
  CalendarDate date = through.value_or(YearMonth::of(today).lastDay());
  CurrencyCodeSet unconvertible;
  std::optional<std::vector<ScheduledTransaction>> read;
  // An empty list handed over counts as already read; only null leads to a read here. `read` is
  // declared outside the condition so that the reference below stays valid.
  if (given == nullptr) read = SqlScheduleRepository(database).schedules();
  const std::vector<ScheduledTransaction>& schedules = given != nullptr ? *given : *read;
  std::vector<AccountBalance> balances = SqlAccountRepository(database).budgetableCurrentBalances();
  // Only today's rates, of the currencies held and of the bills: the
  // forecast converts both at today's rate.
  CurrencyCodeSet billCurrencies;
  for (const ScheduledTransaction& s : schedules)
    if (const std::optional<Money> amount = s.amount(); amount && amount->currency != currency)
      billCurrencies.insert(amount->currency);
  // The rates are asked for only the currencies and day gathered here, so a currency converted
  // further down must be included first.
  CurrencyRollup::Reach reach;
  for (const AccountBalance& balance : balances) reach.include(balance.current.currency, today);
  for (const CurrencyCode& code : billCurrencies) reach.include(code, today);
  const RateTable rates = SqlFXRepository(database).ratesWithin(currency, reach);
  Money now = moneyNow(balances, rates, today, currency, unconvertible);
  SqlReportRepository own(database);
  ReportRepository& reports = this->reports ? *this->reports : own;
  // One read of the outflows serves the detection and, when the pace is
  // projected, the recurrent payees.
  const std::int64_t remaining = today.days(date);
  // `pace` plays no part in this test; it is only handed on to the result.
  const bool paced = today.day >= paceFromDay && remaining > 0;
  const CalendarDate historyStart = today.addingDays(-historyDays);
  // The earlier of the two starts lets one read cover both uses. Which start was taken decides the
  // branches below.
  const CalendarDate firstRead =
      paced ? std::min(historyStart, RecurrentPayees::firstDay(today)) : historyStart;
  // Kept between reads by the space's reports: after a commit only the
  // payees it touched are looked at again.
  const std::shared_ptr<const OutflowFindings> findings =
      reports.outflowFindings(firstRead, today, currency);

  // This loop does not filter, so payees of paused schedules and of transfers are in the set too.
  std::unordered_set<Uuid> scheduled;
  for (const ScheduledTransaction& s : schedules)
    if (s.template_.payeeID) scheduled.insert(*s.template_.payeeID);
  std::vector<SubscriptionCandidate> candidates;
  // When the read began earlier for the pace, older observations are dropped first. Otherwise the
  // candidates would depend on whether a pace is projected.
  if (firstRead == historyStart) {
    candidates = findings->candidates(scheduled);
  } else {
    const std::vector<RecurrenceObservation> all = findings->observations();
    std::vector<RecurrenceObservation> observations;
    std::copy_if(all.begin(), all.end(), std::back_inserter(observations),
                 [&](const RecurrenceObservation& o) { return o.date >= historyStart; });
    candidates = RecurrenceDetector::subscriptionCandidates(observations, today, scheduled,
                                                            RecurrenceDetector::kMinimumCount,
                                                            RecurrenceDetector::kTolerancePercent);
  }

  std::vector<Money> outflows, inflows;
  std::int64_t items = 0;
  // Due dates are looked for from tomorrow on, so a schedule due today adds nothing.
  CalendarDate tomorrow = today.addingDays(1);
  for (const ScheduledTransaction& s : schedules) {
    std::optional<Money> amount = s.amount();
    if (s.isPaused || s.template_.isTransfer() || !amount) continue;
    std::vector<CalendarDate> due = s.dueDates(tomorrow, date);
    if (due.empty()) continue;
    if (amount->currency != currency) {
      // A bill in another currency counts at today's rate, as in the
      // forecast; without one it is left out and its currency listed.
      const CurrencyCode held = amount->currency;
      // `held` was copied first because `amount` is empty after a failed conversion.
      amount = rates.converted(*amount, today);
      if (!amount) {
        unconvertible.insert(held);
        continue;
      }
    }
    // Counted after the conversion, so a bill without a rate adds neither items nor money. Three
    // due dates add 3 items and the amount three times.
    items += static_cast<std::int64_t>(due.size());
    for (std::size_t i = 0; i < due.size(); ++i) {
      // Outflows are kept as positive amounts: -1500 minor units becomes 0 - (-1500) = 1500. A
      // zero amount lands there too and leaves the sum alone.
      if (amount->minorUnits >= 1) {
        inflows.push_back(*amount);
      } else {
        outflows.push_back(Money::zero(currency).subtracting(*amount));
      }
    }
  }
  for (const SubscriptionCandidate& c : candidates) {
    // A candidate counts once, at its nextExpected, and only after today and no later than `date`.
    // One in another currency is passed over without conversion.
    if (c.isDormant || c.nextExpected <= today || c.nextExpected > date ||
        c.amount.currency != currency)
      continue;
    outflows.push_back(c.amount);
    ++items;
  }

  std::optional<Money> paceOut;
  if (paced) {
    std::set<Uuid> recurrent;
    if (firstRead == RecurrentPayees::firstDay(today)) {
      // The set of scheduled payees is left empty here, unlike for `candidates` above, because a
      // payee with a schedule may still be a recurrent one.
      for (const SubscriptionCandidate& c : findings->candidates({})) recurrent.insert(c.payeeID);
    } else {
      recurrent = RecurrentPayees::fromOutflows(findings->observations(), today);
    }
    TransactionFilter filter;
    filter.dates = DateWindow::between(YearMonth::of(today).firstDay(), today);
    filter.flows = {LedgerFlow::expense, LedgerFlow::refund};
    filter.recurrence = RecurrenceKind::oneOff;
    filter.recurrentPayeeIDs = std::move(recurrent);
    GroupedQuery query{StatisticsUniverse::movements, std::move(filter), GroupDimension::none,
                       GroupStatistic::total,         currency,          today};
    Money spent = GroupedStatistics(database).answer(query).universeTotal.value;
    // Scales the spending by days remaining over days elapsed: 30000 minor units by day 10 with 20
    // days remaining gives 30000 * 20 / 10 = 60000. When refunds cancel the spending or exceed it,
    // paceOut stays empty.
    if (spent.minorUnits >= 1) paceOut = spent.multiplied(remaining, today.day);
  }

  return {
      AssistantProjection::make(now, Money::sum(outflows, currency), Money::sum(inflows, currency),
                                paceOut, date, items, asked, pace),
      std::move(unconvertible)};
}

}  // namespace coffer
