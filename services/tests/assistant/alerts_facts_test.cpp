// Alert answers: the ledger's alerts of a real encrypted space, named,
// chosen and newest first.
#include "services/assistant/alerts_facts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/assistant/price_facts.h"
#include "db/repositories/sql_budget_repository.h"
#include "services/tests/assistant/facts_test_support.h"

namespace coffer {
namespace alerts_facts_test {
namespace {

using testing::eur;
using testing::factsPlan;
using Kind = AssistantAlertKind;

const CalendarDate kToday{2026, 4, 20};

// A limit exceeded today, a price rise on the 18th, a duplicate charge on
// the 16th and an unusual one on the 10th.
struct AlertSpace : testing::FactsSpace {
  Account current = account("Current", "EUR", AccountType::checking, 1'000'000);
  Category groceries = category("Groceries");
  Category other = category("Other");
  Payee shop = payee("Shop");
  Payee gym = payee("Gym");
  Payee bar = payee("Bar");
  LedgerTransaction second;
  LedgerTransaction unusual;

  AlertSpace() {
    // Groceries get 10000 minor units for April and the next line spends 15000, which gives the
    // limit alert its reference and its amount.
    SqlBudgetRepository(space.database).setAssignment(groceries.id, {2026, 4}, eur(10000));
    spend(current, groceries, 15000, {2026, 4, 2});
    // Two equal charges at one payee a day apart make the duplicate; the later one is kept because
    // the alert must point at it.
    spend(current, other, 2500, {2026, 4, 15}, shop.id);
    second = spend(current, other, 2500, {2026, 4, 16}, shop.id);
    // Three months at 3000 on the 18th set the usual price, and the 3500 that follows in April is
    // the rise.
    for (int m : {1, 2, 3}) spend(current, other, 3000, {2026, m, 18}, gym.id);
    spend(current, other, 3500, {2026, 4, 18}, gym.id);
    // Sorted, these are 900, 1000, 1000, 1050 and 1100, with a median of 1000; the mean would be
    // 1010, so the expected reference tells the two apart. The gaps of 48, 18, 47 and 16 days keep
    // the payee from looking like a monthly charge.
    const std::pair<CalendarDate, std::int64_t> usual[] = {{{2025, 11, 2}, 1000},
                                                           {{2025, 12, 20}, 1100},
                                                           {{2026, 1, 7}, 900},
                                                           {{2026, 2, 23}, 1000},
                                                           {{2026, 3, 11}, 1050}};
    for (const auto& [date, minor] : usual) spend(current, other, minor, date, bar.id);
    unusual = spend(current, other, 5000, {2026, 4, 10}, bar.id);
  }

  // Despite its name, `payees` also takes category identifiers, which is how a limit alert is
  // chosen. An empty set does not narrow the answer.
  AssistantAnswer ask(std::optional<Kind> kind = std::nullopt, std::set<Uuid> payees = {},
                      std::int64_t top = 10) {
    return alertsFacts(answerer, factsPlan(kToday, "", top), kind, payees);
  }
};

const std::vector<AssistantAlert>& alertsOf(const AssistantAnswer& answer) {
  return testing::factsOf<AssistantAlerts>(answer).alerts;
}

// Keeps the order of the answer, so comparing the result checks the sorting as well as the choice.
std::vector<Kind> kinds(const AssistantAnswer& answer) {
  std::vector<Kind> out;
  for (const auto& alert : alertsOf(answer)) out.push_back(alert.kind);
  return out;
}

TEST(AlertsFacts, EveryAlertNamedAndNewestFirst) {
  AlertSpace a;
  const auto answer = a.ask();
  ASSERT_EQ(kinds(answer),
            (std::vector<Kind>{Kind::limit, Kind::priceRise, Kind::duplicate, Kind::unusual}));
  const auto& alerts = alertsOf(answer);
  EXPECT_EQ(alerts[0].name, "Groceries");
  EXPECT_EQ(alerts[0].categoryID, a.groceries.id);
  EXPECT_EQ(alerts[0].amount, eur(15000));
  EXPECT_EQ(alerts[0].reference, eur(10000));
  EXPECT_EQ(alerts[1].name, "Gym");
  EXPECT_EQ(alerts[1].reference, eur(3000));
  EXPECT_FALSE(alerts[1].referenceN);
  EXPECT_EQ(alerts[2].name, "Shop");
  EXPECT_EQ(alerts[2].transactionID, a.second.id);
  EXPECT_EQ(alerts[3].name, "Bar");
  EXPECT_EQ(alerts[3].transactionID, a.unusual.id);
  EXPECT_EQ(alerts[3].reference, eur(1000));
  // The five earlier charges behind the median; the price rise above carries no such count.
  EXPECT_EQ(alerts[3].referenceN, 5);
  EXPECT_EQ(answer.hiddenRows, 0);
}

TEST(AlertsFacts, KindAndNamesChooseTheAlerts) {
  AlertSpace a;
  struct Case {
    std::optional<Kind> kind;
    std::set<Uuid> payees;
    std::vector<Kind> kinds;
  };
  // The second case stays empty because a limit alert belongs to a category, so a payee's
  // identifier does not match it. In the fourth, two names together keep the alerts of both, still
  // newest first.
  const std::vector<Case> cases = {
      {Kind::limit, {a.groceries.id}, {Kind::limit}},
      {Kind::limit, {a.shop.id}, {}},
      {std::nullopt, {a.shop.id}, {Kind::duplicate}},
      {std::nullopt, {a.gym.id, a.bar.id}, {Kind::priceRise, Kind::unusual}},
      {Kind::unusual, {}, {Kind::unusual}},
  };
  for (const Case& c : cases) EXPECT_EQ(kinds(a.ask(c.kind, c.payees)), c.kinds);
}

TEST(AlertsFacts, ListsAtLeastTenAndCountsTheRest) {
  testing::FactsSpace f;
  Account current = f.account("Current", "EUR", AccountType::checking, 1'000'000);
  Category other = f.category("Other");
  // Each round has its own payee and amount, so its two charges pair only with each other: 12
  // rounds give 12 duplicates. The last round, with i = 11, falls on the 12th and 13th, hence the
  // newest date expected below.
  for (int i = 0; i < 12; ++i) {
    Payee p = f.payee("Shop " + std::to_string(i));
    f.spend(current, other, 100 + i, {2026, 4, 1 + i}, p.id);
    f.spend(current, other, 100 + i, {2026, 4, 2 + i}, p.id);
  }
  // Asks for 3, yet 10 are listed, which leaves 12 - 10 = 2 hidden.
  const auto answer = alertsFacts(f.answerer, factsPlan(kToday, "", 3), std::nullopt, {});
  EXPECT_EQ(alertsOf(answer).size(), 10u);
  EXPECT_EQ(answer.hiddenRows, 2);
  EXPECT_EQ(alertsOf(answer).front().date, (CalendarDate{2026, 4, 13}));
}

TEST(AlertsFacts, NoAlertsGiveAnEmptyList) {
  testing::FactsSpace f;
  // A ledger without movements must still answer with alert facts; alertsOf relies on that.
  const auto answer = alertsFacts(f.answerer, factsPlan(kToday), std::nullopt, {});
  EXPECT_TRUE(alertsOf(answer).empty());
  EXPECT_EQ(answer.hiddenRows, 0);
}

}  // namespace
}  // namespace alerts_facts_test
}  // namespace coffer
