/*
 * Checks the optional terms of a credit card: the rules for valid terms, the next statement and
 * payment dates, and the JSON form. The four positional values are credit limit, statement day,
 * payment day and minimum payment, and each may be absent without that being an error. Validation
 * is a separate step that reading from JSON does not perform, so an out-of-range day can reach the
 * date methods, which then give no date.
 */
#include "core/accounts/credit_card_terms.h"

#include <gtest/gtest.h>

#include "core/support/json_support.h"

namespace coffer {
namespace credit_card_terms_test {
namespace {

const CurrencyCode& EUR = CurrencyCode::eur();

CalendarDate date(std::int64_t y, std::int64_t m, std::int64_t d) { return {y, m, d}; }

TEST(CreditCardTerms, ValidationReportsTheFirstRuleBroken) {
  using E = CreditCardTermsError;
  struct Row {
    CreditCardTerms terms;
    std::optional<E> error;
  };
  // Rows that break several rules fix the order of the checks: statement day, payment day, limit,
  // minimum payment. Days 40 and 0 together report 40, and a limit of 0 next to day -1 reports the
  // day. Days run from 1 to 31 inclusive. A limit needs at least 1 minor unit, whereas a minimum
  // payment of 0 is allowed.
  const Row rows[] = {
      {{}, std::nullopt},
      {{std::nullopt, 0, std::nullopt, std::nullopt}, E(E::DayOutOfRange{0})},
      {{std::nullopt, 15, 32, std::nullopt}, E(E::DayOutOfRange{32})},
      {{std::nullopt, 40, 0, std::nullopt}, E(E::DayOutOfRange{40})},
      {{std::nullopt, 1, 31, std::nullopt}, std::nullopt},
      {{Money(0, EUR), std::nullopt, -1, std::nullopt}, E(E::DayOutOfRange{-1})},
      {{Money(0, EUR), 1, 31, std::nullopt}, E(E::LimitNotPositive{})},
      {{Money(-500, EUR), std::nullopt, std::nullopt, Money(-1, EUR)}, E(E::LimitNotPositive{})},
      {{Money(1, EUR), std::nullopt, std::nullopt, Money(0, EUR)}, std::nullopt},
      {{std::nullopt, std::nullopt, std::nullopt, Money(-1, EUR)}, E(E::NegativeMinimumPayment{})},
      // Currencies are not this check's business.
      {{Money(100000, CurrencyCode::jpy()), 5, 25, Money(2500, EUR)}, std::nullopt},
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(rows[i].terms.validationError(), rows[i].error) << "row " << i;
    EXPECT_EQ(rows[i].terms.isValid(), !rows[i].error.has_value()) << "row " << i;
  }
}

TEST(CreditCardTerms, IsEmptyOnlyWithoutAnyTerm) {
  EXPECT_TRUE(CreditCardTerms{}.isEmpty());
  // A term counts as present even when its amount is 0: emptiness is about absence, not about
  // value.
  EXPECT_FALSE(
      (CreditCardTerms{std::nullopt, std::nullopt, std::nullopt, Money(0, EUR)}.isEmpty()));
  EXPECT_FALSE((CreditCardTerms{std::nullopt, std::nullopt, 3, std::nullopt}.isEmpty()));
}

TEST(CreditCardTerms, NextDateOnTheDayClampsToShortMonths) {
  struct Row {
    std::int64_t day;
    CalendarDate after;
    CalendarDate expected;
  };
  // The start date itself counts: day 15 from 15 May stays there, and from 16 May it moves to 15
  // June. Where a month is too short its last day stands in, so day 31 gives 30 April, and 28 or
  // 29 February depending on the year. Day 30 seen from 31 January 2023 is already past, so it
  // lands on 28 February.
  const Row rows[] = {
      {31, date(2024, 4, 10), date(2024, 4, 30)}, {31, date(2024, 4, 30), date(2024, 4, 30)},
      {31, date(2024, 1, 31), date(2024, 1, 31)}, {31, date(2023, 2, 1), date(2023, 2, 28)},
      {31, date(2024, 2, 1), date(2024, 2, 29)},  {15, date(2024, 5, 15), date(2024, 5, 15)},
      {15, date(2024, 5, 16), date(2024, 6, 15)}, {15, date(2024, 12, 20), date(2025, 1, 15)},
      {30, date(2023, 1, 31), date(2023, 2, 28)}, {1, date(2024, 3, 2), date(2024, 4, 1)},
  };
  for (const Row& r : rows) {
    // The same rows serve both methods, each with only its own day set, so a method that read the
    // other day would find nothing and fail.
    CreditCardTerms statement{std::nullopt, r.day, std::nullopt, std::nullopt};
    CreditCardTerms payment{std::nullopt, std::nullopt, r.day, std::nullopt};
    EXPECT_EQ(statement.nextStatementDate(r.after), r.expected)
        << r.day << " after " << r.after.isoString();
    EXPECT_EQ(payment.nextPaymentDueDate(r.after), r.expected);
  }
}

TEST(CreditCardTerms, NoNextDateWithoutAUsableDay) {
  // Each method depends on its own day alone; a limit, a minimum payment or the other day does not
  // stand in for it.
  CreditCardTerms paymentOnly{Money(100000, EUR), std::nullopt, 30, Money(0, EUR)};
  EXPECT_EQ(paymentOnly.nextStatementDate(date(2024, 1, 1)), std::nullopt);
  CreditCardTerms statementOnly{std::nullopt, 15, std::nullopt, std::nullopt};
  EXPECT_EQ(statementOnly.nextPaymentDueDate(date(2024, 1, 1)), std::nullopt);
  // Clamping is for days 1 to 31 only. Day 32 is not taken as the end of the month, and 0 or -3
  // does not count back into an earlier one.
  for (std::int64_t day : {0, -3, 32})
    EXPECT_EQ(
        (CreditCardTerms{std::nullopt, day, day, std::nullopt}.nextStatementDate(date(2024, 1, 1))),
        std::nullopt);
}

TEST(CreditCardTerms, JsonLeavesOutAbsentTermsAndReadsNullAsAbsent) {
  CreditCardTerms full{Money(100000, EUR), 5, 25, Money(2500, EUR)};
  // Compared as parsed values, so spacing and key order in the expected text make no difference.
  EXPECT_EQ(nlohmann::json(full),
            json::parse(R"({"creditLimit": {"minorUnits": 100000, "currency": {"code": "EUR"}},
                            "statementDay": 5, "paymentDueDay": 25,
                            "minimumPayment": {"minorUnits": 2500, "currency": {"code": "EUR"}}})"));
  EXPECT_EQ(nlohmann::json(full).get<CreditCardTerms>(), full);

  // The exact text matters here: an absent term must leave no key at all, and a null written in
  // its place would show up in the dump.
  EXPECT_EQ(nlohmann::json(CreditCardTerms{}).dump(), "{}");
  EXPECT_EQ(nlohmann::json(CreditCardTerms{std::nullopt, 31, std::nullopt, std::nullopt}).dump(),
            R"({"statementDay":31})");

  // Invalid values read as they are; unknown keys are ignored.
  EXPECT_EQ(json::parse(R"({"statementDay": 40, "paymentDueDay": null, "creditLimit": null,
                            "apr": 1999})")
                .get<CreditCardTerms>(),
            (CreditCardTerms{std::nullopt, 40, std::nullopt, std::nullopt}));
  // Reading is lenient about values but not about shape: a day given as a string, an amount
  // without its currency and an array in place of the object all raise DecodingError.
  EXPECT_THROW((void)json::parse(R"({"statementDay": "5"})").get<CreditCardTerms>(), DecodingError);
  EXPECT_THROW((void)json::parse(R"({"creditLimit": {"minorUnits": 5}})").get<CreditCardTerms>(),
               DecodingError);
  EXPECT_THROW((void)json::parse("[]").get<CreditCardTerms>(), DecodingError);
}

}  // namespace
}  // namespace credit_card_terms_test
}  // namespace coffer
