// The answerer over a real encrypted ledger: every kind of request, the
// movements behind a plan, the recurrent payees, the projection and the
// product medians at one shop.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/tests/support/failure_test_support.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"
#include "services/assistant/assistant_answerer.h"
#include "services/assistant/movements_facts.h"
#include "services/tests/assistant/small_grouping.h"

namespace coffer {
namespace assistant_answerer_space_test {
namespace {

using testing::planOf;
using D = GroupDimension;

const CurrencyCode kEUR("EUR");
Money eur(std::int64_t minor) { return Money(minor, kEUR); }

struct Ledger {
  testing::TestSpace space{37};
  Account account = testing::makeAccount("Current");
  Account dollars = testing::makeAccount("Dollars", "USD");
  Category food = testing::makeCategory("Food");
  Category salary = testing::makeCategory("Salary", CategoryKind::income);
  Payee shop{.id = Uuid::random(), .name = "Shop"};
  Payee gym{.id = Uuid::random(), .name = "Gym"};

  // Accounts, categories and payees are stored first, because the transactions that spend adds
  // refer to them by identifier.
  Ledger() {
    space.write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedAccount(db, dollars);
      testing::seedCategory(db, food);
      testing::seedCategory(db, salary);
      testing::seedPayee(db, shop);
      testing::seedPayee(db, gym);
    });
  }

