/*
 * Checks the terms of a debt and the payment schedule projected from them. DebtTerms validates
 * itself, works out a month's interest, splits a payment into interest and principal, and finds
 * payment dates; Amortization::project gives the schedule those rules lead to, until the debt is
 * cleared, a payment fails to reduce it, or 600 payments are reached. Amounts are whole minor
 * units, and rates are whole ten-thousandths of a percent, so 52,500 means 5.25 %. The expected
 * figures are exact, which makes the rounding rule part of what is tested.
 */
#include "core/debts/debt.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "core/support/json_support.h"

namespace coffer {
namespace debt_test {
namespace {

const CurrencyCode& EUR = CurrencyCode::eur();
const CurrencyCode& USD = CurrencyCode::usd();
// Both identifiers are spelled out again in the JSON texts below, so a change here must be made
// there too.
const Uuid kAccountID = *Uuid::parse("6F1C2B3A-0D4E-4F5A-9B6C-7D8E9F0A1B2C");
const Uuid kInterestID = *Uuid::parse("11111111-2222-4333-8444-555555555555");

CalendarDate date(std::int64_t y, std::int64_t m, std::int64_t d) { return {y, m, d}; }
Money eur(std::int64_t minor) { return Money(minor, EUR); }

// The defaults are valid, so a row needs to spell out just the field it is about.
DebtTerms terms(std::int64_t rate, Money payment, std::int64_t day = 15,
                std::optional<Uuid> category = kInterestID) {
  return {kAccountID, rate, std::move(payment), day, category};
}

// The order of the checks is day, rate, payment, then interest category. The rows with several
// problems pin it: a rate of 2,000,000 with a zero payment and no category reports the rate.
TEST(DebtTerms, ValidationReportsTheFirstRuleBroken) {
  using E = DebtError;
  struct Row {
    DebtTerms terms;
    std::optional<E> error;
  };
  // Limits are inclusive: days 1 to 31 and rates 0 to 1,000,000, which is 100 %. A category is
  // required as soon as the rate is above zero, so a rate of 1 without one fails while 0 passes.
  const Row rows[] = {
      {terms(52'500, eur(50'000)), std::nullopt},
      {terms(52'500, eur(50'000), 0), E(E::DayOutOfRange{0})},
      {terms(52'500, eur(50'000), 32), E(E::DayOutOfRange{32})},
      {terms(52'500, eur(50'000), 31), std::nullopt},
      {terms(52'500, eur(50'000), 1), std::nullopt},
      {terms(-1, eur(50'000)), E(E::RateOutOfRange{})},
      {terms(1'000'001, eur(50'000)), E(E::RateOutOfRange{})},
      {terms(1'000'000, eur(50'000)), std::nullopt},
      {terms(0, eur(50'000), 15, std::nullopt), std::nullopt},
      {terms(1, eur(50'000), 15, std::nullopt), E(E::NoInterestCategory{})},
      {terms(52'500, eur(0)), E(E::PaymentNotPositive{})},
      {terms(52'500, Money(0, USD)), E(E::PaymentNotPositive{})},
      {terms(52'500, eur(-1)), E(E::PaymentNotPositive{})},
      // Several problems at once: only the first is reported.
      {terms(-1, eur(50'000), 0), E(E::DayOutOfRange{0})},
      {terms(2'000'000, eur(0), 10, std::nullopt), E(E::RateOutOfRange{})},
      {terms(5, eur(0), 10, std::nullopt), E(E::PaymentNotPositive{})},
      // The payment's currency is not this check's business.
      {terms(0, Money(1, CurrencyCode::jpy())), std::nullopt},
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(rows[i].terms.validationError(), rows[i].error) << "row " << i;
    EXPECT_EQ(rows[i].terms.isValid(), !rows[i].error.has_value()) << "row " << i;
  }
}

// Interest is owed × rate ÷ 12,000,000, the divisor being 12 months times the 1,000,000 that
// stands for 100 %. The principal is the payment less the interest, after the payment has been cut
// to owed plus interest when that is smaller.
TEST(DebtTerms, InterestAndSplitOfOneMonth) {
  struct Row {
    std::int64_t owed, rate, payment;
    std::int64_t interest, principal;
  };
  // For 1,500 owed at 20,000 the interest is 2.5, rounded to 2, leaving 998 of the 1,000 paid. For
  // 301 it is just over 0.5 and becomes 1; owed plus interest is then 302, less than the payment,
  // so the principal is the whole 301.
  const Row rows[] = {
      // 100,000.00 at 5.25 %: 437.50 interest.
      {10'000'000, 52'500, 100'000, 43'750, 56'250},
      // Exact halves go to the even neighbour: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, 3.5 -> 4.
      {300, 20'000, 1'000, 0, 300},
      {900, 20'000, 1'000, 2, 900},
      {1'500, 20'000, 1'000, 2, 998},
      {2'100, 20'000, 1'000, 4, 996},
      // Just off a half rounds to the nearer unit.
      {301, 20'000, 1'000, 1, 301},
      // The final payment clears the debt: owed plus interest.
      {10'000, 0, 15'000, 0, 10'000},
      {10'000, 120'000, 15'000, 100, 10'000},
      // Owed plus interest equal to the payment: the whole payment.
      {9'901, 120'000, 10'000, 99, 9'901},
      // A payment below the interest: the principal is negative.
      {100'000'000, 120'000, 500'000, 1'000'000, -500'000},
      // Exactly the interest: nothing comes off.
      {1'000'000, 120'000, 10'000, 10'000, 0},
      // A negative owed amount rounds symmetrically in sign.
      {-900, 20'000, 1'000, -2, -900},
  };
  for (const Row& r : rows) {
    DebtTerms t = terms(r.rate, eur(r.payment));
    EXPECT_EQ(t.monthlyInterest(eur(r.owed)), eur(r.interest)) << r.owed << " at " << r.rate;
    EXPECT_EQ(t.paymentSplit(eur(r.owed)),
              (DebtTerms::PaymentSplit{eur(r.interest), eur(r.principal)}))
        << r.owed << " at " << r.rate;
  }
}

TEST(DebtTerms, InterestIsExactBeyondSixtyFourBitProducts) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  // kMax × 1,000,000 needs 128 bits; ÷ 12,000,000 is 768614336404564650.58...
  DebtTerms t = terms(1'000'000, eur(1));
  // Computing the product in 64 bits would overflow, and going through a double would lose the
  // last digits, so this value needs an exact wider product.
  EXPECT_EQ(t.monthlyInterest(eur(kMax)), eur(768'614'336'404'564'651));
  // Owed plus interest leaves the range: refused, never wrapped.
  EXPECT_THROW((void)t.paymentSplit(eur(kMax)), MoneyError);
}

// Both calculations must refuse a foreign currency, since they combine the owed amount with the
// payment's.
TEST(DebtTerms, OwedInAnotherCurrencyIsRefused) {
  const DebtTerms t = terms(52'500, eur(10'000));
  EXPECT_THROW((void)t.monthlyInterest(Money(5'000, USD)), DebtError);
  // EXPECT_THROW checks just the type, so the error is caught here to compare which DebtError it
  // is. ADD_FAILURE covers the case where nothing is thrown.
  try {
    (void)t.paymentSplit(Money(5'000, USD));
    ADD_FAILURE() << "no error";
  } catch (const DebtError& e) {
    EXPECT_EQ(e, DebtError(DebtError::CurrencyMismatch{}));
  }
}

// The result is the first payment day on or after the given date, so a date that is itself a
// payment day returns itself. Day 30 asked from 31 January has passed for that month and falls on
// 28 February.
TEST(DebtTerms, NextPaymentDateCutsTheDayToShortMonths) {
  struct Row {
    std::int64_t day;
    CalendarDate from, expected;
  };
  const Row rows[] = {
      {31, date(2024, 2, 10), date(2024, 2, 29)}, {31, date(2025, 2, 10), date(2025, 2, 28)},
      {15, date(2025, 3, 20), date(2025, 4, 15)}, {20, date(2025, 3, 20), date(2025, 3, 20)},
      {31, date(2025, 4, 30), date(2025, 4, 30)}, {5, date(2025, 12, 6), date(2026, 1, 5)},
      {30, date(2025, 1, 31), date(2025, 2, 28)},
  };
  for (const Row& r : rows)
    EXPECT_EQ(terms(0, eur(1), r.day).nextPaymentDate(r.from), r.expected)
        << r.day << " from " << r.from.isoString();
}

// A month whose payment is already made is not due again: the first
// payment falls in the next month that has none.
TEST(DebtTerms, FirstDueDatePassesOverPaidMonths) {
  // The set holds the months already paid for, whatever day the money moved.
  struct Row {
    std::int64_t day;
    CalendarDate today;
    std::set<YearMonth> paid;
    CalendarDate expected;
  };
  // The search starts at the next payment date and moves on a month while that month is in the
  // set. With day 5 and today 20 March, it starts in April, so a paid March changes nothing, and a
  // paid April leads to May. The day is cut afresh for each month, which gives 28 February for day
  // 31.
  const Row rows[] = {
      {5, date(2025, 3, 1), {}, date(2025, 3, 5)},
      {5, date(2025, 3, 1), {{2025, 3}}, date(2025, 4, 5)},
      {5, date(2025, 3, 5), {{2025, 3}}, date(2025, 4, 5)},
      {1, date(2025, 3, 1), {{2025, 3}}, date(2025, 4, 1)},
      // Paid late in March for March: April stays due.
      {5, date(2025, 3, 20), {{2025, 3}}, date(2025, 4, 5)},
      {5, date(2025, 3, 20), {{2025, 3}, {2025, 4}}, date(2025, 5, 5)},
      // A payment ahead in May leaves April due.
      {5, date(2025, 3, 20), {{2025, 5}}, date(2025, 4, 5)},
      {31, date(2025, 1, 10), {{2025, 1}}, date(2025, 2, 28)},
      {5, date(2025, 12, 1), {{2025, 12}}, date(2026, 1, 5)},
  };
  for (const Row& r : rows)
    EXPECT_EQ(terms(0, eur(1), r.day).firstDueDate(r.today, r.paid), r.expected)
        << r.day << " from " << r.today.isoString();
}

// Rates are written with up to four decimals and no trailing zeros, and the separator is the
// caller's choice. Each row is checked in both directions, so writing and reading must undo each
// other.
TEST(DebtTerms, RateTextAndParsing) {
  struct Row {
    std::int64_t rate;
    const char* dotted;
    const char* comma;
  };
  const Row rows[] = {
      {52'500, "5.25", "5,25"},
      {1'000'000, "100", "100"},
      {5, "0.0005", "0,0005"},
      {120'000, "12", "12"},
      {0, "0", "0"},
      {123'456, "12.3456", "12,3456"},
      {10, "0.001", "0,001"},
      {999'990, "99.999", "99,999"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(DebtTerms::rateText(r.rate, '.'), r.dotted);
    EXPECT_EQ(DebtTerms::rateText(r.rate, ','), r.comma);
    EXPECT_EQ(DebtTerms::rate(r.dotted, '.'), r.rate) << r.dotted;
    EXPECT_EQ(DebtTerms::rate(r.comma, ','), r.rate) << r.comma;
  }

  EXPECT_EQ(DebtTerms::rate(" 7,5 ", ','), 75'000);
  // Out of range is validation's business, not the parser's.
  EXPECT_EQ(DebtTerms::rate("250", '.'), 2'500'000);
  // The text 0.00005 has five decimals and is finer than a rate can hold, so it is refused instead
  // of rounded.
  for (const char* text : {"", "abc", "5.25%", "-1", "0.00005", "1.2.3"})
    EXPECT_EQ(DebtTerms::rate(text, '.'), std::nullopt) << text;
}

// An absent category is left out of the JSON altogether, not written as null, and a missing key
// reads back as no category.
TEST(DebtTerms, JsonLeavesOutAnAbsentCategory) {
  DebtTerms full = terms(52'500, eur(50'000), 31);
  const auto fullJson = json::parse(R"({"accountID": "6F1C2B3A-0D4E-4F5A-9B6C-7D8E9F0A1B2C",
      "annualRate": 52500, "monthlyPayment": {"minorUnits": 50000, "currency": {"code": "EUR"}},
      "paymentDay": 31, "interestCategoryID": "11111111-2222-4333-8444-555555555555"})");
  EXPECT_EQ(nlohmann::json(full), fullJson);
  EXPECT_EQ(fullJson.get<DebtTerms>(), full);

  DebtTerms free = terms(0, eur(10'000), 1, std::nullopt);
  const auto freeJson = json::parse(R"({"accountID": "6F1C2B3A-0D4E-4F5A-9B6C-7D8E9F0A1B2C",
      "annualRate": 0, "monthlyPayment": {"minorUnits": 10000, "currency": {"code": "EUR"}},
      "paymentDay": 1})");
  EXPECT_EQ(nlohmann::json(free), freeJson);
  EXPECT_EQ(freeJson.get<DebtTerms>(), free);

  // Reading does not validate.
  EXPECT_EQ(json::parse(R"({"accountID": "6F1C2B3A-0D4E-4F5A-9B6C-7D8E9F0A1B2C",
      "annualRate": -5, "monthlyPayment": {"minorUnits": 0, "currency": {"code": "USD"}},
      "paymentDay": 40})")
                .get<DebtTerms>(),
            terms(-5, Money(0, USD), 40, std::nullopt));
  // These four keys are required; interestCategoryID is not in the list because its absence is
  // legal.
  for (const char* missing : {"accountID", "annualRate", "monthlyPayment", "paymentDay"}) {
    // Each pass erases from a fresh copy, so exactly one key is missing at a time.
    auto j = fullJson;
    j.erase(missing);
    EXPECT_THROW((void)j.get<DebtTerms>(), DecodingError) << missing;
  }
}

// Worked schedules: each row is one payment.
struct Row {
  // In minor units of EUR, payment equals interest plus principal, and remaining is the previous
  // balance less the principal.
  CalendarDate date;
  std::int64_t payment, interest, principal, remaining;
};

std::vector<Amortization::Payment> payments(std::initializer_list<Row> rows) {
  std::vector<Amortization::Payment> result;
  for (const Row& r : rows)
    result.push_back({r.date, eur(r.payment), eur(r.interest), eur(r.principal), eur(r.remaining)});
  return result;
}

// Three full payments bring 100,000 down to 10,000, and the fourth is cut to that rest. Without
// interest, no category is needed.
TEST(Amortization, InterestFreeSchedule) {
  auto a = Amortization::project(eur(100'000), terms(0, eur(30'000), 15, std::nullopt),
                                 date(2025, 1, 10));
  EXPECT_EQ(a.payments, payments({
                            {date(2025, 1, 15), 30'000, 0, 30'000, 70'000},
                            {date(2025, 2, 15), 30'000, 0, 30'000, 40'000},
                            {date(2025, 3, 15), 30'000, 0, 30'000, 10'000},
                            {date(2025, 4, 15), 10'000, 0, 10'000, 0},
                        }));
  EXPECT_TRUE(a.paysOff);
  EXPECT_EQ(a.totalInterest, eur(0));
  EXPECT_EQ(a.payoffDate(), date(2025, 4, 15));
}

TEST(Amortization, SchedulesWithInterest) {
  // 1,200.00 at 12 %, paying 500.00; starts on a payment day.
  auto a = Amortization::project(eur(120'000), terms(120'000, eur(50'000), 15), date(2025, 1, 15));
  // A start on the payment day counts as the first payment. Each interest comes from the balance
  // before it: 1 % of 120,000 is 1,200, of 71,200 is 712, and of 21,912 is 219.12, rounded to 219.
  // The last payment is 21,912 plus 219, or 22,131.
  EXPECT_EQ(a.payments, payments({
                            {date(2025, 1, 15), 50'000, 1'200, 48'800, 71'200},
                            {date(2025, 2, 15), 50'000, 712, 49'288, 21'912},
                            {date(2025, 3, 15), 22'131, 219, 21'912, 0},
                        }));
  EXPECT_TRUE(a.paysOff);
  EXPECT_EQ(a.totalInterest, eur(2'131));

  // 1,000.00 at 6 %, paying 250.00: 377.5 rounds up to the even 378.
  auto b = Amortization::project(eur(100'000), terms(60'000, eur(25'000), 1), date(2024, 11, 2));
  // The interest on 75,500 at 0.5 % a month is 377.5, the tie that the rounding rule settles. The
  // last payment and the total interest are both 1,269 by coincidence: one is 1,263 plus 6, the
  // other the sum of the interest column.
  EXPECT_EQ(b.payments, payments({
                            {date(2024, 12, 1), 25'000, 500, 24'500, 75'500},
                            {date(2025, 1, 1), 25'000, 378, 24'622, 50'878},
                            {date(2025, 2, 1), 25'000, 254, 24'746, 26'132},
                            {date(2025, 3, 1), 25'000, 131, 24'869, 1'263},
                            {date(2025, 4, 1), 1'269, 6, 1'263, 0},
                        }));
  EXPECT_EQ(b.totalInterest, eur(1'269));
  EXPECT_EQ(b.payoffDate(), date(2025, 4, 1));
}

// Each date is cut from the day in the terms and not from the date before it. Day 31 therefore
// gives 28 February and then 31 March; stepping on from 28 February would stay on the 28th.
TEST(Amortization, PaymentDatesKeepTheDayThroughShortMonths) {
  struct Case {
    std::int64_t day;
    CalendarDate from;
    std::vector<CalendarDate> dates;
  };
  const Case cases[] = {
      {31,
       date(2025, 1, 15),
       {date(2025, 1, 31), date(2025, 2, 28), date(2025, 3, 31), date(2025, 4, 30)}},
      {30,
       date(2023, 12, 31),
       {date(2024, 1, 30), date(2024, 2, 29), date(2024, 3, 30), date(2024, 4, 30)}},
      {15,
       date(2025, 3, 20),
       {date(2025, 4, 15), date(2025, 5, 15), date(2025, 6, 15), date(2025, 7, 15)}},
  };
  for (const Case& c : cases) {
    // Four interest-free payments of 10,000 clear 40,000, so every case yields exactly four dates.
    auto a = Amortization::project(eur(40'000), terms(0, eur(10'000), c.day), c.from);
    std::vector<CalendarDate> dates;
    for (const auto& p : a.payments) dates.push_back(p.date);
    EXPECT_EQ(dates, c.dates) << c.day << " from " << c.from.isoString();
  }
}

TEST(Amortization, NothingOwedNeedsNoPaymentsAndNoTerms) {
  // The terms are in another currency and invalid: they are not looked at.
  for (std::int64_t owed : {0, -5'000}) {
    // The zero total takes the currency of the owed amount, USD, not that of the terms. Reading
    // the terms first would fail here, because their rate, payment and day all break the rules.
    auto a = Amortization::project(Money(owed, USD), terms(-1, eur(0), 0), date(2025, 1, 1));
    EXPECT_TRUE(a.payments.empty());
    EXPECT_TRUE(a.paysOff);
    EXPECT_EQ(a.totalInterest, Money(0, USD));
    EXPECT_EQ(a.payoffDate(), std::nullopt);
  }
}

// The payment that would leave the balance level, or raise it, is not recorded, so the list stays
// empty and the interest total is zero. Without this stop the debt would never shrink.
TEST(Amortization, APaymentThatDoesNotCoverTheInterestEndsTheSchedule) {
  // 10,000.00 at 12 %: 100.00 is exactly the first month's interest.
  for (std::int64_t payment : {10'000, 5'000}) {
    auto a = Amortization::project(eur(1'000'000), terms(120'000, eur(payment)), date(2025, 1, 1));
    EXPECT_TRUE(a.payments.empty());
    EXPECT_FALSE(a.paysOff);
    EXPECT_EQ(a.totalInterest, eur(0));
    EXPECT_EQ(a.payoffDate(), std::nullopt);
  }
}

// The limit bounds the schedule when a debt shrinks too slowly to end. Paying 100 at a time clears
// 60,000 in exactly 600 payments, while 60,001 leaves 1 unpaid.
TEST(Amortization, StopsAfterSixHundredPayments) {
  const DebtTerms t = terms(0, eur(100), 31, std::nullopt);
  auto exact = Amortization::project(eur(60'000), t, date(2025, 1, 1));
  // The count must hold before going on, because back() on an empty list is undefined.
  ASSERT_EQ(exact.payments.size(), 600u);
  EXPECT_TRUE(exact.paysOff);
  EXPECT_EQ(exact.payments.back().remaining, eur(0));
  // 599 months after the first payment, 2025-01-31.
  EXPECT_EQ(exact.payoffDate(), date(2074, 12, 31));

  auto longer = Amortization::project(eur(60'001), t, date(2025, 1, 1));
  ASSERT_EQ(longer.payments.size(), 600u);
  EXPECT_FALSE(longer.paysOff);
  EXPECT_EQ(longer.payments.back().remaining, eur(1));
  // There is no payoff date when the debt is not cleared, even though the list of payments is
  // full.
  EXPECT_EQ(longer.payoffDate(), std::nullopt);

  // With interest the schedule is just as bounded.
  auto slow = Amortization::project(eur(1'000'000), terms(120'000, eur(10'001)), date(2025, 1, 1));
  EXPECT_EQ(slow.payments.size(), 600u);
  EXPECT_FALSE(slow.paysOff);
}

// The amount owed is positive, so the terms are looked at and the mismatch is reported, unlike the
// case where nothing is owed.
TEST(Amortization, OwedInAnotherCurrencyIsRefused) {
  try {
    (void)Amortization::project(Money(100'000, USD), terms(0, eur(10'000)), date(2025, 1, 1));
    ADD_FAILURE() << "no error";
  } catch (const DebtError& e) {
    EXPECT_EQ(e, DebtError(DebtError::CurrencyMismatch{}));
  }
}

}  // namespace
}  // namespace debt_test
}  // namespace coffer
