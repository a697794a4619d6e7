// Usual-amount answers over a payee's charges in a real encrypted space.
#include "services/assistant/usual_facts.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/assistant/price_facts.h"
#include "services/tests/assistant/facts_test_support.h"

namespace coffer {
namespace usual_facts_test {
namespace {

using testing::eur;
using testing::factsPlan;
using Verdict = AssistantUsual::Verdict;

const CalendarDate kToday{2026, 4, 20};

struct UsualSpace : testing::FactsSpace {
  Account current = account("Current", "EUR", AccountType::checking, 1'000'000);
  Category other = category("Other");

  // Charges are 17 days apart from 2025-06-03, so the five amounts used below end on 2025-08-10,
  // well inside the two years before kToday. The order of the amounts is the order of the dates.
  Payee charged(std::string name, const std::vector<std::int64_t>& amounts) {
    Payee p = payee(std::move(name));
    CalendarDate date{2025, 6, 3};
    for (std::int64_t minor : amounts) {
      spend(current, other, minor, date, p.id);
      date = date.addingDays(17);
    }
    return p;
  }

  AssistantUsual ask(const Uuid& payee, const Money& amount) {
    return testing::factsOf<AssistantUsual>(usualFacts(answerer, factsPlan(kToday), payee, amount));
  }
};

TEST(UsualFacts, JudgesAnAmountAgainstThePayeesCharges) {
  UsualSpace u;
  // Lower quartile, median and upper quartile: 11.00, 11.00, 12.00.
  const Payee shop = u.charged("Shop", {1100, 1200, 1100, 1100, 1200});
  // Older than two years: not looked at.
  u.spend(u.current, u.other, 90000, {2024, 4, 1}, shop.id);
  struct Case {
    std::int64_t amount;
    Verdict verdict;
  };
  // The upper quartile itself, 1200, is still usual and one cent more is high. 1650 is one and a
  // half times the median of 1100 and is far, while 1600 falls short of that and stays high.
  const Case cases[] = {{1200, Verdict::usual},
                        {1201, Verdict::high},
                        {1400, Verdict::high},
                        {1600, Verdict::high},
                        {1650, Verdict::far}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    const AssistantUsual usual = u.ask(shop.id, eur(c.amount));
    EXPECT_EQ(usual.verdict, c.verdict);
    // A count of 5 shows that the 900.00 charge from 2024 was left out; it would have made 6.
    EXPECT_EQ(usual.median, (Measured<Money>{eur(1100), 5}));
    EXPECT_EQ(usual.upperQuartile, eur(1200));
    EXPECT_EQ(usual.n, 5);
    EXPECT_EQ(usual.name, "Shop");
    EXPECT_EQ(usual.amount, eur(c.amount));
  }
  // All charges equal: no spread, so one and a half times the median is far.
  const Payee flat = u.charged("Flat", {1000, 1000, 1000, 1000, 1000});
  // One and a half times the median of 1000 is 1500, and the limit belongs to far: one cent less
  // is only high.
  EXPECT_EQ(u.ask(flat.id, eur(1499)).verdict, Verdict::high);
  EXPECT_EQ(u.ask(flat.id, eur(1500)).verdict, Verdict::far);
}

TEST(UsualFacts, FewChargesOrAnotherCurrencyAreNotEnough) {
  UsualSpace u;
  // Four charges are one too few for a verdict, even for an amount nearly three times the median.
  // The median is still reported, (3100 + 3200) / 2 = 3150, but the upper quartile is not.
  const Payee few = u.charged("Few", {3000, 3100, 3200, 3300});
  const AssistantUsual usual = u.ask(few.id, eur(9000));
  EXPECT_EQ(usual.verdict, Verdict::notEnough);
  EXPECT_EQ(usual.median, (Measured<Money>{eur(3150), 4}));
  EXPECT_FALSE(usual.upperQuartile);

  const Payee shop = u.charged("Shop", {1000, 1200, 1000, 1100, 1200});
  // Shop has five charges, enough for a verdict in euros. None is in dollars, so the count is 0
  // and there is no median; nothing is converted to fill the gap.
  const AssistantUsual dollars = u.ask(shop.id, Money(1000, CurrencyCode("USD")));
  EXPECT_EQ(dollars.verdict, Verdict::notEnough);
  EXPECT_EQ(dollars.n, 0);
  EXPECT_FALSE(dollars.median);

  // An unknown payee has no name and no charges.
  const AssistantUsual unknown = u.ask(Uuid::random(), eur(1000));
  // An identifier that matches no payee gives an answer with empty fields, not a failure.
  EXPECT_FALSE(unknown.name);
  EXPECT_EQ(unknown.verdict, Verdict::notEnough);
}

}  // namespace
}  // namespace usual_facts_test
}  // namespace coffer
