/*
 * Sets each group's present amount against an earlier one: the amount in a second window, or the
 * median of several past months. Every run of the grouped query adds the groups it meets to one
 * shared key map, so a group seen only earlier still gets compared, with zero as its present
 * amount. The differences are then kept or dropped by kind, ordered by size and cut to the plan's
 * top. The run for the present comes first, and its total is the one reported as the whole.
 */
#include "services/assistant/changes_facts.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/statistics/statistics.h"
#include "services/assistant/fact_loading_internal.h"

namespace coffer {

namespace {

using detail::groupedRun;
using detail::signedAmount;

struct CurrentTotal {
  Money amount;
  std::int64_t n = 0;
};

void addAll(CurrencyCodeSet& into, const CurrencyCodeSet& from) {
  into.insert(from.begin(), from.end());
}

// The median of one group's monthly amounts; nothing below three.
std::optional<Money> usualLevel(const std::vector<Money>& amounts, const CurrencyCode& currency) {
  if (amounts.size() < 3) return std::nullopt;
  // Only the sorted amounts are wanted from the statistics, so each sighting carries a default
  // date.
  std::vector<Sighting> sightings;
  sightings.reserve(amounts.size());
  for (const Money& amount : amounts) sightings.push_back(Sighting{amount, CalendarDate{}});
  const Statistics statistics(sightings, currency);
  const auto median = Statistics::sortedMedian(statistics.sortedAmounts());
  if (!median) return std::nullopt;
  return Money(*median, currency);
}

}  // namespace

AssistantAnswer changesFacts(const AssistantAnswerer& answerer, const AssistantPlan& plan,
                             AssistantChangesKind kind, const std::optional<DateWindow>& against,
                             std::int64_t months) {
  const GroupedQuery& query = plan.query;
  const CurrencyCode& currency = query.currency;
  const Money zero = Money::zero(currency);

  std::map<std::string, GroupKey> keys;
  std::map<std::string, CurrentTotal> current;
  std::map<std::string, Money> compared;

  const GroupedAnswer now = groupedRun(answerer, plan);
  CurrencyCodeSet unconvertible = now.unconvertible;
  for (const GroupedRow& row : now.rows) {
    // emplace keeps the key stored first, so a group met in several runs is described as in the
    // present one, whose rows are entered before all others.
    keys.emplace(row.key.id, row.key);
    current.insert_or_assign(row.key.id,
                             CurrentTotal{signedAmount(plan, row.total.value), row.count()});
  }

  const auto usualMonths = AssistantChanges::usualMonthsFor(kind, months);
  if (kind == AssistantChangesKind::aboveUsual) {
    // Relies on usualMonthsFor giving a number for this kind; the dereference has no check of its
    // own.
    const std::int64_t u = *usualMonths;
    const YearMonth thisMonth = YearMonth::of(query.today);
    std::map<std::string, std::vector<Money>> history;
    // Steps backwards from last month, with one grouped query for each month.
    for (std::int64_t i = 1; i <= u; ++i) {
      const YearMonth month = thisMonth.addingMonths(-i);
      // Each earlier month stops at today's day of the month, or at its own last day when it is
      // shorter. On the 12th every month is read from the 1st to the 12th; on the 31st, April is
      // read to the 30th.
      const std::int64_t lastDay =
          std::min(query.today.day, CalendarDate::daysInMonth(month.year, month.month));
      const GroupedAnswer earlier = groupedRun(
          answerer, plan,
          DateWindow::between(month.firstDay(), CalendarDate{month.year, month.month, lastDay}));
      addAll(unconvertible, earlier.unconvertible);
      std::map<std::string, Money> totals;
      for (const GroupedRow& row : earlier.rows) {
        keys.emplace(row.key.id, row.key);
        totals.insert_or_assign(row.key.id, signedAmount(plan, row.total.value));
      }
      // Goes over all groups known so far, not just this month's rows, so that a month without
      // movement enters as zero. Left out, the quiet months would lift the median: 0, 0 and 900
      // have the median 0, not 900.
      for (const auto& [id, key] : keys) {
        const auto found = totals.find(id);
        history[id].push_back(found == totals.end() ? zero : found->second);
      }
    }
    // The zeros can go at the end although they belong to more recent months, because the median
    // does not depend on order. With six months, a group first met in the fourth has three amounts
    // by the end and gets three zeros.
    for (auto& [id, amounts] : history) {
      // A group first met in a later month had nothing in the months before.
      while (static_cast<std::int64_t>(amounts.size()) < u) amounts.push_back(zero);
      // A group without a level gets no entry, which the test for aboveUsual below depends on.
      if (auto level = usualLevel(amounts, currency)) compared.insert_or_assign(id, *level);
    }
  } else if (against) {
    const GroupedAnswer before = groupedRun(answerer, plan, *against);
    addAll(unconvertible, before.unconvertible);
    for (const GroupedRow& row : before.rows) {
      keys.emplace(row.key.id, row.key);
      compared.insert_or_assign(row.key.id, signedAmount(plan, row.total.value));
    }
  }

  std::vector<AssistantDelta> kept;
  for (const auto& [id, key] : keys) {
    const auto nowFound = current.find(id);
    const auto beforeFound = compared.find(id);
    const Money currentAmount = nowFound == current.end() ? zero : nowFound->second.amount;
    const Money previousAmount = beforeFound == compared.end() ? zero : beforeFound->second;
    // 12000 now against 15000 before gives -3000, which is kept for down and dropped for up.
    const Money delta = currentAmount.subtracting(previousAmount);
    bool keep = false;
    switch (kind) {
      case AssistantChangesKind::down:
        keep = delta.minorUnits < 0;
        break;
      case AssistantChangesKind::up:
        keep = delta.minorUnits > 0;
        break;
      case AssistantChangesKind::aboveUsual:
        // A group without a usual level is not measured against zero here. For up and down, by
        // contrast, a group absent earlier counts as having started from zero.
        keep = beforeFound != compared.end() && delta.minorUnits > 0;
        break;
    }
    if (!keep) continue;
    kept.push_back(AssistantDelta{.key = key,
                                  .current = currentAmount,
                                  .previous = previousAmount,
                                  .delta = delta,
                                  .n = nowFound == current.end() ? 0 : nowFound->second.n});
  }

  const bool fallsFirst = kind == AssistantChangesKind::down;
  // The largest movement leads in both directions: -5000 before -200 for falls, 5000 before 200
  // for rises. Equal differences are ordered by key id, which makes the order repeatable.
  std::stable_sort(kept.begin(), kept.end(), [&](const AssistantDelta& a, const AssistantDelta& b) {
    if (a.delta.minorUnits != b.delta.minorUnits) {
      return fallsFirst ? a.delta.minorUnits < b.delta.minorUnits
                        : a.delta.minorUnits > b.delta.minorUnits;
    }
    return a.key.id < b.key.id;
  });
  // Has to follow the sort, so that the rows cut away are the smallest movements.
  const std::int64_t hidden = detail::cutTo(kept, plan.top);

  AssistantChanges facts{.kind = kind,
                         .dimension = query.dimension,
                         .previousEarliest = std::nullopt,
                         .previousLatest = std::nullopt,
                         .usualMonths = usualMonths,
                         .rows = std::move(kept)};
  if (against) {
    // Resolves the window against the query's today, so the answer names actual first and last
    // days.
    const DateRange range = against->range(query.today);
    facts.previousEarliest = range.first;
    facts.previousLatest = range.last;
  }

  AssistantAnswer answer = AssistantAnswer::of(plan, std::move(facts));
  answer.hiddenRows = hidden;
  answer.whole = now.universeTotal;
  // Holds the currencies left out of any of the runs, since a gap on either side affects the
  // differences.
  answer.unconvertible = std::move(unconvertible);
  return answer;
}

}  // namespace coffer
