// The usual income and spending of a forecast.
#include <algorithm>
#include <string>
#include <tuple>
#include <utility>

#include "core/categories/category.h"
#include "core/statistics/statistics.h"
#include "core/support/checked_int.h"
#include "db/access/connection.h"
#include "db/figures/sql_forecast_sums.h"
#include "services/reports/forecast_loader_internal.h"

namespace coffer {

namespace detail {

std::int64_t forecastAdd(std::int64_t total, std::int64_t amount) {
  std::optional<std::int64_t> sum = checkedAdd(total, amount);
  if (!sum) throw MoneyError(MoneyError::AmountOutOfBounds{std::to_string(total)});
  return *sum;
}

namespace {

// The per-currency sums brought into the base currency and added up.
std::int64_t inBase(const CurrencySums& sums, const UsualInputs& inputs,
                    CurrencyCodeSet& unconvertible) {
  std::int64_t total = 0;
  for (const auto& [currency, minor] : sums) {
    if (currency == inputs.base) {
      total = forecastAdd(total, minor);
      continue;
    }
    // Past months are converted at today's rate too, so exchange rate moves do not show up as
    // changes in spending. A currency without a rate is noted and left out of the total, which
    // then covers the rest only.
    std::optional<FXRate> rate = inputs.rates.rate(currency, inputs.today, kMaxRateAgeDays);
    if (!rate) {
      unconvertible.insert(currency);
      continue;
    }
    total = forecastAdd(total, rate->convert(Money(minor, currency)).minorUnits);
  }
  return total;
}

// Recurrent payees are left out, so the figure describes the spending that remains beside them.
std::int64_t spending(SqlForecastSums& sums, const CalendarDate& from, const CalendarDate& through,
                      const UsualInputs& inputs, CurrencyCodeSet& unconvertible) {
  return inBase(sums.sums(CategoryKind::expense, from, through, inputs.spendingAccounts,
                          inputs.recurrentPayees, {}),
                inputs, unconvertible);
}

// Income summed with the ledger's sign, as received.
std::int64_t received(std::int64_t total) {
  // Income sums arrive negative: -250000 becomes 250000. The lowest int64 cannot be negated and
  // throws.
  std::optional<std::int64_t> negated = checkedNegate(total);
  if (!negated) throw MoneyError(MoneyError::AmountOutOfBounds{std::to_string(total)});
  return *negated;
}

// Unlike spending, this looks at the budgetable accounts alone, and leaves out the payees and
// categories whose income the commitments already bring.
std::int64_t income(SqlForecastSums& sums, const CalendarDate& from, const CalendarDate& through,
                    const UsualInputs& inputs, CurrencyCodeSet& unconvertible) {
  return received(inBase(sums.sums(CategoryKind::income, from, through, inputs.budgetableAccounts,
                                   inputs.excludedIncomePayees, inputs.excludedIncomeCategories),
                         inputs, unconvertible));
}

// Takes its own copy, because sortedMedian needs ascending amounts and the caller's month order
// should stay as it is.
std::optional<std::int64_t> medianOf(std::vector<std::int64_t> amounts) {
  std::sort(amounts.begin(), amounts.end());
  return Statistics::sortedMedian(amounts);
}

}  // namespace

// Reads all periods together where it can and one by one otherwise, then takes the medians of the
// whole months. The current month is kept apart, as a partial month would drag the medians down.
UsualFigures measureUsual(const AppDatabase& database, const std::vector<YearMonth>& measured,
                          const UsualInputs& inputs) {
  SqlForecastSums sums(database);
  UsualFigures figures;
  std::vector<std::int64_t> spent, earned;
  const CalendarDate first = YearMonth::of(inputs.today).firstDay();
  std::vector<ForecastPeriod> periods;
  for (const YearMonth& month : measured) periods.push_back({month.firstDay(), month.lastDay()});
  // This month must come last: the periods before it line up with `measured`, and the index
  // measured.size() below stands for it.
  periods.push_back({first, inputs.today});
  // Expense is asked for first and income second; `both` relies on that order when it reads each
  // pair. An empty result sends every period through the separate reads.
  const std::optional<std::vector<std::pair<CurrencySums, CurrencySums>>> together =
      sums.sumsOfPeriods(
          periods, {CategoryKind::expense, inputs.spendingAccounts, inputs.recurrentPayees, {}},
          {CategoryKind::income, inputs.budgetableAccounts, inputs.excludedIncomePayees,
           inputs.excludedIncomeCategories});
  // The period's spending and income, each brought into the base currency
  // in the order the reads one by one take.
  auto both = [&](std::size_t k) -> std::pair<std::int64_t, std::int64_t> {
    const ForecastPeriod& period = periods[k];
    if (!together) {
      // Spending is worked out in its own statement before income, so when both would fail, the
      // spending error is the one thrown, on either path.
      std::int64_t out = spending(sums, period.first, period.last, inputs, figures.unconvertible);
      return {out, income(sums, period.first, period.last, inputs, figures.unconvertible)};
    }
    std::int64_t out = inBase((*together)[k].first, inputs, figures.unconvertible);
    return {out, received(inBase((*together)[k].second, inputs, figures.unconvertible))};
  };
  for (std::size_t k = 0; k < measured.size(); ++k) {
    auto [out, in] = both(k);
    spent.push_back(out);
    earned.push_back(in);
  }
  // With three months the median is the middle one: 900, 1000 and 4000 give 1000, so one expensive
  // month does not set the usual figure. With fewer, both stay empty.
  if (measured.size() >= 3) {
    figures.usualSpending = medianOf(spent);
    figures.usualIncome = medianOf(earned);
  }
  std::tie(figures.spentThisMonth, figures.earnedThisMonth) = both(measured.size());
  return figures;
}

}  // namespace detail

// Keeps only months that the ledger covers from their first day. With today on 10 June and the
// first transaction on 15 February, May, April and March are returned; February began before the
// ledger did.
std::vector<YearMonth> ForecastLoader::measuredMonths(const CalendarDate& today) const {
  std::optional<std::string> earliestText = database.writer().read([](Connection& db) {
    // ISO dates sort as text in calendar order, so MIN finds the earliest. On a ledger without
    // live transactions it yields null, and no month is measured.
    Statement row = db.prepare("SELECT MIN(date) FROM ledgerTransaction WHERE deletedAt IS NULL");
    return row.step() ? row.optionalText(0) : std::nullopt;
  });
  if (!earliestText) return {};
  std::optional<CalendarDate> earliest = CalendarDate::fromISOString(*earliestText);
  if (!earliest) return {};
  std::vector<YearMonth> months;
  YearMonth current = YearMonth::of(today);
  for (std::int64_t k = 1; k <= monthsBack; ++k) {
    YearMonth month = current.addingMonths(-k);
    if (month.firstDay() >= *earliest) months.push_back(month);
  }
  return months;
}

std::optional<Money> ForecastLoader::baseAmount(const Money& amount, const CurrencyCode& base,
                                                const ForecastRateMap& rates) {
  // The base currency has no entry in the map, so it must be handled before the lookup, or base
  // amounts would come back empty.
  if (amount.currency == base) return amount;
  auto rate = rates.find(amount.currency);
  if (rate == rates.end()) return std::nullopt;
  return rate->second.convert(amount);
}

}  // namespace coffer
