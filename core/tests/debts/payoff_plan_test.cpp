#include "core/debts/payoff_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace coffer {
namespace payoff_plan_test {
namespace {

const CurrencyCode& EUR = CurrencyCode::eur();
const CurrencyCode& USD = CurrencyCode::usd();
const CurrencyCode& GBP = CurrencyCode::gbp();
const CurrencyCode& CHF = CurrencyCode::chf();
const CurrencyCode& SEK = CurrencyCode::sek();
const Uuid kInterestID = *Uuid::parse("11111111-2222-4333-8444-555555555555");

using Strategy = PayoffPlan::Strategy;
using Debt = PayoffPlan::Debt;
using Outcome = PayoffPlan::Outcome;

CalendarDate date(std::int64_t y, std::int64_t m, std::int64_t d) { return {y, m, d}; }
Money eur(std::int64_t minor) { return Money(minor, EUR); }

Uuid id(std::uint8_t n) {
  Uuid u;
  u.bytes[15] = n;
  return u;
}

// A debt owing `owed` minor units, with its payment in the same currency
// unless another is given.
Debt debt(std::uint8_t n, Money owed, std::int64_t rate, std::int64_t payment,
          std::int64_t day = 15, std::optional<CurrencyCode> paymentCurrency = std::nullopt) {
  Money monthly(payment, paymentCurrency.value_or(owed.currency));
  return {id(n), std::move(owed), DebtTerms{id(n), rate, std::move(monthly), day, kInterestID}};
}

TEST(PayoffPlan, StrategyTexts) {
  EXPECT_EQ(payoffStrategyAllCases, (std::array{Strategy::avalanche, Strategy::snowball}));
  for (Strategy s : payoffStrategyAllCases) EXPECT_EQ(payoffStrategyFromText(toText(s)), s);
  EXPECT_EQ(toText(Strategy::avalanche), "avalanche");
  EXPECT_EQ(toText(Strategy::snowball), "snowball");
  for (const char* text : {"", "Avalanche", "snowball ", "debt"})
    EXPECT_EQ(payoffStrategyFromText(text), std::nullopt) << text;
}

TEST(PayoffPlan, OrderOfExtraMoney) {
  auto ids = [](const std::vector<Debt>& debts) {
    std::vector<Uuid> result;
    for (const Debt& d : debts) result.push_back(d.id);
    return result;
  };
  struct Case {
    std::vector<Debt> debts;
    std::unordered_map<Uuid, std::int64_t> balances;
    std::vector<Uuid> avalanche, snowball;
  };
  const Case cases[] = {
      // A at 5 % owing 1,000.00, B at 20 % owing 5,000.00.
      {{debt(1, eur(0), 50'000, 1), debt(2, eur(0), 200'000, 1)},
       {{id(1), 100'000}, {id(2), 500'000}},
       {id(2), id(1)},
       {id(1), id(2)}},
      // Equal on both keys: list order under either strategy.
      {{debt(2, eur(0), 50'000, 1), debt(1, eur(0), 50'000, 1)},
       {{id(1), 100'000}, {id(2), 100'000}},
       {id(2), id(1)},
       {id(2), id(1)}},
      // Ties broken by the other key.
      {{debt(1, eur(0), 50'000, 1), debt(2, eur(0), 50'000, 1), debt(3, eur(0), 90'000, 1)},
       {{id(1), 300}, {id(2), 200}, {id(3), 300}},
       {id(3), id(2), id(1)},
       {id(2), id(3), id(1)}},
      // The map's balances count, not what the debts owed at the start; a debt
      // without an entry owes 0.
      {{debt(1, eur(1), 0, 1), debt(2, eur(999), 0, 1), debt(3, eur(5), 0, 1)},
       {{id(1), 700}, {id(2), 100}},
       {id(3), id(2), id(1)},
       {id(3), id(2), id(1)}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ids(PayoffPlan::order(c.debts, Strategy::avalanche, c.balances)), c.avalanche);
    EXPECT_EQ(ids(PayoffPlan::order(c.debts, Strategy::snowball, c.balances)), c.snowball);
  }
}

TEST(PayoffPlan, InterestFreeSnowballRollsPaymentsOver) {
  // A owes 300.00, B 1,000.00, each paying 100.00 on the 15th; 100.00 extra.
  const std::vector<Debt> debts = {debt(1, eur(30'000), 0, 10'000),
                                   debt(2, eur(100'000), 0, 10'000)};
  auto p = PayoffPlan::make(debts, eur(10'000), Strategy::snowball, date(2025, 1, 10));
  EXPECT_EQ(p.plan,
            (Outcome{{{id(1), date(2025, 2, 15)}, {id(2), date(2025, 5, 15)}}, 5, eur(0), true}));
  EXPECT_EQ(p.asThingsAre,
            (Outcome{{{id(1), date(2025, 3, 15)}, {id(2), date(2025, 10, 15)}}, 10, eur(0), true}));
  EXPECT_EQ(p.monthsSaved(), 5);
  EXPECT_EQ(p.interestSaved(), eur(0));
}

TEST(PayoffPlan, WorkedPlansWithInterest) {
  const CalendarDate today = date(2025, 1, 1);
  // A: 1,000.00 at 12 % paying 200.00; B: 500.00 at 24 % paying 100.00.
  {
    const std::vector<Debt> debts = {debt(1, eur(100'000), 120'000, 20'000, 1),
                                     debt(2, eur(50'000), 240'000, 10'000, 1)};
    auto p = PayoffPlan::make(debts, eur(10'000), Strategy::avalanche, today);
    EXPECT_EQ(
        p.plan,
        (Outcome{{{id(2), date(2025, 3, 1)}, {id(1), date(2025, 4, 1)}}, 4, eur(4'623), true}));
    EXPECT_EQ(
        p.asThingsAre,
        (Outcome{{{id(1), date(2025, 6, 1)}, {id(2), date(2025, 6, 1)}}, 6, eur(6'338), true}));
    EXPECT_EQ(p.interestSaved(), eur(1'715));
    EXPECT_EQ(p.monthsSaved(), 2);
  }
  // A: 1,000.00 at 24 % paying 100.00; B: 300.00 at 12 % paying 100.00. The
  // strategies part ways; under avalanche B is cleared by its own payment and
  // the unused part of it goes to A in the same month; 328.5 rounds to 328.
  {
    const std::vector<Debt> debts = {debt(1, eur(100'000), 240'000, 10'000, 1),
                                     debt(2, eur(30'000), 120'000, 10'000, 1)};
    auto snowball = PayoffPlan::make(debts, eur(10'000), Strategy::snowball, today);
    EXPECT_EQ(
        snowball.plan,
        (Outcome{{{id(2), date(2025, 2, 1)}, {id(1), date(2025, 5, 1)}}, 5, eur(6'976), true}));
    auto avalanche = PayoffPlan::make(debts, eur(10'000), Strategy::avalanche, today);
    EXPECT_EQ(
        avalanche.plan,
        (Outcome{{{id(2), date(2025, 4, 1)}, {id(1), date(2025, 5, 1)}}, 5, eur(6'753), true}));
    EXPECT_EQ(avalanche.asThingsAre, snowball.asThingsAre);
  }
}

TEST(PayoffPlan, AsThingsAreFollowsEachDebtsOwnSchedule) {
  const CalendarDate today = date(2025, 3, 20);
  const std::vector<Debt> debts = {debt(1, eur(100'000), 240'000, 10'000, 31),
                                   debt(2, eur(30'000), 120'000, 10'000, 25),
                                   debt(3, eur(250'000), 52'500, 7'500, 10)};
  auto p = PayoffPlan::make(debts, eur(2'500), Strategy::avalanche, today);

  std::int64_t interest = 0, months = 0;
  std::vector<std::pair<std::size_t, PayoffPlan::Payoff>> expected;
  for (const Debt& d : debts) {
    auto a = Amortization::project(d.owed, d.terms, today);
    ASSERT_TRUE(a.paysOff);
    interest += a.totalInterest.minorUnits;
    months = std::max<std::int64_t>(months, static_cast<std::int64_t>(a.payments.size()));
    expected.push_back({a.payments.size(), {d.id, *a.payoffDate()}});
  }
  std::stable_sort(expected.begin(), expected.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<PayoffPlan::Payoff> payoffs;
  for (const auto& e : expected) payoffs.push_back(e.second);
  EXPECT_EQ(p.asThingsAre, (Outcome{payoffs, months, eur(interest), true}));
  EXPECT_LT(p.plan.totalInterest, p.asThingsAre.totalInterest);
  EXPECT_GT(p.monthsSaved(), 0);
}

// A debt whose month is paid plans from the next month, as its own
// schedule does.
TEST(PayoffPlan, ADebtPaidThisMonthStartsNextMonth) {
  const CalendarDate today = date(2025, 3, 1);
  Debt paid = debt(1, eur(100'000), 60'000, 10'000, 5);
  paid.paidMonths = {YearMonth{2025, 3}};
  auto p = PayoffPlan::make({paid}, eur(0), Strategy::avalanche, today);
  auto a = Amortization::project(paid.owed, paid.terms, date(2025, 4, 1));
  ASSERT_TRUE(a.paysOff);
  EXPECT_EQ(a.payments.front().date, date(2025, 4, 5));
  EXPECT_EQ(p.plan.payoffs, (std::vector<PayoffPlan::Payoff>{{id(1), *a.payoffDate()}}));
  EXPECT_EQ(p.asThingsAre, p.plan);
}

TEST(PayoffPlan, OneDebtWithExtraPaysLikeALargerPayment) {
  // 10,000.00 at 12 % paying exactly its interest.
  const Debt d = debt(1, eur(1'000'000), 120'000, 10'000);
  const CalendarDate today = date(2025, 1, 10);
  auto p = PayoffPlan::make({d}, eur(5'000), Strategy::avalanche, today);

  // As things are, the first month leaves the balance where it was.
  EXPECT_EQ(p.asThingsAre, (Outcome{{}, 600, eur(10'000), false}));

  DebtTerms larger = d.terms;
  larger.monthlyPayment = eur(15'000);
  auto a = Amortization::project(d.owed, larger, today);
  ASSERT_TRUE(a.paysOff);
  EXPECT_EQ(p.plan, (Outcome{{{id(1), *a.payoffDate()}},
                             static_cast<std::int64_t>(a.payments.size()),
                             a.totalInterest,
                             true}));
  EXPECT_EQ(p.plan.months, 111);

  // Without extra, one debt's plan is the same as things are.
  auto alone = PayoffPlan::make({debt(1, eur(1'000'000), 120'000, 15'000)}, eur(0),
                                Strategy::snowball, today);
  EXPECT_EQ(alone.plan, alone.asThingsAre);
  EXPECT_EQ(alone.plan, p.plan);
}

TEST(PayoffPlan, NothingOwedPaysOffAtOnce) {
  for (const auto& debts : {std::vector<Debt>{}, std::vector<Debt>{debt(1, eur(0), 120'000, 100),
                                                                   debt(2, eur(-5'000), 0, 100)}}) {
    auto p = PayoffPlan::make(debts, Money(700, EUR), Strategy::avalanche, date(2025, 1, 1));
    const Outcome none{{}, 0, eur(0), true};
    EXPECT_EQ(p.plan, none);
    EXPECT_EQ(p.asThingsAre, none);
  }
}

TEST(PayoffPlan, EachDebtCountsMonthsFromItsOwnFirstPayment) {
  // Today the 20th: X pays on the 25th (this month), Y on the 15th (next
  // month), Z on the 31st, cut to February's end.
  const std::vector<Debt> debts = {debt(1, eur(10'000), 0, 10'000, 25),
                                   debt(2, eur(20'000), 0, 10'000, 15),
                                   debt(3, eur(20'000), 0, 10'000, 31)};
  auto p = PayoffPlan::make(debts, eur(0), Strategy::snowball, date(2025, 1, 20));
  EXPECT_EQ(p.asThingsAre.payoffs, (std::vector<PayoffPlan::Payoff>{{id(1), date(2025, 1, 25)},
                                                                    {id(2), date(2025, 3, 15)},
                                                                    {id(3), date(2025, 2, 28)}}));
  EXPECT_EQ(p.asThingsAre.months, 2);
}

TEST(PayoffPlan, SimulationIsBounded) {
  const CalendarDate today = date(2025, 1, 10);
  // Exactly 600 months of 1.00 pays off, the 600th month included.
  auto exact = PayoffPlan::make({debt(1, eur(60'000), 0, 100)}, eur(0), Strategy::avalanche, today);
  EXPECT_EQ(exact.asThingsAre, (Outcome{{{id(1), date(2074, 12, 15)}}, 600, eur(0), true}));
  EXPECT_EQ(exact.plan, exact.asThingsAre);

  auto longer =
      PayoffPlan::make({debt(1, eur(60'001), 0, 100)}, eur(0), Strategy::avalanche, today);
  EXPECT_EQ(longer.asThingsAre, (Outcome{{}, 600, eur(0), false}));

  // A payment below the interest: the total grows in the first month, whose
  // interest is still counted.
  auto growing = PayoffPlan::make({debt(1, eur(1'000'000), 120'000, 5'000)}, eur(0),
                                  Strategy::snowball, today);
  EXPECT_EQ(growing.asThingsAre, (Outcome{{}, 600, eur(10'000), false}));

  // One debt is cleared, then the other stands still: the payoff stays listed
  // and the stalled month's interest is counted. Rolled over, A's payment
  // clears B too.
  const std::vector<Debt> mixed = {debt(1, eur(30'000), 0, 10'000),
                                   debt(2, eur(1'000'000), 120'000, 10'000)};
  auto p = PayoffPlan::make(mixed, eur(0), Strategy::avalanche, today);
  EXPECT_EQ(p.asThingsAre, (Outcome{{{id(1), date(2025, 3, 15)}}, 600, eur(40'000), false}));
  EXPECT_TRUE(p.plan.paysOff);
  EXPECT_EQ(p.plan.payoffs.size(), 2u);
  EXPECT_GT(p.monthsSaved(), 0);
  EXPECT_LT(p.interestSaved().minorUnits, 0);
}

TEST(PayoffPlan, DebtsSharingAnIdShareOneBalance) {
  const std::vector<Debt> debts = {debt(1, eur(10'000), 0, 10'000),
                                   debt(1, eur(20'000), 0, 10'000)};
  auto p = PayoffPlan::make(debts, eur(0), Strategy::avalanche, date(2025, 1, 10));
  EXPECT_EQ(p.asThingsAre, (Outcome{{{id(1), date(2025, 3, 15)}}, 3, eur(0), true}));
}

TEST(PayoffPlan, EveryDebtMustBeInThePlansCurrency) {
  const DebtError mismatch(DebtError::CurrencyMismatch{});
  const std::vector<std::vector<Debt>> cases = {
      // Owing nothing does not excuse a foreign currency.
      {debt(1, eur(10'000), 0, 100), debt(2, Money(0, USD), 0, 100)},
      {debt(1, eur(10'000), 0, 100, 15, USD)},
      {debt(1, eur(-1), 0, 100, 15, USD)},
  };
  for (const auto& debts : cases) {
    try {
      (void)PayoffPlan::make(debts, eur(0), Strategy::snowball, date(2025, 1, 1));
      ADD_FAILURE() << "no error";
    } catch (const DebtError& e) {
      EXPECT_EQ(e, mismatch);
    }
  }
}

TEST(PayoffPlan, OverflowingSumsAreRefused) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  const std::vector<Debt> debts = {debt(1, eur(kMax), 0, 100), debt(2, eur(1), 0, 100)};
  EXPECT_THROW((void)PayoffPlan::make(debts, eur(0), Strategy::snowball, date(2025, 1, 1)),
               MoneyError);
}

// Rates towards EUR: one US dollar is 0.80 EUR, one franc 0.0001 EUR.
std::optional<FXRate> rateToEUR(const CurrencyCode& currency) {
  const CalendarDate on = date(2025, 1, 1);
  if (currency == USD) return FXRate(id(100), USD, EUR, 8, 1, on);
  if (currency == CHF) return FXRate(id(101), CHF, EUR, 1, 4, on);
  // A rate that does not lead to the base currency converts nothing.
  if (currency == SEK) return FXRate(id(102), SEK, USD, 1, 1, on);
  return std::nullopt;
}

TEST(PayoffPlan, GroupsPerCurrency) {
  const CalendarDate today = date(2025, 1, 10);
  const Debt e1 = debt(1, eur(100'000), 120'000, 20'000);
  const Debt u1 = debt(2, Money(50'000, USD), 0, 12'500, 31);
  const Debt g1 = debt(3, Money(30'000, GBP), 60'000, 5'000);
  // The first franc debt converts (a payment of 1 cent); the second does not
  // (0.50 CHF is half a cent), so both keep a plan of their own.
  const Debt c1 = debt(4, Money(20'000, CHF), 0, 10'000);
  const Debt c2 = debt(5, Money(10'000, CHF), 0, 50);
  const Debt s1 = debt(6, Money(10'000, SEK), 0, 1'000);
  const std::unordered_map<CurrencyCode, Money> extras = {
      {EUR, eur(5'000)}, {USD, Money(99'999, USD)}, {GBP, Money(1'000, GBP)}};

  auto groups = PayoffPlan::groups({c1, g1, s1, e1, u1, c2}, EUR, extras, Strategy::avalanche,
                                   today, rateToEUR);

  Debt u1InEUR = u1;
  u1InEUR.owed = eur(40'000);
  u1InEUR.terms.monthlyPayment = eur(10'000);
  const std::vector<PayoffPlan::Group> expected = {
      {EUR, PayoffPlan::make({e1, u1InEUR}, eur(5'000), Strategy::avalanche, today), {USD}},
      {CHF, PayoffPlan::make({c1, c2}, Money(0, CHF), Strategy::avalanche, today), {}},
      {GBP, PayoffPlan::make({g1}, Money(1'000, GBP), Strategy::avalanche, today), {}},
      {SEK, PayoffPlan::make({s1}, Money(0, SEK), Strategy::avalanche, today), {}},
  };
  EXPECT_EQ(groups, expected);
  // The converted debt takes part in the base plan.
  EXPECT_EQ(groups[0].plan.plan.payoffs.size(), 2u);
  EXPECT_EQ(groups[0].plan.plan.payoffs[0].id, id(2));
}

TEST(PayoffPlan, GroupsWithoutBaseDebts) {
  const CalendarDate today = date(2025, 1, 10);
  const Debt u1 = debt(1, Money(50'000, USD), 0, 12'500);
  const Debt u2 = debt(2, Money(10'000, USD), 0, 2'500);
  auto groups = PayoffPlan::groups({u1, u2}, EUR, {}, Strategy::snowball, today, rateToEUR);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].currency, EUR);
  EXPECT_EQ(groups[0].converted, std::vector<CurrencyCode>{USD});
  EXPECT_EQ(groups[0].plan.plan.totalInterest, eur(0));
  EXPECT_EQ(groups[0].plan.asThingsAre.months, 4);

  EXPECT_TRUE(PayoffPlan::groups({}, EUR, {}, Strategy::snowball, today, rateToEUR).empty());
}

TEST(PayoffPlan, GroupsFailWhenAPaymentIsInAnotherCurrencyThanItsDebt) {
  const CalendarDate today = date(2025, 1, 10);
  const Debt fine = debt(1, eur(10'000), 0, 1'000);
  // Without a rate, and with one (the conversion fails, the plan refuses it).
  for (const Debt& odd : {debt(2, Money(10'000, GBP), 0, 1'000, 15, EUR),
                          debt(2, Money(10'000, USD), 0, 1'000, 15, GBP)}) {
    try {
      (void)PayoffPlan::groups({fine, odd}, EUR, {}, Strategy::avalanche, today, rateToEUR);
      ADD_FAILURE() << "no error";
    } catch (const DebtError& e) {
      EXPECT_EQ(e, DebtError(DebtError::CurrencyMismatch{}));
    }
  }
}

}  // namespace
}  // namespace payoff_plan_test
}  // namespace coffer
