// The places and typical-month answers over a real encrypted ledger are the
// same whether the grouping repository adds each group up in one grouped
// read or the engine adds up every observation.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "db/figures/sql_grouping_repository.h"
#include "db/repositories/sql_schedule_repository.h"
#include "services/assistant/places_facts.h"
#include "services/assistant/typical_month_facts.h"
#include "services/tests/assistant/facts_test_support.h"
#include "services/tests/assistant/small_grouping.h"

namespace coffer {
namespace span_run_space_test {
namespace {

using testing::planOf;
using D = GroupDimension;

// The real repository without its grouped read.
class ObservationsOnly final : public GroupingRepository {
 public:
  explicit ObservationsOnly(AppDatabase database) : sql_(std::move(database)) {}
  AggregateOutcome<std::vector<GroupedObservation>> observations(
      const GroupedQuery& query) override {
    return sql_.observations(query);
  }

 private:
  SqlGroupingRepository sql_;
};

constexpr CalendarDate kToday{2025, 3, 10};

// Payees new this month (two on one day, one on the month's first day, one
// after today), one seen the day before the month, regulars that stopped
// (one exactly 365 days before the last three months), visits in dollars
// with a rate and in pounds without, a trashed first visit, a transfer with
// a payee, income and movements without payee.
struct Ledger {
  testing::FactsSpace f;
  Account euros = f.account("Current");
  Account dollars = f.account("Dollars", "USD");
  Account pounds = f.account("Pounds", "GBP");
  Account savings = f.account("Savings");
  Category food = f.category("Food");
  Category pay = f.category("Pay");
  AssistantAnswerer observing{
      f.space.database,
      GroupedStatistics(std::make_shared<ObservationsOnly>(f.space.database),
                        std::make_shared<SqlScheduleRepository>(f.space.database))};

  // Payees with fixed identifiers, so that ties sort one way.
  Payee payee(std::string name, int n) {
    Payee p{.id = *Uuid::parse("00000000-0000-4000-8000-0000000000" +
                               std::string(n < 10 ? "0" : "") + std::to_string(n)),
            .name = std::move(name)};
    f.space.write([&](Connection& db) { testing::seedPayee(db, p); });
    return p;
  }

  Ledger() {
    f.rate("USD", "EUR", 90, 2, {2024, 10, 1});
    const Payee grocer = payee("Grocer", 1), baker = payee("Baker", 2), kiosk = payee("Kiosk", 3),
                first = payee("First", 4), eve = payee("Eve", 5), later = payee("Later", 6),
                gym = payee("Gym", 7), pool = payee("Pool", 8), club = payee("Club", 9),
                abroad = payee("Abroad", 10), london = payee("London", 11),
                hidden = payee("Hidden", 12), employer = payee("Employer", 13);
    f.spend(euros, food, 1200, {2025, 3, 3}, baker.id);
    f.spend(euros, food, 800, {2025, 3, 3}, grocer.id);
    f.spend(euros, food, 333, {2025, 3, 7}, grocer.id);
    f.spend(euros, food, 450, {2025, 3, 3}, kiosk.id);
    f.spend(euros, food, 990, {2024, 8, 1}, kiosk.id);
    f.spend(euros, food, 100, {2025, 3, 1}, first.id);
    f.spend(euros, food, 100, {2025, 2, 28}, eve.id);
    f.spend(euros, food, 100, {2025, 3, 9}, eve.id);
    f.spend(euros, food, 700, {2025, 3, 20}, later.id);
    // The last three months start on 1 January.
    const CalendarDate start{2025, 1, 1};
    for (int i = 0; i < 5; ++i)
      f.spend(euros, food, 2500, CalendarDate{2024, 11, 2}.addingDays(-30 * i), gym.id);
    for (int i = 0; i < 4; ++i)
      f.spend(euros, food, 700 + i, start.addingDays(-365 - 9 * i), pool.id);
    for (int i = 0; i < 4; ++i) f.spend(euros, food, 800, start.addingDays(-366 - 9 * i), club.id);
    // 333 dollars are 299.7 euros: only a sum of movements converted one by
    // one gives 900 for three.
    for (int i = 0; i < 3; ++i) f.spend(dollars, food, 333, {2024, 10, 10 + i}, abroad.id);
    f.spend(pounds, food, 5000, {2025, 3, 5}, london.id);
    LedgerTransaction trashed =
        testing::makeCategorised(euros.id, food.id, -50, {2025, 2, 1}, "EUR");
    trashed.payeeID = hidden.id;
    f.space.write(
        [&](Connection& db) { testing::seedTransaction(db, trashed, {.trashed = true}); });
    f.spend(euros, food, 60, {2025, 3, 2}, hidden.id);
    LedgerTransaction transfer = testing::makeTransfer(euros.id, savings.id, 9000, {2025, 1, 5});
    transfer.payeeID = employer.id;
    f.store(transfer);
    for (int m = 1; m <= 12; ++m)
      f.spend(euros, pay, -300000 - m, CalendarDate{2024, m, 25}, employer.id);
    f.spend(euros, pay, -310000, {2025, 1, 25}, employer.id);
    f.spend(euros, food, 4321, {2025, 1, 14});
    f.spend(euros, food, 77, {2025, 3, 8});
  }

