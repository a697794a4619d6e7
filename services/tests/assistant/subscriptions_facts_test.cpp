// Subscription answers: recurring payments detected in a real encrypted
// space.
#include "services/assistant/subscriptions_facts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/repositories/sql_schedule_repository.h"
#include "services/tests/assistant/facts_test_support.h"

namespace coffer {
namespace subscriptions_facts_test {
namespace {

using testing::eur;
using testing::factsPlan;
using Kind = AssistantSubscriptionsKind;
using Names = std::vector<std::optional<std::string>>;

// Chosen against the charges below: Netflix was last paid on 2026-03-15, exactly a month earlier,
// and Gym on 2026-03-05. Both still count as running, while Old, last paid on 2025-03-10, is
// dormant.
const CalendarDate kToday{2026, 4, 15};

// Netflix monthly at 12.99; Gym monthly, 30.00 then 35.00; Old stopped a
// year ago (its payee deleted since); Rent recurs but is a commitment.
struct SubscriptionSpace : testing::FactsSpace {
  Account current = account("Current", "EUR", AccountType::checking, 1'000'000);
  Category streaming = category("Streaming");
  Category sport = category("Sport");
  Category housing = category("Housing");
  Payee netflix = payee("Netflix");
  Payee gym = payee("Gym");
  Payee old = payee("Old");
  Payee landlord = payee("Landlord");

  SubscriptionSpace() {
    // December belongs to 2025, so the four charges run without a gap from 2025-12-15 to
    // 2026-03-15.
    for (int m : {12, 1, 2, 3})
      spend(current, streaming, 1299, {m == 12 ? 2025 : 2026, m, 15}, netflix.id);
    spend(current, sport, 3000, {2026, 1, 5}, gym.id);
    spend(current, sport, 3000, {2026, 2, 5}, gym.id);
    spend(current, sport, 3500, {2026, 3, 5}, gym.id);
    for (int m : {1, 2, 3}) spend(current, streaming, 999, {2025, m, 10}, old.id);
    for (int m : {1, 2, 3}) spend(current, housing, 90000, {2026, m, 1}, landlord.id);
    // A transaction built directly carries its sign, so the outflow is -90000 here, while spend
    // takes the same payment as positive 90000.
    LedgerTransaction rent = testing::makeCategorised(current.id, housing.id, -90000, {2026, 1, 1});
    rent.payeeID = landlord.id;
    // This schedule is what makes the housing charges a commitment. It is saved paused, and Rent
    // is still expected to stay out of the rows and the yearly total.
    SqlScheduleRepository(space.database)
        .save(ScheduledTransaction{
            .id = Uuid::random(),
            .name = "Rent",
            .recurrence = Recurrence(Recurrence::Frequency::monthly, 1, Recurrence::End::never()),
            .startDate = {2026, 1, 1},
            .template_ = rent,
            .isPaused = true});
    // Only deletedAt is set, after Old's charges are stored, so the payee row and the movements
    // pointing at it remain. The stopped row can then keep its payeeID while its name is gone.
    space.write([&](Connection& db) {
      db.prepare("UPDATE payee SET deletedAt = updatedAt WHERE id = ?")
          .bindAll(old.id.uuidString())
          .run();
    });
  }

