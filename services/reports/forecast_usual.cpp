// The usual income and spending of a forecast.
#include <algorithm>
#include <string>

#include "core/categories/category.h"
#include "core/statistics/statistics.h"
#include "core/support/checked_int.h"
#include "db/access/connection.h"
#include "db/repositories/sql_forecast_sums.h"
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
    std::optional<FXRate> rate = inputs.rates.rate(currency, inputs.today, kMaxRateAgeDays);
    if (!rate) {
      unconvertible.insert(currency);
      continue;
    }
    total = forecastAdd(total, rate->convert(Money(minor, currency)).minorUnits);
  }
  return total;
}

std::int64_t spending(SqlForecastSums& sums, const CalendarDate& from, const CalendarDate& through,
                      const UsualInputs& inputs, CurrencyCodeSet& unconvertible) {
  return inBase(sums.sums(CategoryKind::expense, from, through, inputs.spendingAccounts,
                          inputs.recurrentPayees, {}),
                inputs, unconvertible);
}

std::int64_t income(SqlForecastSums& sums, const CalendarDate& from, const CalendarDate& through,
                    const UsualInputs& inputs, CurrencyCodeSet& unconvertible) {
  std::int64_t total =
      inBase(sums.sums(CategoryKind::income, from, through, inputs.budgetableAccounts,
                       inputs.excludedIncomePayees, inputs.excludedIncomeCategories),
             inputs, unconvertible);
  std::optional<std::int64_t> received = checkedNegate(total);
  if (!received) throw MoneyError(MoneyError::AmountOutOfBounds{std::to_string(total)});
  return *received;
}

std::optional<std::int64_t> medianOf(std::vector<std::int64_t> amounts) {
  std::sort(amounts.begin(), amounts.end());
  return Statistics::sortedMedian(amounts);
}

}  // namespace

UsualFigures measureUsual(const AppDatabase& database, const std::vector<YearMonth>& measured,
                          const UsualInputs& inputs) {
  SqlForecastSums sums(database);
  UsualFigures figures;
  std::vector<std::int64_t> spent, earned;
  for (const YearMonth& month : measured) {
    spent.push_back(
        spending(sums, month.firstDay(), month.lastDay(), inputs, figures.unconvertible));
    earned.push_back(
        income(sums, month.firstDay(), month.lastDay(), inputs, figures.unconvertible));
  }
  if (measured.size() >= 3) {
    figures.usualSpending = medianOf(spent);
    figures.usualIncome = medianOf(earned);
  }
  CalendarDate first = YearMonth::of(inputs.today).firstDay();
  figures.spentThisMonth = spending(sums, first, inputs.today, inputs, figures.unconvertible);
  figures.earnedThisMonth = income(sums, first, inputs.today, inputs, figures.unconvertible);
  return figures;
}

}  // namespace detail

std::vector<YearMonth> ForecastLoader::measuredMonths(const CalendarDate& today) const {
  std::optional<std::string> earliestText = database.writer().read([](Connection& db) {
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
  if (amount.currency == base) return amount;
  auto rate = rates.find(amount.currency);
  if (rate == rates.end()) return std::nullopt;
  return rate->second.convert(amount);
}

}  // namespace coffer