  // The amount is stored with its sign turned: 1000 becomes an expense of -1000, and -200000
  // becomes an income of 200000. Without `from` and `in` the movement goes to the euro account and
  // the food category; the currency follows the account.
  LedgerTransaction spend(std::int64_t minor, CalendarDate date, std::optional<Uuid> payee = {},
                          const Account* from = nullptr, const Category* in = nullptr) {
    LedgerTransaction t =
        testing::makeCategorised((from ? *from : account).id, (in ? *in : food).id, -minor, date,
                                 (from ? *from : account).currency.code().c_str());
    t.payeeID = payee;
    space.write([&](Connection& db) { testing::seedTransaction(db, t); });
    return t;
  }
};

// Writes each movement as amount@day, such as "5000@9". The month is left out, so this suits
// answers that stay within one month. The facts must be movements, since the pointer from get is
// used unchecked.
std::vector<std::string> amountsAndDays(const AssistantAnswer& answer) {
  std::vector<std::string> text;
  for (const AssistantMovement& m : answer.facts.get<AssistantMovements>()->movements)
    text.push_back(std::to_string(m.amount.minorUnits) + "@" + std::to_string(m.date.day));
  return text;
}

TEST(AssistantAnswererSpace, MovementsAreOrderedByAmountThenLaterFirst) {
  Ledger l;
  l.spend(1000, {2025, 3, 1}, l.shop.id);
  l.spend(5000, {2025, 3, 3});
  l.spend(5000, {2025, 3, 9});
  l.spend(2000, {2025, 3, 4});
  l.spend(500, {2025, 3, 5});
  // The largest amount by number, but in dollars. It must not appear among the movements or in
  // their count, only as a currency that could not be converted.
  l.spend(9900, {2025, 3, 6}, std::nullopt, &l.dollars);
  AssistantAnswerer answerer(l.space.database);

  // Five euro movements qualify and three are asked for, so two are hidden. The two of 5000 tie,
  // and the one on the 9th comes before the one on the 3rd.
  const auto largest = answerer.answer(planOf(AssistantRequest::Movements{true},
                                              DateWindow::thisMonth(), {2025, 3, 20}, D::none, 3));
  EXPECT_EQ(amountsAndDays(largest), (std::vector<std::string>{"5000@9", "5000@3", "2000@4"}));
  EXPECT_EQ(largest.facts.get<AssistantMovements>()->n, 5);
  EXPECT_EQ(largest.facts.get<AssistantMovements>()->text, std::nullopt);
  EXPECT_EQ(largest.hiddenRows, 2);
  EXPECT_EQ(largest.unconvertible, CurrencyCodeSet{CurrencyCode("USD")});
  // A list of movements carries no total, so the whole stays at zero with a count of zero.
  EXPECT_EQ(largest.whole, (Measured<Money>{eur(0), 0}));

  const auto smallest = answerer.answer(planOf(AssistantRequest::Movements{false},
                                               DateWindow::thisMonth(), {2025, 3, 20}, D::none, 3));
  EXPECT_EQ(amountsAndDays(smallest), (std::vector<std::string>{"500@5", "1000@1", "2000@4"}));
  // Position 1 is the 1000 spent at the shop, the one movement here with a payee, so it shows that
  // both the identifier and the name are filled in.
  const AssistantMovement& atShop = smallest.facts.get<AssistantMovements>()->movements[1];
  EXPECT_EQ(atShop.payeeID, l.shop.id);
  EXPECT_EQ(atShop.payeeName, "Shop");

  // Seen from 20 March, last month is February, which has no movements; the answer is an empty
  // list and not an error.
  const auto none = answerer.answer(planOf(AssistantRequest::Movements{true},
                                           DateWindow::lastMonth(), {2025, 3, 20}, D::none, 3));
  EXPECT_TRUE(none.facts.get<AssistantMovements>()->movements.empty());
  EXPECT_EQ(none.facts.get<AssistantMovements>()->n, 0);
  EXPECT_EQ(none.hiddenRows, 0);
}

TEST(AssistantAnswererSpace, IncomeMovementsArePositiveAndEqualOnesKeepTheirOrder) {
  Ledger l;
  // Negative input to spend makes these incomes, and the answer must show them as positive
  // amounts.
  l.spend(-200000, {2025, 3, 1}, std::nullopt, nullptr, &l.salary);
  l.spend(-50000, {2025, 3, 2}, std::nullopt, nullptr, &l.salary);
  const auto a = l.spend(-7000, {2025, 3, 4}, std::nullopt, nullptr, &l.salary);
  const auto b = l.spend(-7000, {2025, 3, 4}, std::nullopt, nullptr, &l.salary);
  auto plan = planOf(AssistantRequest::Movements{true}, DateWindow::thisMonth(), {2025, 3, 20},
                     D::none, 10, AssistantSubject::income);
  // The plan has to name the salary category as well as the income subject.
  plan.query.filter.categoryIDs = {l.salary.id};
  const auto answer = AssistantAnswerer(l.space.database).answer(plan);
  EXPECT_EQ(amountsAndDays(answer),
            (std::vector<std::string>{"200000@1", "50000@2", "7000@4", "7000@4"}));
  // The repository hands equal days over by transaction id.
  const auto& movements = answer.facts.get<AssistantMovements>()->movements;
  // Both identifiers are random, so either of the equal movements may come first from run to run;
  // the expected one is worked out as the smaller by text.
  EXPECT_EQ(movements[2].id, std::min(a.id, b.id, [](const Uuid& x, const Uuid& y) {
              return x.uuidString() < y.uuidString();
            }));
}

TEST(AssistantAnswererSpace, GroupingByRecurrenceAnswersWithTheRecurrentPayees) {
  Ledger l;
  // Months 9 to 14 run from September 2024 to February 2025. Month 12 gives 2024 + 11 / 12 = 2024
  // and 11 % 12 + 1 = 12, while month 13 gives 2025 and 1.
  for (int month = 9; month <= 14; ++month) {
    l.spend(3000, CalendarDate{2024 + (month - 1) / 12, (month - 1) % 12 + 1, 5}, l.gym.id);
  }
  // A single payment, so the shop is not recurrent, although it falls in the month asked about.
  l.spend(4500, {2025, 2, 11}, l.shop.id);
  auto plan =
      planOf(AssistantRequest::Statistics{}, DateWindow::lastMonth(), {2025, 3, 20}, D::recurrence);
  // Deliberately the wrong payee: the answerer must replace it with the ones it finds in the
  // ledger, which here is the gym alone.
  plan.query.filter.recurrentPayeeIDs = {l.shop.id};
  plan.previous = plan.query;
  const auto answer = AssistantAnswerer(l.space.database).answer(plan);
  EXPECT_EQ(answer.query.filter.recurrentPayeeIDs, std::set<Uuid>{l.gym.id});
  // February holds the gym's 3000 and the shop's 4500. The total of 7500 over 2 movements shows
  // that grouping by recurrence splits the movements without dropping those of other payees.
  EXPECT_EQ(answer.whole, (Measured<Money>{eur(7500), 2}));
  // The plan comes back as it was asked, still naming the shop; only answer.query carries the
  // payees that were found.
  EXPECT_EQ(answer.plan, plan);
}

TEST(AssistantAnswererSpace, ProjectionAndHelpCarryAZeroWhole) {
  Ledger l;
  l.spend(2500, {2025, 3, 2});
  AssistantAnswerer answerer(l.space.database);
  const auto answer = answerer.answer(planOf(AssistantRequest::Projection{{2025, 3, 31}, false, {}},
                                             DateWindow::thisMonth(), {2025, 3, 20}));
  const auto* projection = answer.facts.get<AssistantProjection>();
  ASSERT_NE(projection, nullptr);
  // The balance today is the one expense of 2500 and nothing else, as the accounts start empty.
  EXPECT_EQ(projection->now, eur(-2500));
  EXPECT_EQ(projection->through, (CalendarDate{2025, 3, 31}));
  // The result is in the projection facts; the whole and the rows common to all answers stay
  // empty.
  EXPECT_EQ(answer.whole, (Measured<Money>{eur(0), 0}));
  EXPECT_TRUE(answer.rows.empty());
}

TEST(AssistantAnswererSpace, ProductMediansAtOneShop) {
  Ledger l;
  const Uuid bread = Uuid::random();
  const Uuid other = Uuid::random();
  l.space.write([&](Connection& db) {
    testing::seedProduct(db, bread, "Bread");
    testing::seedProduct(db, other, "Milk");
  });
  // Each call stores a transaction and one receipt line with the same total, tied together by the
  // transaction's identifier.
  auto line = [&](const Payee& at, const Uuid& product, std::int64_t total, int day) {
    const auto t = l.spend(total, {2025, 2, day}, at.id);
    l.space.write([&](Connection& db) {
      testing::seedReceiptLine(db, t.id, l.food.id,
                               testing::SeedLine{product, "x", 1000, std::nullopt, total});
    });
  };
  // The prices 100, 400 and 200 are stored out of order. Sorted, the middle one is 200, while the
  // mean would be about 233, so the expected value can only be the median.
  line(l.shop, bread, 100, 1);
  line(l.shop, bread, 400, 2);
  line(l.shop, bread, 200, 3);
  line(l.gym, other, 900, 4);
  auto plan = planOf(AssistantRequest::Basket{l.shop.id, l.gym.id}, DateWindow::allTime(),
                     {2025, 3, 20}, D::none);
  plan.query.universe = StatisticsUniverse::lines;
  // The plan is narrowed to the gym, yet the medians are asked for the shop. The shop passed to
  // productMedians must win: bread is found, and the milk bought at the gym is not.
  plan.query.filter.payeeIDs = {l.gym.id};
  const auto medians = AssistantAnswerer(l.space.database).productMedians(l.shop.id, plan);
  ASSERT_EQ(medians.size(), 1u);
  // Rows are keyed by the text of the product's identifier.
  const GroupedRow& row = medians.at(bread.uuidString());
  EXPECT_EQ(row.median(), Evidence<Money>::enough({eur(200), 3}));
}

// The position of a payload among the facts cases.
template <class T, class... Cases>
constexpr std::size_t positionIn(const std::variant<Cases...>*) {
  // The fold visits the cases from left to right and counts until the first match. For B among A,
  // B and C, A raises i to 1, B sets `found`, and C leaves i at 1. A type that is not among the
  // cases gives their number, which is no valid position.
  std::size_t i = 0;
  bool found = false;
  ((found = found || std::is_same_v<T, Cases>, i += found ? 0 : 1), ...);
  return i;
}
template <class T>
constexpr std::size_t factsOf() {
  // The null pointer only lets the compiler deduce the list of cases; it is not dereferenced.
  return positionIn<T>(static_cast<const AssistantFacts::Case*>(nullptr));
}

// Every kind of request gives its own facts, or is refused while no loader
// answers it.
TEST(AssistantAnswererSpace, EveryKindOfRequestIsAnswered) {
  Ledger l;
  // One movement is enough, because the cases below check which facts come back and not what they
  // contain.
  l.spend(2500, {2025, 3, 2}, l.shop.id);
  using R = AssistantRequest;
  // The share request needs a query of its own to measure against, so a complete one is built
  // here.
  const GroupedQuery whole{.universe = StatisticsUniverse::movements,
                           .filter = {},
                           .dimension = D::none,
                           .statistic = GroupStatistic::total,
                           .currency = kEUR,
                           .today = {2025, 3, 20}};
  struct Case {
    AssistantRequest request;
    // The facts case's position, or the name of a request not yet answered.
    std::variant<std::size_t, std::string> expected;
  };
  const std::vector<Case> cases = {
      {R::Statistics{}, factsOf<AssistantFacts::Statistics>()},
      {R::Share{whole, false}, factsOf<AssistantShare>()},
      {R::PerDay{}, factsOf<AssistantRate>()},
      {R::TypicalMonth{3}, factsOf<AssistantTypicalMonth>()},
      {R::Changes{AssistantChangesKind::up, std::nullopt, 0}, factsOf<AssistantChanges>()},
      {R::Places{true}, factsOf<AssistantPlaces>()},
      {R::Movements{true}, factsOf<AssistantMovements>()},
      {R::Search{"bread"}, factsOf<AssistantMovements>()},
      {R::When{true}, factsOf<AssistantWhen>()},
      {R::Balances{{}, std::nullopt, std::nullopt}, factsOf<AssistantBalances>()},
      {R::Budget{{2025, 3}, {}}, factsOf<AssistantBudget>()},
      {R::Commitments{AssistantCommitmentsKind::upcoming, {2025, 3, 31}, {}},
       factsOf<AssistantCommitments>()},
      {R::Subscriptions{AssistantSubscriptionsKind::list, {}}, factsOf<AssistantSubscriptions>()},
      {R::Price{l.shop.id, {}}, factsOf<AssistantPrice>()},
      {R::Basket{l.shop.id, l.gym.id}, factsOf<AssistantBasket>()},
      {R::ProductChanges{true}, factsOf<AssistantProductChanges>()},
      {R::Quantity{false}, factsOf<AssistantQuantities>()},
      {R::Flow{{{2025, 3}}}, factsOf<AssistantFlow>()},
      {R::Projection{{2025, 3, 31}, true, eur(100)}, factsOf<AssistantProjection>()},
      {R::Alerts{std::nullopt, {}}, factsOf<AssistantAlerts>()},
      {R::Usual{l.shop.id, eur(2500)}, factsOf<AssistantUsual>()},
      {R::Receipts{}, factsOf<AssistantReceipts>()},
      {R::Ledger{std::nullopt}, factsOf<AssistantLedgerFacts>()},
      {R::Help{}, factsOf<AssistantFacts::Help>()},
      {R::ShopRanking{}, factsOf<AssistantShopRanking>()},
  };
  // A kind of request added to the variant makes this fail until the table gets a row for it.
  ASSERT_EQ(cases.size(), std::variant_size_v<AssistantRequest::Case>);
  AssistantAnswerer answerer(l.space.database);
  for (const Case& c : cases) {
    auto plan = planOf(c.request, DateWindow::thisMonth(), {2025, 3, 20});
    // Questions about products count receipt lines.
    if (c.request.is<R::Basket>() || c.request.is<R::ProductChanges>() ||
        c.request.is<R::ShopRanking>()) {
      plan.query.universe = StatisticsUniverse::lines;
    }
    // The type held in `expected` decides the check: a position means an answer is due, a name
    // means a refusal.
    if (const auto* index = std::get_if<std::size_t>(&c.expected)) {
      const auto answer = answerer.answer(plan);
      // Several requests may share one kind of facts, as Movements and Search do, so a failure
      // prints the position of the request to tell them apart.
      EXPECT_EQ(answer.facts.factsCase().index(), *index) << c.request.caseIndex();
      EXPECT_EQ(answer.plan, plan);
    } else {
      // The refusal must be the unsupported error carrying exactly the expected name; another
      // error, or another name, fails the comparison.
      const auto failure =
          testing::thrownFailure<AssistantAnswerError>([&] { answerer.answer(plan); });
      EXPECT_EQ(failure, AssistantAnswerError(
                             AssistantAnswerError::Unsupported{std::get<std::string>(c.expected)}));
    }
  }
}

}  // namespace
}  // namespace assistant_answerer_space_test
}  // namespace coffer
