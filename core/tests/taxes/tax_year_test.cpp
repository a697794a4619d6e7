/*
 * Works through tax figures at three levels: one contribution, one period and a whole year with
 * its instalments. Totals per category and month go in with the profiles; a period turns them into
 * contributions and VAT lines, and a year spreads them over its periods and then works out what is
 * due for each. Amounts are integers in minor units and rates are basis points, so expected values
 * include the rounding. The fixtures hold default profiles and totals that a test may replace
 * before it builds. Failures are checked through outcome(), which turns a thrown error into a
 * comparable value.
 */
#include "core/taxes/tax_year.h"

#include <gtest/gtest.h>

#include <limits>
#include <unordered_set>
#include <variant>

#include "core/tests/support/failure_test_support.h"

namespace coffer {
namespace tax_year_test {
namespace {

// The largest amount the integer type holds, used to push sums and divisions out of bounds.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

Uuid uuid(const char* text) { return Uuid::parse(text).value(); }

// The last digits rise from C1 to C8, and the ordering tests below rely on that text order.
const Uuid kSales = uuid("00000000-0000-4000-8000-0000000000C1");
const Uuid kConsulting = uuid("00000000-0000-4000-8000-0000000000C2");
const Uuid kRent = uuid("00000000-0000-4000-8000-0000000000C3");
const Uuid kPhone = uuid("00000000-0000-4000-8000-0000000000C4");
const Uuid kBooks = uuid("00000000-0000-4000-8000-0000000000C5");
const Uuid kInsurance = uuid("00000000-0000-4000-8000-0000000000C6");
const Uuid kMeals = uuid("00000000-0000-4000-8000-0000000000C7");
const Uuid kGifts = uuid("00000000-0000-4000-8000-0000000000C8");

const CurrencyCode& kEur = CurrencyCode::eur();
Money eur(std::int64_t minor) { return Money(minor, kEur); }
Money usd(std::int64_t minor) { return Money(minor, CurrencyCode::usd()); }

// Without a VAT rate the total takes the rate of its category's profile; a rate given here
// replaces it.
TaxableTotal total(const Uuid& category, std::int64_t month, Money amount, bool isIncome,
                   std::optional<std::int64_t> vatRate = std::nullopt) {
  return {category, month, std::move(amount), isIncome, vatRate};
}

// What a build threw: nothing, a tax error or an amount error.
using Outcome = std::variant<std::monostate, TaxError, MoneyError>;
// Runs the build and returns what it threw. A default Outcome holds monostate and stands for a
// build that threw neither kind of error.
template <class F>
Outcome outcome(F&& build) {
  return testing::thrownOneOf<TaxError, MoneyError>(std::forward<F>(build));
}
// get_if gives null when the outcome holds something else, so a build that succeeded or threw a
// tax error answers false.
bool isOutOfBounds(const Outcome& o) {
  auto* e = std::get_if<MoneyError>(&o);
  return e && e->is<MoneyError::AmountOutOfBounds>();
}

TEST(TaxContribution, WorkedFigures) {
  struct Row {
    const char* name;
    bool isIncome;
    TaxProfile profile;
    std::int64_t paid, base, vat, withheld;
  };
  // The paid amount includes VAT, so an expense base is paid * 10000 / (10000 + VAT rate): 1000 at
  // 10 % gives 909.09, rounded to 909, and VAT of 91. Income also has withholding taken off:
  // 100000 * 10000 / (10000 + 2100 - 1500) rounds to 94340, with VAT 19811 and 14151 withheld, and
  // 94340 + 19811 - 14151 is 100000 again. A deductible percent of 50 halves both base and VAT.
  const Row rows[] = {
      {"expense 21 %, all deductible", false, {kRent, 100, 2100, 0}, 12100, 10000, 2100, 0},
      {"expense 21 %, half deductible", false, {kRent, 50, 2100, 0}, 12100, 5000, 1050, 0},
      {"expense 10 %", false, {kRent, 100, 1000, 0}, 1000, 909, 91, 0},
      {"income 21 % VAT, 15 % withheld",
       true,
       {kSales, 100, 2100, 1500},
       100000,
       94340,
       19811,
       14151},
      {"income without VAT, 15 % withheld", true, {kSales, 100, 0, 1500}, 8500, 10000, 0, 1500},
      {"left out", false, {kMeals, 0, 1000, 0}, 5500, 0, 0, 0},
      // An expense profile's withholding rate is not applied.
      {"expense ignores withholding", false, {kRent, 100, 2100, 1500}, 12100, 10000, 2100, 0},
  };
  for (const auto& row : rows) {
    // Refunds must mirror payments exactly, rounding included: -1000 at 10 % gives -909 and -91.
    for (std::int64_t sign : {1, -1}) {
      auto c = TaxYear::Contribution::make(eur(sign * row.paid), row.isIncome, row.profile);
      EXPECT_EQ(c, (TaxYear::Contribution{row.profile.categoryID, row.isIncome, row.profile.vatRate,
                                          eur(sign * row.paid), eur(sign * row.base),
                                          eur(sign * row.vat), eur(sign * row.withheld)}))
          << row.name << " sign " << sign;
    }
  }
}

// make() works from the rates as given and does not validate the profile first: a withholding rate
// of 10000 passes for an expense although a valid profile stops at 9999.
TEST(TaxContribution, Failures) {
  // Received = base + VAT - withholding cannot be solved when 10000 + VAT
  // rate - withholding rate is not positive.
  auto unsolvable = outcome([] {
    (void)TaxYear::Contribution::make(eur(100), true, TaxProfile{kSales, 100, 0, 10000});
  });
  EXPECT_EQ(unsolvable, Outcome(TaxError(TaxError::RateOutOfRange{})));
  // The same rates for an expense need no such division.
  EXPECT_EQ(outcome([] {
              (void)TaxYear::Contribution::make(eur(100), false, TaxProfile{kRent, 100, 0, 10000});
            }),
            Outcome());

  // The divisor here is 10000 + 0 - 9999 = 1, so the base would be 10000 times an amount that is
  // already half the maximum.
  EXPECT_TRUE(isOutOfBounds(outcome([] {
    (void)TaxYear::Contribution::make(eur(kMax / 2), true, TaxProfile{kSales, 100, 0, 9999});
  })));
  // The divisor 10000 + VAT rate is 0 here, and for an expense the expected answer is an amount
  // error, not the rate error of the income case.
  EXPECT_TRUE(isOutOfBounds(outcome([] {
    (void)TaxYear::Contribution::make(eur(kMax), false, TaxProfile{kRent, 100, -10000, 0});
  })));
}

class TaxPeriodTest : public ::testing::Test {
 protected:
  // Builds period 1, January to March, from whatever the profiles hold at the time of the call.
  TaxYear::Period period(const std::vector<TaxableTotal>& totals) const {
    return TaxYear::Period::make(1, 1, 3, totals, profiles, kEur);
  }

