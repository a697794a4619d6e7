// First- and last-time answers over the grouped statistics of a real
// encrypted space.
#include "services/assistant/when_facts.h"

#include <gtest/gtest.h>

#include "core/assistant/movement_facts.h"
#include "services/tests/assistant/facts_test_support.h"

namespace coffer {
namespace when_facts_test {
namespace {

using testing::eur;
using testing::factsPlan;

// Later than every movement stored below, so none of them lies in the future.
const CalendarDate kToday{2026, 8, 1};

struct WhenSpace : testing::FactsSpace {
  Account current = account("Current", "EUR", AccountType::checking, 1'000'000);
  Category other = category("Other");
  Payee shop = payee("Shop");

  // The filter and the subject are set on a finished plan: payees decides which movements are
  // looked at, subject which sign their amounts are shown with.
  AssistantPlan plan(std::set<Uuid> payees, AssistantSubject subject = AssistantSubject::spending) {
    AssistantPlan p = factsPlan(kToday);
    p.query.filter.payeeIDs = std::move(payees);
    p.interpretation.subject = subject;
    return p;
  }
};

const AssistantWhen& whenOf(const AssistantAnswer& answer) {
  return testing::factsOf<AssistantWhen>(answer);
}

TEST(WhenFacts, FindsTheFirstAndTheLastDayWithTheirMovement) {
  WhenSpace w;
  // Stored before the earlier movement of 4 June, so the first day has to come from the dates and
  // not from the order of entry.
  w.spend(w.current, w.other, 1000, {2026, 6, 9}, w.shop.id);
  w.spend(w.current, w.other, 1500, {2026, 6, 4}, w.shop.id);
  const LedgerTransaction a = w.spend(w.current, w.other, 700, {2026, 7, 2}, w.shop.id);
  const LedgerTransaction b = w.spend(w.current, w.other, 800, {2026, 7, 2}, w.shop.id);
  // Both movements fall on 2 July, so the date cannot decide between them. The one whose
  // identifier text sorts higher is expected as the last, and since identifiers are not fixed
  // here, the test works out which that is.
  const LedgerTransaction& lastByID = a.id.uuidString() < b.id.uuidString() ? b : a;

  const auto first = whenFacts(w.answerer, w.plan({w.shop.id}), true);
  EXPECT_TRUE(whenOf(first).first);
  EXPECT_EQ(whenOf(first).date, (CalendarDate{2026, 6, 4}));
  EXPECT_EQ(whenOf(first).movement->amount, eur(1500));
  EXPECT_EQ(whenOf(first).movement->payeeName, "Shop");
  // Counts the payee's four movements in the window, not just those on the day found.
  EXPECT_EQ(whenOf(first).n, 4);
  EXPECT_EQ(first.whole.n, 4);

  const auto last = whenFacts(w.answerer, w.plan({w.shop.id}), false);
  EXPECT_EQ(whenOf(last).date, (CalendarDate{2026, 7, 2}));
  // Stops the test here if there is no movement, because the next line dereferences it.
  ASSERT_TRUE(whenOf(last).movement);
  EXPECT_EQ(whenOf(last).movement->id, lastByID.id);
}

TEST(WhenFacts, IncomeIsShownPositive) {
  WhenSpace w;
  Category salary = w.category("Salary");
  Payee employer = w.payee("Employer");
  // Built directly because the amount is signed here: a positive 800 is money coming in. The payee
  // must be set before the store call.
  LedgerTransaction pay = testing::makeCategorised(w.current.id, salary.id, 800, {2026, 7, 25});
  pay.payeeID = employer.id;
  w.store(pay);
  // The same movement is found under both subjects and only its sign changes: income shows 800 as
  // it is, spending shows it as -800.
  for (auto [subject, amount] :
       {std::pair{AssistantSubject::income, 800}, std::pair{AssistantSubject::spending, -800}}) {
    const auto answer = whenFacts(w.answerer, w.plan({employer.id}, subject), false);
    ASSERT_TRUE(whenOf(answer).movement);
    EXPECT_EQ(whenOf(answer).movement->amount, eur(amount));
  }
}

TEST(WhenFacts, NothingSeenIsNoFailure) {
  WhenSpace w;
  w.spend(w.current, w.other, 1000, {2026, 6, 9}, w.shop.id);
  // The space does hold a movement, but for another payee, so it is the filter that leaves
  // nothing. The answer then has no date, no movement and a count of 0.
  const auto answer = whenFacts(w.answerer, w.plan({Uuid::random()}), true);
  EXPECT_FALSE(whenOf(answer).date);
  EXPECT_FALSE(whenOf(answer).movement);
  EXPECT_EQ(whenOf(answer).n, 0);
}

}  // namespace
}  // namespace when_facts_test
}  // namespace coffer
