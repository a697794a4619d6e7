#include "services/assistant/flow_facts.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "core/assistant/ledger_facts.h"
#include "core/support/checked_int.h"
#include "db/figures/sql_assistant_queries.h"
#include "db/figures/sql_report_repository.h"

namespace coffer {
namespace {

// net × 10000 ÷ income, truncated, in 128 bits; absent without income or
// beyond the int64 range.
std::optional<std::int64_t> savingsRate(const Money& income, const Money& net) {
  if (income.minorUnits <= 0) return std::nullopt;
  const __int128 rate = static_cast<__int128>(net.minorUnits) * 10000 / income.minorUnits;
  if (!fitsInt64(rate)) return std::nullopt;
  return static_cast<std::int64_t>(rate);
}

}  // namespace

AssistantAnswer flowFacts(const AssistantAnswerer& answerer, const AssistantPlan& plan,
                          const std::vector<YearMonth>& months) {
  const GroupedQuery& query = plan.query;
  const DateRange range = query.filter.dateRange(query.today);
  CalendarDate first = query.today;
  if (range.first) {
    first = *range.first;
  } else if (const auto start = SqlAssistantQueries(answerer.database).firstMovementDate()) {
    first = *start;
  }
  const CalendarDate last =
      std::max(std::min(range.last.value_or(query.today), query.today), first);

  auto [summary, flows] = SqlReportRepository(answerer.database)
                              .periodSummaryAndMonthFlows(first, last, months, query.currency);
  CurrencyCodeSet unconvertible = std::move(summary.unconvertible);
  unconvertible.insert(flows.unconvertible.begin(), flows.unconvertible.end());

  const Money& income = summary.value.income;
  const Money& expense = summary.value.expense;
  const std::optional<std::int64_t> net = checkedSubtract(income.minorUnits, expense.minorUnits);
  if (!net) {
    throw MoneyError(MoneyError::AmountOutOfBounds{
        std::to_string(static_cast<long long>(income.minorUnits)) + " - " +
        std::to_string(static_cast<long long>(expense.minorUnits))});
  }
  const Money kept(*net, income.currency);

  AssistantFlow facts{.income = income,
                      .expense = expense,
                      .net = kept,
                      .savingsRateBasisPoints = savingsRate(income, kept),
                      .days = summary.value.days,
                      .months = std::move(flows.value),
                      .unconvertible = unconvertible};
  AssistantAnswer answer = AssistantAnswer::of(plan, std::move(facts));
  answer.whole = Measured<Money>{kept, 0};
  answer.unconvertible = std::move(unconvertible);
  return answer;
}

}  // namespace coffer