  // Payee and category identifiers share the one set narrowedTo; an empty set narrows nothing.
  AssistantAnswer ask(Kind kind, std::set<Uuid> narrowedTo = {}, std::int64_t top = 10) {
    return subscriptionsFacts(answerer, factsPlan(kToday, "", top), kind, narrowedTo);
  }
};

const AssistantSubscriptions& subscriptionsOf(const AssistantAnswer& answer) {
  return testing::factsOf<AssistantSubscriptions>(answer);
}

// Names stay optional so that a row whose payee is deleted shows up as nullopt instead of
// vanishing from the comparison.
Names rowNames(const AssistantAnswer& answer) {
  Names out;
  for (const auto& row : subscriptionsOf(answer).rows) out.push_back(row.name);
  return out;
}

TEST(SubscriptionsFacts, KindsChooseAndOrderTheRowsWhileTheYearlyTotalStays) {
  SubscriptionSpace s;
  struct Case {
    Kind kind;
    Names rows;
  };
  // Gym leads in both orders for different reasons: by yearly cost 420.00 is above 155.88, and by
  // next date 5 April comes before 15 April. Only Gym has had two prices, so it is alone under
  // priceChange.
  const Case cases[] = {
      {Kind::list, {"Gym", "Netflix"}}, {Kind::yearly, {"Gym", "Netflix"}},
      {Kind::next, {"Gym", "Netflix"}}, {Kind::stopped, {std::nullopt}},
      {Kind::priceChange, {"Gym"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(toText(c.kind)));
    const auto answer = s.ask(c.kind);
    EXPECT_EQ(rowNames(answer), c.rows);
    // 35.00 and 12.99 a month; the stopped one adds nothing.
    EXPECT_EQ(subscriptionsOf(answer).yearly, eur(42000 + 15588));
    EXPECT_EQ(answer.hiddenRows, 0);
  }
  // Copied, not bound by reference: the answer is a temporary that ends with this statement, and
  // its rows end with it.
  const auto gym = subscriptionsOf(s.ask(Kind::list)).rows.at(0);
  EXPECT_EQ(gym.previous, eur(3000));
  EXPECT_EQ(gym.current, eur(3500));
  // One month after the last charge on 5 March. The date is already ten days past kToday and is
  // neither moved on to May nor taken as a sign that Gym stopped.
  EXPECT_EQ(gym.nextExpected, (CalendarDate{2026, 4, 5}));
  EXPECT_EQ(gym.occurrences, 3);
  const auto stopped = subscriptionsOf(s.ask(Kind::stopped)).rows.at(0);
  EXPECT_TRUE(stopped.isDormant);
  // A dormant row has no yearly figure at all, rather than a zero.
  EXPECT_FALSE(stopped.yearly);
  EXPECT_EQ(stopped.payeeID, s.old.id);
}

TEST(SubscriptionsFacts, NarrowsToPayeesAndCategories) {
  SubscriptionSpace s;
  EXPECT_EQ(rowNames(s.ask(Kind::list, {s.sport.id})), (Names{"Gym"}));
  EXPECT_EQ(rowNames(s.ask(Kind::list, {s.netflix.id})), (Names{"Netflix"}));
  // A commitment's payee never shows, even named.
  EXPECT_EQ(rowNames(s.ask(Kind::list, {s.landlord.id, s.housing.id})), (Names{}));
}

TEST(SubscriptionsFacts, ListsAtLeastTenRowsAndCountsTheRest) {
  testing::FactsSpace f;
  Account current = f.account("Current", "EUR", AccountType::checking, 1'000'000);
  Category c = f.category("Services");
  // Twelve payees with three monthly charges each, enough to pass the ten-row minimum by two. Each
  // has its own amount and day, from 10.00 on the 1st to 10.11 on the 12th.
  for (int i = 0; i < 12; ++i) {
    Payee p = f.payee("Service " + std::to_string(10 + i));
    for (int m : {1, 2, 3}) f.spend(current, c, 1000 + i, {2026, m, 1 + i}, p.id);
  }
  struct Case {
    std::int64_t top;
    std::size_t shown;
    std::int64_t hidden;
  };
  // A top of 5 is raised to 10 and leaves 2 hidden; 11 is taken as it is and hides 1; 25 exceeds
  // the twelve found, so all show and none are hidden.
  for (const Case& k : {Case{5, 10, 2}, Case{11, 11, 1}, Case{25, 12, 0}}) {
    const auto answer =
        subscriptionsFacts(f.answerer, factsPlan(kToday, "", k.top), Kind::list, {});
    EXPECT_EQ(subscriptionsOf(answer).rows.size(), k.shown);
    EXPECT_EQ(answer.hiddenRows, k.hidden);
  }
}

TEST(SubscriptionsFacts, YearlyFigureSettlesMonthThenYear) {
  const std::unordered_map<Uuid, std::string> names;
  struct Case {
    Recurrence::Frequency frequency;
    std::int64_t interval;
    std::int64_t amount;
    std::int64_t yearly;
  };
  // The monthly figure is rounded to a whole cent before it is multiplied by 12. Daily 1.00 gives
  // 365.00 / 12 = 30.42, then 365.04; weekly gives 52.00 / 12 = 4.33, then 51.96; 10.00 every
  // three months gives 3.33, then 39.96. An interval of 0 counts as 1.
  const Case cases[] = {
      {Recurrence::Frequency::daily, 1, 100, 36504},
      {Recurrence::Frequency::weekly, 1, 100, 5196},
      {Recurrence::Frequency::monthly, 3, 1000, 3996},
      {Recurrence::Frequency::monthly, 0, 1000, 12000},
  };
  for (const Case& c : cases) {
    SubscriptionCandidate candidate{.payeeID = Uuid::random(),
                                    .frequency = c.frequency,
                                    .interval = c.interval,
                                    .amount = eur(c.amount)};
    EXPECT_EQ(assistantSubscription(candidate, names).yearly, eur(c.yearly));
    // The names map is empty, so a payee missing from it yields a row without a name, not an
    // error.
    EXPECT_FALSE(assistantSubscription(candidate, names).name);
  }
}

TEST(SubscriptionsFacts, NoRecurringPaymentsGiveAZeroYearlyTotal) {
  testing::FactsSpace f;
  const auto answer = subscriptionsFacts(f.answerer, factsPlan(kToday), Kind::list, {});
  EXPECT_TRUE(subscriptionsOf(answer).rows.empty());
  // The total is a zero amount in euros even when there is no payment to take a currency from.
  EXPECT_EQ(subscriptionsOf(answer).yearly, eur(0));
}

}  // namespace
}  // namespace subscriptions_facts_test
}  // namespace coffer