  // A period looks profiles up by category, so each key repeats the category id inside its
  // profile. Gifts are absent on purpose.
  std::unordered_map<Uuid, TaxProfile> profiles{
      {kSales, {kSales, 100, 2100, 1500}},     {kConsulting, {kConsulting, 100, 1000, 0}},
      {kRent, {kRent, 100, 2100, 0}},          {kPhone, {kPhone, 50, 2100, 0}},
      {kBooks, {kBooks, 100, 400, 0}},         {kInsurance, {kInsurance, 100, 0, 0}},
      {kMeals, TaxProfile{kMeals, 0, 1000, 0}}};
};

TEST_F(TaxPeriodTest, GathersContributionsIntoLinesAndTotals) {
  using C = TaxYear::Contribution;
  // The totals come in mixed order to show that the period sorts them: income before expenses,
  // then higher rates first, then category text. The two sales totals share a rate and merge into
  // 100000, while gifts have no profile and disappear.
  auto p = period({
      total(kPhone, 2, eur(12100), false),
      total(kRent, 1, eur(12100), false),
      total(kBooks, 3, eur(1040), false, 400),
      total(kInsurance, 1, eur(5000), false),
      total(kRent, 2, eur(2420), false, 2100),
      total(kMeals, 2, eur(5500), false, 1000),
      total(kConsulting, 3, eur(11000), true),
      total(kSales, 1, eur(60000), true),
      total(kSales, 2, eur(40000), true),
      total(kGifts, 1, eur(99999), true),
  });

  EXPECT_EQ(p.number, 1);
  EXPECT_EQ(p.firstMonth, 1);
  EXPECT_EQ(p.lastMonth, 3);
  EXPECT_EQ(p.contributions,
            (std::vector<C>{
                {kSales, true, 2100, eur(100000), eur(94340), eur(19811), eur(14151)},
                {kConsulting, true, 1000, eur(11000), eur(10000), eur(1000), eur(0)},
                // The total without a rate and the one carrying the profile's
                // rate stay apart, in the order the totals came.
                {kRent, false, 2100, eur(12100), eur(10000), eur(2100), eur(0)},
                {kRent, false, 2100, eur(2420), eur(2000), eur(420), eur(0)},
                {kPhone, false, 2100, eur(12100), eur(5000), eur(1050), eur(0)},
                {kMeals, false, 1000, eur(5500), eur(0), eur(0), eur(0)},
                {kBooks, false, 400, eur(1040), eur(1000), eur(40), eur(0)},
                {kInsurance, false, 0, eur(5000), eur(5000), eur(0), eur(0)},
            }));
  EXPECT_EQ(p.charged, (std::vector<TaxYear::VATLine>{{2100, eur(94340), eur(19811)},
                                                      {1000, eur(10000), eur(1000)}}));
  // The left-out meals add no line at 1000; a zero rate with a base does.
  EXPECT_EQ(p.deductible,
            (std::vector<TaxYear::VATLine>{
                {2100, eur(17000), eur(3570)}, {400, eur(1000), eur(40)}, {0, eur(5000), eur(0)}}));
  EXPECT_EQ(p.incomeBase, eur(104340));
  EXPECT_EQ(p.vatCharged, eur(20811));
  EXPECT_EQ(p.withheld, eur(14151));
  EXPECT_EQ(p.expenseBase, eur(23000));
  EXPECT_EQ(p.vatDeductible, eur(3610));
  // VAT charged less VAT deductible: 20811 - 3610 = 17201. Withholding does not enter this figure.
  EXPECT_EQ(p.vatResult(), eur(17201));
}

TEST_F(TaxPeriodTest, NothingToCount) {
  auto empty = period({});
  EXPECT_TRUE(empty.contributions.empty());
  EXPECT_TRUE(empty.charged.empty());
  EXPECT_TRUE(empty.deductible.empty());
  for (const Money& m : {empty.incomeBase, empty.vatCharged, empty.withheld, empty.expenseBase,
                         empty.vatDeductible, empty.vatResult()})
    EXPECT_EQ(m, eur(0));

  // An expense and its refund cancel; a category without a profile counts
  // for nothing.
  auto cancelled = period({total(kRent, 1, eur(12100), false), total(kRent, 3, eur(-12100), false),
                           total(kGifts, 2, eur(5000), true)});
  // The whole period equals the empty one, so a category whose totals cancel leaves no
  // contribution with zeros behind.
  EXPECT_EQ(cancelled, empty);

  // More VAT deductible than charged.
  auto refundHeavy = period({total(kRent, 1, eur(12100), false)});
  // The result may go below zero; it is not cut off at 0.
  EXPECT_EQ(refundHeavy.vatResult(), eur(-2100));
}

TEST_F(TaxPeriodTest, ExpensesAtOneRateGoByCategoryText) {
  // Books now share the rate of 2100 with rent, so only the category text is left to order them,
  // and C3 precedes C5.
  profiles[kBooks].vatRate = 2100;
  auto p = period({total(kBooks, 1, eur(1210), false), total(kRent, 1, eur(1210), false),
                   total(kSales, 1, eur(1000), true, 1000), total(kSales, 2, eur(1000), true)});
  std::vector<std::pair<Uuid, std::int64_t>> order;
  for (const auto& c : p.contributions) order.emplace_back(c.categoryID, c.vatRate);
  // The sales total at 1000 was given first but follows the one at 2100. A rate carried by a total
  // thus splits one category into two contributions.
  EXPECT_EQ(order, (std::vector<std::pair<Uuid, std::int64_t>>{
                       {kSales, 2100}, {kSales, 1000}, {kRent, 2100}, {kBooks, 2100}}));
}

TEST_F(TaxPeriodTest, FailuresLeaveNoPeriod) {
  // The first total alone fits; adding one more minor unit to the same category overflows.
  EXPECT_TRUE(isOutOfBounds(outcome([&] {
    (void)period({total(kRent, 1, eur(kMax), false), total(kRent, 2, eur(1), false)});
  })));
  // 10000 + 2100 - 12100 is 0, so the base cannot be solved, and the error leaves the period as it
  // left the single contribution.
  profiles[kSales].withholdingRate = 12100;
  EXPECT_EQ(outcome([&] { (void)period({total(kSales, 1, eur(100), true)}); }),
            Outcome(TaxError(TaxError::RateOutOfRange{})));
}

// The worked year: quarterly, instalments on the net so far at 20 % with a
// 5 % deduction capped at 2000.00, freelance income withheld at 15 %.
class TaxYearTest : public ::testing::Test {
 protected:
  // The cap of 200000 lies above any deduction the default totals reach, so a test that wants it
  // to bite passes a smaller one.
  static TaxRules rules(TaxRules::Instalment mode, std::optional<Money> cap = eur(200000)) {
    return TaxRules(TaxRules::Period::quarterly, mode, 2000, 500, cap, 20, 1);
  }

