// A small ledger behind the grouped statistics engine, for tests of the
// answers built on it: each read keeps the movements inside the query's
// window and keys them by the query's dimension, and every query is kept.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/assistant/assistant_plan.h"
#include "core/repositories/grouping_repository.h"
#include "core/repositories/rule_repository.h"
#include "db/access/app_database.h"
#include "services/assistant/assistant_answerer.h"
#include "services/reports/grouped_statistics.h"

namespace coffer::testing {

// One movement as the engine measures it: spending positive.
struct Moved {
  // A payee's UUID text, or "-" for none.
  std::string payee;
  std::string category;
  CalendarDate date;
  std::int64_t amount = 0;
};

class SmallGrouping final : public GroupingRepository {
 public:
  std::vector<Moved> ledger;
  // Currencies each read leaves out, by the first day of its window.
  std::function<CurrencyCodeSet(const DateRange&)> leftOut = [](const DateRange&) {
    return CurrencyCodeSet{};
  };
  std::vector<GroupedQuery> asked;

  AggregateOutcome<std::vector<GroupedObservation>> observations(
      const GroupedQuery& query) override {
    query.validated();
    asked.push_back(query);
    const DateRange window = query.filter.dates.range(query.today);
    std::vector<GroupedObservation> seen;
    for (const Moved& m : ledger) {
      if (!window.contains(m.date)) continue;
      GroupKey key = GroupKey::all();
      switch (query.dimension) {
        case GroupDimension::payee:
          key = GroupKey{.id = m.payee, .label = "name " + m.payee};
          break;
        case GroupDimension::category:
          key = GroupKey{.id = m.category, .label = m.category};
          break;
        case GroupDimension::month:
          key = GroupKey{.id = m.date.isoString().substr(0, 7)};
          break;
        default:
          break;
      }
      const Money amount(m.amount, query.currency);
      seen.push_back({key, amount, amount, m.date, std::nullopt, ""});
    }
    return {std::move(seen), leftOut(window)};
  }

  // The periods asked for with the dimension given, in order.
  std::vector<DateRange> windowsAsked(GroupDimension dimension) const {
    std::vector<DateRange> windows;
    for (const GroupedQuery& q : asked)
      if (q.dimension == dimension) windows.push_back(q.filter.dates.range(q.today));
    return windows;
  }
};

class NoSchedules final : public ScheduleRepository {
 public:
  std::vector<ScheduledTransaction> schedules() override { return {}; }
  void save(const ScheduledTransaction&) override { ADD_FAILURE() << "an answer writes"; }
  bool deleteSchedule(const Uuid&) override {
    ADD_FAILURE() << "an answer writes";
    return false;
  }
  LedgerTransaction recordOccurrence(const ScheduledTransaction&, const CalendarDate&) override {
    ADD_FAILURE() << "an answer writes";
    return {};
  }
  bool advance(const Uuid&, std::int64_t) override {
    ADD_FAILURE() << "an answer writes";
    return false;
  }
  bool setPaused(const Uuid&, bool) override {
    ADD_FAILURE() << "an answer writes";
    return false;
  }
};

// An answerer whose grouped statistics read `grouping`.
struct SmallAnswerer {
  std::shared_ptr<SmallGrouping> grouping = std::make_shared<SmallGrouping>();
  AssistantAnswerer answerer{AppDatabase::inMemory(),
                             GroupedStatistics(grouping, std::make_shared<NoSchedules>())};
};

// A plan of the request over `dates`, grouped by `dimension`, in EUR.
inline AssistantPlan planOf(AssistantRequest request, DateWindow dates, CalendarDate today,
                            GroupDimension dimension = GroupDimension::none, std::int64_t top = 10,
                            AssistantSubject subject = AssistantSubject::spending) {
  AssistantPlan plan{
      .request = std::move(request),
      .query = GroupedQuery{.universe = StatisticsUniverse::movements,
                            .filter = {},
                            .dimension = dimension,
                            .statistic = GroupStatistic::total,
                            .currency = CurrencyCode("EUR"),
                            .today = today},
      .top = top,
  };
  plan.query.filter.dates = std::move(dates);
  plan.interpretation.subject = subject;
  return plan;
}

}  // namespace coffer::testing