  void expectSame(const AssistantPlan& plan) {
    const auto places = [&](const AssistantAnswerer& by) {
      const bool isNew = plan.request.get<AssistantRequest::Places>()->isNew;
      return placesFacts(by, plan, isNew);
    };
    const auto typical = [&](const AssistantAnswerer& by) {
      return typicalMonthFacts(by, plan,
                               plan.request.get<AssistantRequest::TypicalMonth>()->months);
    };
    const bool isPlaces = plan.query.dimension == D::payee;
    const AssistantAnswer read = isPlaces ? places(f.answerer) : typical(f.answerer);
    const AssistantAnswer observed = isPlaces ? places(observing) : typical(observing);
    if (isPlaces) {
      EXPECT_EQ(*read.facts.get<AssistantPlaces>(), *observed.facts.get<AssistantPlaces>());
    } else {
      EXPECT_EQ(*read.facts.get<AssistantTypicalMonth>(),
                *observed.facts.get<AssistantTypicalMonth>());
    }
    EXPECT_EQ(read.whole, observed.whole);
    EXPECT_EQ(read.hiddenRows, observed.hiddenRows);
    EXPECT_EQ(read.unconvertible, observed.unconvertible);
  }
};

std::string placesText(const AssistantAnswer& answer) {
  std::string text;
  for (const AssistantPlace& p : answer.facts.get<AssistantPlaces>()->rows)
    text += *p.name + "@" + p.date.isoString() + "/" + std::to_string(p.n) + "=" +
            std::to_string(p.total.minorUnits) + " ";
  return text;
}

TEST(SpanRunSpaceTest, PlacesAndTypicalMonthsAnswerAsTheObservationsDo) {
  Ledger l;
  // The grouped read is the one taken.
  GroupedQuery everything =
      planOf(AssistantRequest::Places{true}, DateWindow::allTime(), kToday, D::payee).query;
  ASSERT_TRUE(l.f.answerer.statistics.spans(everything).has_value());

  const std::vector<AssistantPlan> plans = {
      planOf(AssistantRequest::Places{true}, DateWindow::thisMonth(), kToday, D::payee),
      planOf(AssistantRequest::Places{true}, DateWindow::thisMonth(), kToday, D::payee, 2),
      planOf(AssistantRequest::Places{true},
             DateWindow::between(CalendarDate{2025, 3, 1}, CalendarDate{2025, 3, 31}), kToday,
             D::payee),
      planOf(AssistantRequest::Places{true}, DateWindow::allTime(), kToday, D::payee),
      planOf(AssistantRequest::Places{false}, DateWindow::lastMonths(3), kToday, D::payee),
      planOf(AssistantRequest::TypicalMonth{6}, DateWindow::lastMonths(7), kToday),
      planOf(AssistantRequest::TypicalMonth{12}, DateWindow::lastMonths(13), kToday, D::none, 10,
             AssistantSubject::income),
  };
  for (std::size_t i = 0; i < plans.size(); ++i) {
    SCOPED_TRACE("plan " + std::to_string(i));
    l.expectSame(plans[i]);
  }

  const bool isNew = true;
  const auto month = placesFacts(l.f.answerer, plans[0], isNew);
  // A first visit after today counts; Kiosk and Eve came before; London's
  // pounds have no rate; Hidden's trashed visit never counts.
  EXPECT_EQ(placesText(month),
            "Later@2025-03-20/1=700 Grocer@2025-03-03/2=1133 Baker@2025-03-03/1=1200 "
            "Hidden@2025-03-02/1=60 First@2025-03-01/1=100 ");
  EXPECT_EQ(month.unconvertible, CurrencyCodeSet{CurrencyCode("GBP")});
  const auto stopped = placesFacts(l.f.answerer, plans[4], false);
  EXPECT_EQ(placesText(stopped),
            "Gym@2024-11-02/5=12500 Pool@2024-01-02/4=2806 Abroad@2024-10-12/3=900 ");
}

}  // namespace
}  // namespace span_run_space_test
}  // namespace coffer