  // The payments map goes from the first month of a period to the amount paid for it.
  TaxYear year(const TaxRules& rules, const std::map<std::int64_t, Money>& payments) const {
    return TaxYear::make(2025, totals, profiles, kEur, rules, payments);
  }

  std::vector<TaxProfile> profiles{{kSales, 100, 0, 1500}, {kRent, 100, 0, 0}};
  // Sales are received after 15 % is withheld, so each quarter's sum divides by 0.85: 425000
  // stands for an income of 500000 with 75000 withheld, and 255000 for 300000 with 45000 withheld.
  std::vector<TaxableTotal> totals{
      total(kSales, 1, eur(200000), true), total(kSales, 3, eur(225000), true),
      total(kRent, 2, eur(100000), false), total(kSales, 5, eur(425000), true),
      total(kRent, 6, eur(100000), false), total(kRent, 8, eur(100000), false),
      total(kRent, 10, eur(50000), false), total(kSales, 12, eur(255000), true),
  };

  // Instalment figures in minor units.
  struct Row {
    std::int64_t base, deduction, due, withheld, paidBefore, amount;
  };
  // Compares the computed figures only; recorded payments are left to the calling test.
  static void expectInstalments(const TaxYear& y, const std::vector<Row>& rows, std::int64_t rate) {
    // Guards the indexing below. A failed ASSERT returns from this helper, not from the test that
    // called it.
    ASSERT_EQ(y.instalments.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const auto& got = y.instalments[i];
      const auto& row = rows[i];
      EXPECT_EQ(got.base, eur(row.base)) << "period " << i + 1;
      EXPECT_EQ(got.deduction, eur(row.deduction)) << "period " << i + 1;
      EXPECT_EQ(got.rate, rate) << "period " << i + 1;
      EXPECT_EQ(got.due, eur(row.due)) << "period " << i + 1;
      EXPECT_EQ(got.withheld, eur(row.withheld)) << "period " << i + 1;
      EXPECT_EQ(got.paidBefore, eur(row.paidBefore)) << "period " << i + 1;
      EXPECT_EQ(got.amount, eur(row.amount)) << "period " << i + 1;
    }
  }
};

TEST_F(TaxYearTest, PeriodsFollowTheRules) {
  struct Row {
    TaxRules::Period period;
    std::vector<std::pair<std::int64_t, std::int64_t>> months;
  };
  const Row rows[] = {
      {TaxRules::Period::monthly,
       {{1, 1},
        {2, 2},
        {3, 3},
        {4, 4},
        {5, 5},
        {6, 6},
        {7, 7},
        {8, 8},
        {9, 9},
        {10, 10},
        {11, 11},
        {12, 12}}},
      {TaxRules::Period::bimonthly, {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}, {11, 12}}},
      {TaxRules::Period::quarterly, {{1, 3}, {4, 6}, {7, 9}, {10, 12}}},
      {TaxRules::Period::fourMonthly, {{1, 4}, {5, 8}, {9, 12}}},
      {TaxRules::Period::yearly, {{1, 12}}},
  };
  for (const auto& row : rows) {
    TaxRules r(row.period, TaxRules::Instalment::netSoFar, 2000, std::nullopt, std::nullopt,
               std::nullopt, 1);
    // Splitting must not change the sums through rounding. By month, 200000 gives 235294 and
    // 225000 gives 264706, together the same 500000 that the first quarter gets from 425000 at
    // once.
    auto y = year(r, {});
    ASSERT_EQ(y.periods.size(), row.months.size()) << toText(row.period);
    EXPECT_EQ(y.instalments.size(), row.months.size());
    for (std::size_t i = 0; i < row.months.size(); ++i) {
      EXPECT_EQ(y.periods[i].number, static_cast<std::int64_t>(i + 1));
      EXPECT_EQ(y.periods[i].firstMonth, row.months[i].first);
      EXPECT_EQ(y.periods[i].lastMonth, row.months[i].second);
    }
    // Every period of a year sees the same totals, whatever its length.
    EXPECT_EQ(y.incomeBase(), eur(1300000)) << toText(row.period);
    EXPECT_EQ(y.expenseBase(), eur(350000)) << toText(row.period);
  }
}

TEST_F(TaxYearTest, TotalsLandInTheirPeriodAndCurrency) {
  profiles = {{kRent, 100, 2100, 0}, {kSales, 100, 2100, 0}};
  // One total each for a case that must not be counted: months 0 and 13 belong to no period, and
  // foreign amounts are not converted. Only the April rent and the December sales remain.
  totals = {
      total(kRent, 4, eur(12100), false),
      total(kRent, 0, eur(12100), false),
      total(kRent, 13, eur(12100), false),
      total(kRent, 2, usd(12100), false),
      total(kSales, 3, Money(100, CurrencyCode::chf()), true),
      total(kRent, 2, Money(0, CurrencyCode::gbp()), false),
      total(kGifts, 2, Money(500, CurrencyCode::jpy()), true),
      total(kSales, 12, eur(1210), true),
  };
  auto y = year(rules(TaxRules::Instalment::netSoFar), {});
  EXPECT_EQ(y.year, 2025);
  EXPECT_EQ(y.currency, kEur);
  EXPECT_EQ(y.rules, rules(TaxRules::Instalment::netSoFar));
  EXPECT_TRUE(y.periods[0].contributions.empty());
  // The size is asserted first because the checks rely on the April rent being the period's one
  // contribution.
  ASSERT_EQ(y.periods[1].contributions.size(), 1u);
  EXPECT_EQ(y.periods[1].expenseBase, eur(10000));
  EXPECT_TRUE(y.periods[2].contributions.empty());
  EXPECT_EQ(y.periods[3].incomeBase, eur(1000));
  // Dollars and francs are named because their categories count. Pounds are not, as the amount is
  // zero, nor yen, as gifts have no profile.
  EXPECT_EQ(y.otherCurrencies, (CurrencyCodeSet{CurrencyCode::chf(), CurrencyCode::usd()}));
  EXPECT_EQ(y.vatCharged(), eur(210));
  EXPECT_EQ(y.vatDeductible(), eur(2100));
  // Income of 1000 less expenses of 10000.
  EXPECT_EQ(y.net(), eur(-9000));
}

TEST_F(TaxYearTest, FirstProfileOfACategoryCounts) {
  profiles = {TaxProfile::leftOut(kRent), {kRent, 100, 2100, 0}, {kSales, 100, 0, 1500}};
  // The left-out profile stands first, so the later one at 100 percent is never applied to the
  // rent.
  EXPECT_EQ(year(rules(TaxRules::Instalment::netSoFar), {}).expenseBase(), eur(0));
  profiles = {{kRent, 100, 2100, 0}, TaxProfile::leftOut(kRent)};
  totals = {total(kRent, 1, eur(12100), false), total(kRent, 1, usd(1), false)};
  auto y = year(rules(TaxRules::Instalment::netSoFar), {});
  EXPECT_EQ(y.expenseBase(), eur(10000));
  // With the counting profile first, the rent in dollars matters again and its currency is named,
  // even for one minor unit.
  EXPECT_EQ(y.otherCurrencies, CurrencyCodeSet{CurrencyCode::usd()});
}

TEST_F(TaxYearTest, InvalidRulesStopBeforeAnyPeriod) {
  // The totals would overflow; the rules are refused first.
  totals = {total(kRent, 1, eur(kMax), false), total(kRent, 1, eur(kMax), false)};
  TaxRules bad(TaxRules::Period::quarterly, TaxRules::Instalment::netSoFar, 10000, std::nullopt,
               std::nullopt, std::nullopt, 1);
  EXPECT_EQ(outcome([&] { (void)year(bad, {}); }), Outcome(TaxError(TaxError::RateOutOfRange{})));
  // Each repair uncovers the next failure: the rate is checked before the due day, and once both
  // are in range the overflow of the totals finally shows.
  bad.instalmentRate = 2000;
  bad.dueDay = 32;
  EXPECT_EQ(outcome([&] { (void)year(bad, {}); }), Outcome(TaxError(TaxError::DueDayOutOfRange{})));
  bad.dueDay = 20;
  EXPECT_TRUE(isOutOfBounds(outcome([&] { (void)year(bad, {}); })));
}

TEST_F(TaxYearTest, WorkedYearOnNetIncomeSoFar) {
  auto y = year(rules(TaxRules::Instalment::netSoFar), {{1, eur(1000)}});
  // Figures run from the start of the year. Period 2 has a net of 800000, less the 5 % deduction
  // of 40000, and 20 % of 760000 is 152000; taking off 150000 withheld and 1000 paid before leaves
  // 1000. In period 3 the withholding alone exceeds the 133000 due, so the amount stops at 0
  // instead of going negative.
  expectInstalments(y,
                    {{400000, 20000, 76000, 75000, 0, 1000},
                     {800000, 40000, 152000, 150000, 1000, 1000},
                     {700000, 35000, 133000, 150000, 2000, 0},
                     {950000, 47500, 180500, 195000, 2000, 0}},
                    2000);
  EXPECT_EQ(y.instalments[0].recorded, eur(1000));
  for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(y.instalments[i].recorded, std::nullopt);

  EXPECT_EQ(y.incomeBase(), eur(1300000));
  EXPECT_EQ(y.expenseBase(), eur(350000));
  EXPECT_EQ(y.withheld(), eur(195000));
  EXPECT_EQ(y.net(), eur(950000));
  EXPECT_EQ(y.vatCharged(), eur(0));
  // As each period's deduction already covers the year so far, the year's figure is that of the
  // last period, not the sum of all four.
  EXPECT_EQ(y.deduction(), eur(47500));
  EXPECT_EQ(y.instalmentsTotal(), eur(2000));

  std::unordered_set<TaxYear> set{y, y};
  EXPECT_EQ(set.size(), 1u);
}

TEST_F(TaxYearTest, DeductionCap) {
  auto y = year(rules(TaxRules::Instalment::netSoFar, eur(30000)), {{1, eur(1000)}});
  // The cap first bites in period 2, where 5 % would be 40000: 20 % of 770000 is 154000, less
  // 150000 and 1000, which leaves 3000. Period 3 then starts from 4000 paid before.
  expectInstalments(y,
                    {{400000, 20000, 76000, 75000, 0, 1000},
                     {800000, 30000, 154000, 150000, 1000, 3000},
                     {700000, 30000, 134000, 150000, 4000, 0},
                     {950000, 30000, 184000, 195000, 4000, 0}},
                    2000);
  // No cap: the deduction grows with the net income.
  EXPECT_EQ(year(rules(TaxRules::Instalment::netSoFar, std::nullopt), {}).deduction(), eur(47500));
  EXPECT_TRUE(y.otherCurrencies.empty());

  // A cap in another currency cannot cap euros: no deduction is taken and
  // its currency is named.
  auto dollarCap = year(rules(TaxRules::Instalment::netSoFar, usd(30000)), {});
  EXPECT_EQ(dollarCap.deduction(), eur(0));
  // Without a deduction the full net is charged: 20 % of 400000.
  EXPECT_EQ(dollarCap.instalments[0].due, eur(80000));
  EXPECT_EQ(dollarCap.otherCurrencies, CurrencyCodeSet{CurrencyCode::usd()});
  // Where no deduction is worked out, the cap's currency does not matter.
  EXPECT_TRUE(
      year(rules(TaxRules::Instalment::periodIncome, usd(30000)), {}).otherCurrencies.empty());
}

TEST_F(TaxYearTest, RecordedPaymentsCountAsPaidBefore) {
  // A payment above the computed amount raises what counts as paid by itself.
  auto larger = year(rules(TaxRules::Instalment::netSoFar), {{1, eur(5000)}});
  EXPECT_EQ(larger.instalments[1].paidBefore, eur(5000));
  // 152000 due less 150000 withheld and 5000 paid before would be -3000, so nothing is left to
  // pay.
  EXPECT_EQ(larger.instalments[1].amount, eur(0));
  // The effective amount is the recorded payment when there is one, otherwise the computed figure.
  EXPECT_EQ(larger.instalments[0].effectiveAmount(), eur(5000));
  EXPECT_EQ(larger.instalmentsTotal(), eur(5000));

  // A payment in another currency is ignored; the computed amount counts.
  auto foreign = year(rules(TaxRules::Instalment::netSoFar), {{1, usd(5000)}});
  EXPECT_EQ(foreign.instalments[0].recorded, std::nullopt);
  // The 1000 is the amount computed for period 1, taken because the dollar payment was dropped.
  EXPECT_EQ(foreign.instalments[1].paidBefore, eur(1000));

  // Payments are keyed by a period's first month; others match nothing.
  auto keyed = year(rules(TaxRules::Instalment::netSoFar), {{4, eur(700)}, {2, eur(900)}});
  EXPECT_EQ(keyed.instalments[0].recorded, std::nullopt);
  EXPECT_EQ(keyed.instalments[1].recorded, eur(700));
  // 1000 computed for period 1 plus 700 recorded for period 2. The payment keyed by February adds
  // nothing.
  EXPECT_EQ(keyed.instalments[2].paidBefore, eur(1700));
}

TEST_F(TaxYearTest, WorkedYearOnPeriodIncome) {
  auto y = year(rules(TaxRules::Instalment::periodIncome), {{1, eur(1000)}});
  // Here each period stands alone on its own income, without expenses or a deduction: 20 % of
  // 500000 is 100000, less 75000 withheld. Earlier payments are not taken off, so paidBefore stays
  // 0 even with one recorded.
  expectInstalments(y,
                    {{500000, 0, 100000, 75000, 0, 25000},
                     {500000, 0, 100000, 75000, 0, 25000},
                     {0, 0, 0, 0, 0, 0},
                     {300000, 0, 60000, 45000, 0, 15000}},
                    2000);
  EXPECT_EQ(y.instalments[0].recorded, eur(1000));
  EXPECT_EQ(y.deduction(), eur(0));
  // The recorded 1000 replaces the computed 25000 of period 1 in the total.
  EXPECT_EQ(y.instalmentsTotal(), eur(1000 + 25000 + 0 + 15000));
}

TEST_F(TaxYearTest, NoNetIncomeNoInstalment) {
  totals = {total(kRent, 2, eur(100000), false), total(kSales, 5, eur(42500), true)};
  auto y = year(rules(TaxRules::Instalment::netSoFar), {});
  // The net is -100000 after period 1 and -50000 once sales of 42500 count as 50000 of income. A
  // negative base gives no deduction and nothing due, and the 7500 withheld does not turn into a
  // negative instalment.
  expectInstalments(y,
                    {{-100000, 0, 0, 0, 0, 0},
                     {-50000, 0, 0, 7500, 0, 0},
                     {-50000, 0, 0, 7500, 0, 0},
                     {-50000, 0, 0, 7500, 0, 0}},
                    2000);
}

TEST_F(TaxYearTest, NoInstalmentsStillCarryRecordedPayments) {
  auto y = year(rules(TaxRules::Instalment::none), {{1, eur(300)}, {10, eur(400)}});
  // The helper passed a rate of 2000, but with no instalments the year's rules carry 0.
  EXPECT_EQ(y.rules.instalmentRate, 0);
  // The computed figures, withholding included, stay at zero although the year has income.
  expectInstalments(
      y, {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}}, 0);
  EXPECT_EQ(y.instalments[0].recorded, eur(300));
  EXPECT_EQ(y.instalments[3].recorded, eur(400));
  // The total is made of the recorded payments alone, 300 + 400.
  EXPECT_EQ(y.instalmentsTotal(), eur(700));
  EXPECT_EQ(y.deduction(), eur(0));
}

TEST(TaxYearFigures, EmptyYearIsZero) {
  // Built directly, with no periods and no instalments, so the sums must start at zero in the
  // year's currency and deduction() must manage without a last instalment.
  TaxYear y{2025, CurrencyCode::eur(), TaxRules::defaults(false, CurrencyCode::eur()), {}, {}, {}};
  for (const Money& m : {y.incomeBase(), y.expenseBase(), y.vatCharged(), y.vatDeductible(),
                         y.withheld(), y.net(), y.instalmentsTotal(), y.deduction()})
    EXPECT_EQ(m, eur(0));
}

}  // namespace
}  // namespace tax_year_test
}  // namespace coffer
