/*
 * Checks the settings that shape a tax year: how periods cut it, how the rules are stored as JSON,
 * which values are valid, when a period falls due and what the defaults are. Construction and
 * reading do not reject numbers out of range; validationError reports them afterwards, so a caller
 * has to ask. Reading does throw a DecodingError when a required key is missing or a value has the
 * wrong form. One rule is kept at construction: without instalments the instalment rate is 0.
 */
#include "core/taxes/tax_rule.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

#include "core/support/json_support.h"

namespace coffer {
namespace tax_rule_test {
namespace {

using Period = TaxRules::Period;
using Instalment = TaxRules::Instalment;

Money euros(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

// The starting point for the due-date rows, which then overwrite the day and the months after.
TaxRules quarterly() {
  return TaxRules(Period::quarterly, Instalment::netSoFar, 2000, std::nullopt, std::nullopt, 20, 1);
}

TEST(TaxRules, PeriodsCutTheYear) {
  struct Row {
    Period period;
    const char* text;
    std::int64_t months, perYear;
  };
  // The rows follow the order of periodAllCases, since the loop compares both by index; a new
  // period needs a row at the same place.
  const Row rows[] = {{Period::monthly, "monthly", 1, 12},
                      {Period::bimonthly, "bimonthly", 2, 6},
                      {Period::quarterly, "quarterly", 3, 4},
                      {Period::fourMonthly, "fourMonthly", 4, 3},
                      {Period::yearly, "yearly", 12, 1}};
  // Stops the test on a mismatch, before the loop could index past the end of the shorter list.
  ASSERT_EQ(TaxRules::periodAllCases.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const auto& row = rows[i];
    EXPECT_EQ(TaxRules::periodAllCases[i], row.period);
    EXPECT_EQ(toText(row.period), row.text);
    EXPECT_EQ(TaxRules::periodFromText(row.text), row.period);
    EXPECT_EQ(TaxRules::months(row.period), row.months);
    EXPECT_EQ(TaxRules::periodsPerYear(row.period), row.perYear);
  }
  // Names are matched by exact case, and an unknown one gives no value rather than an exception.
  EXPECT_EQ(TaxRules::periodFromText("Quarterly"), std::nullopt);

  // These follow the order of instalmentAllCases in the same way.
  const char* modes[] = {"none", "netSoFar", "periodIncome"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(toText(TaxRules::instalmentAllCases[i]), modes[i]);
    EXPECT_EQ(TaxRules::instalmentFromText(modes[i]), TaxRules::instalmentAllCases[i]);
  }
  EXPECT_EQ(TaxRules::instalmentFromText("netsofar"), std::nullopt);
}

TEST(TaxRules, NoInstalmentMeansNoRate) {
  TaxRules rules(Period::monthly, Instalment::none, 2000, 500, euros(100), 20, 2);
  // The constructor was given 2000 but stores 0 for this mode; the deduction rate is left as
  // given.
  EXPECT_EQ(rules.instalmentRate, 0);
  EXPECT_EQ(rules.deductionRate, 500);
  EXPECT_EQ(rules.dueMonthsAfter, 2);
  // Assignment stores what it is given.
  rules.instalmentRate = 1500;
  // The rule holds at construction only, so code that assigns the field later must keep it itself.
  EXPECT_EQ(rules.instalmentRate, 1500);

  auto read = TaxRules::fromJson(
      json::parse(R"({"period":"monthly","instalment":"none","instalmentRate":1500})"),
      CurrencyCode::eur());
  // Reading applies the same rule to the stored 1500. The absent months after read as 1, and the
  // other absent keys as no value.
  EXPECT_EQ(read, TaxRules(Period::monthly, Instalment::none, 0, std::nullopt, std::nullopt,
                           std::nullopt, 1));
  EXPECT_EQ(read.instalmentRate, 0);
}

TEST(TaxRules, JsonForm) {
  // Passed as the fallback currency. It differs from the cap's euros, so a reader that ignored the
  // stored code would be caught.
  const CurrencyCode usd = CurrencyCode::usd();
  // Keys stand in alphabetical order with no blanks, because the dump is compared as exact text.
  const auto full = R"({"deductionCapCurrency":"EUR","deductionCapMinor":200000,)"
                    R"("deductionRate":500,"dueDay":20,)"
                    R"("dueMonthsAfter":1,"instalment":"netSoFar","instalmentRate":2000,)"
                    R"("period":"quarterly"})";
  TaxRules rules(Period::quarterly, Instalment::netSoFar, 2000, 500, euros(200000), 20, 1);
  EXPECT_EQ(rules.toJson().dump(), full);
  EXPECT_EQ(TaxRules::fromJson(json::parse(full), usd), rules);

  // A cap stored before caps kept their currency reads in the one given;
  // a stored code reads upper-cased.
  auto bareCap = json::parse(full);
  bareCap.erase("deductionCapCurrency");
  // The amount stays 200000 and only its currency comes from the argument; nothing is converted.
  EXPECT_EQ(TaxRules::fromJson(bareCap, usd).deductionCap, Money(200000, usd));
  bareCap["deductionCapCurrency"] = "gbp";
  EXPECT_EQ(TaxRules::fromJson(bareCap, usd).deductionCap, Money(200000, CurrencyCode("GBP")));

  // Values that are not set are left out, not written as null. Months after is written even when
  // 0, since an absent key reads as 1.
  const auto plain = R"({"dueMonthsAfter":0,"instalment":"periodIncome","instalmentRate":1500,)"
                     R"("period":"fourMonthly"})";
  TaxRules bare(Period::fourMonthly, Instalment::periodIncome, 1500, std::nullopt, std::nullopt,
                std::nullopt, 0);
  EXPECT_EQ(bare.toJson().dump(), plain);
  EXPECT_EQ(TaxRules::fromJson(bare.toJson(), usd), bare);

  // Nulls read as absent; ranges are not checked when reading.
  auto withNulls = json::parse(
      R"({"period":"yearly","instalment":"netSoFar","instalmentRate":12000,)"
      R"("deductionRate":null,"deductionCapMinor":null,"dueDay":null,"dueMonthsAfter":null})");
  // The rate of 12000 is kept as read, though validation would refuse it: rates there end at 9999.
  // Null months after fall back to 1, like an absent key.
  EXPECT_EQ(TaxRules::fromJson(withNulls, usd),
            TaxRules(Period::yearly, Instalment::netSoFar, 12000, std::nullopt, std::nullopt,
                     std::nullopt, 1));

  // The rows cover names in the wrong case or unknown, each required key missing, and values of
  // the wrong type, such as a rate given as text or a fractional due day. A cap currency that is
  // present but empty or not text fails as well; it does not fall back to the given currency.
  const char* broken[] = {
      R"({"period":"Quarterly","instalment":"netSoFar","instalmentRate":2000})",
      R"({"period":"weekly","instalment":"netSoFar","instalmentRate":2000})",
      R"({"period":"quarterly","instalment":"None","instalmentRate":2000})",
      R"({"instalment":"netSoFar","instalmentRate":2000})",
      R"({"period":"quarterly","instalmentRate":2000})",
      R"({"period":"quarterly","instalment":"netSoFar"})",
      R"({"period":"quarterly","instalment":"netSoFar","instalmentRate":"2000"})",
      R"({"period":"quarterly","instalment":"netSoFar","instalmentRate":2000,"dueDay":2.5})",
      R"({"period":3,"instalment":"netSoFar","instalmentRate":2000})",
      R"({"period":"quarterly","instalment":"netSoFar","instalmentRate":2000,)"
      R"("deductionCapMinor":100,"deductionCapCurrency":""})",
      R"({"period":"quarterly","instalment":"netSoFar","instalmentRate":2000,)"
      R"("deductionCapMinor":100,"deductionCapCurrency":7})",
  };
  for (const char* text : broken)
    EXPECT_THROW((void)TaxRules::fromJson(json::parse(text), usd), DecodingError) << text;
}

TEST(TaxRules, ValidationReportsTheFirstBrokenRule) {
  // Two errors cover all the fields: rates and the cap report the first, the due day and the
  // months after report the second.
  const TaxError rate(TaxError::RateOutOfRange{});
  const TaxError day(TaxError::DueDayOutOfRange{});
  struct Row {
    const char* name;
    std::int64_t instalmentRate;
    std::optional<std::int64_t> deductionRate, cap, dueDay;
    std::int64_t monthsAfter;
    std::optional<TaxError> error;
  };
  // The rows sit on both sides of each limit: rates from 0 to 9999, a cap of at least 0, a due day
  // from 1 to 31 and months after from 0 to 3. Months after are checked even when no due day is
  // set. When a rate and the day are both wrong, the rate is reported.
  const Row rows[] = {
      {"defaults", 2000, std::nullopt, std::nullopt, std::nullopt, 1, std::nullopt},
      {"rate 9999, cap 0, limits", 9999, 9999, 0, 31, 3, std::nullopt},
      {"lowest values", 0, 0, 0, 1, 0, std::nullopt},
      {"rate 10000", 10000, std::nullopt, std::nullopt, std::nullopt, 1, rate},
      {"rate -1", -1, std::nullopt, std::nullopt, std::nullopt, 1, rate},
      {"deduction 10000", 2000, 10000, std::nullopt, std::nullopt, 1, rate},
      {"deduction -1", 2000, -1, std::nullopt, std::nullopt, 1, rate},
      {"cap -1", 2000, 500, -1, std::nullopt, 1, rate},
      {"due day 0", 2000, std::nullopt, std::nullopt, 0, 1, day},
      {"due day 32", 2000, std::nullopt, std::nullopt, 32, 1, day},
      {"months after 4", 2000, std::nullopt, std::nullopt, 20, 4, day},
      {"months after -1", 2000, std::nullopt, std::nullopt, std::nullopt, -1, day},
      {"rate wins over due day", 10000, std::nullopt, std::nullopt, 32, 1, rate},
  };
  for (const auto& row : rows) {
    TaxRules rules(Period::quarterly, Instalment::netSoFar, row.instalmentRate, row.deductionRate,
                   row.cap ? std::optional(euros(*row.cap)) : std::nullopt, row.dueDay,
                   row.monthsAfter);
    EXPECT_EQ(rules.validationError(), row.error) << row.name;
    // Valid must mean exactly that no error is reported, so the two methods cannot drift apart.
    EXPECT_EQ(rules.isValid(), !row.error) << row.name;
  }
  // Under none the rate is 0 after construction, whatever was given.
  EXPECT_TRUE(TaxRules(Period::quarterly, Instalment::none, 10000, std::nullopt, std::nullopt,
                       std::nullopt, 1)
                  .isValid());
}

TEST(TaxRules, DueDateFallsAfterThePeriod) {
  struct Row {
    std::optional<std::int64_t> dueDay;
    // The month is the last one of the period, and the year is the one that month is in.
    std::int64_t monthsAfter, month, year;
    std::optional<CalendarDate> due;
  };
  // The months after are added first and carried into the year: November 2025 plus 3 is month 14,
  // so February 2026. The day is then cut to that month's length, so day 31 gives 30 April and 28
  // February 2023, while day 30 gives 29 February in leap year 2024.
  const Row rows[] = {
      {20, 1, 3, 2025, CalendarDate{2025, 4, 20}},
      {20, 1, 12, 2025, CalendarDate{2026, 1, 20}},
      {31, 1, 3, 2025, CalendarDate{2025, 4, 30}},
      {30, 1, 1, 2024, CalendarDate{2024, 2, 29}},
      {31, 1, 1, 2023, CalendarDate{2023, 2, 28}},
      {20, 0, 3, 2025, CalendarDate{2025, 3, 20}},
      {15, 3, 11, 2025, CalendarDate{2026, 2, 15}},
      {std::nullopt, 1, 3, 2025, std::nullopt},
      // Months outside 1...12 carry into the year.
      {20, 1, 13, 2025, CalendarDate{2026, 2, 20}},
      {20, 0, 0, 2025, CalendarDate{2024, 12, 20}},
      // Beyond the last supported year there is no date.
      {20, 1, 12, 9999, std::nullopt},
  };
  for (const auto& row : rows) {
    // Made afresh for each row, so one row's changes do not reach the next.
    TaxRules rules = quarterly();
    rules.dueDay = row.dueDay;
    rules.dueMonthsAfter = row.monthsAfter;
    // The month comes before the year; both are plain integers, so swapped arguments would still
    // compile.
    EXPECT_EQ(rules.dueDate(row.month, row.year), row.due) << row.month << "/" << row.year;
  }
}

TEST(TaxRules, DefaultsDeductOnlyForSimplifiedEuros) {
  // What every other case gets: quarterly, net so far, rate 2000, no deduction and no due day.
  const TaxRules plain(Period::quarterly, Instalment::netSoFar, 2000, std::nullopt, std::nullopt,
                       std::nullopt, 1);
  TaxRules simplified = plain;
  simplified.deductionRate = 500;
  simplified.deductionCap = euros(200000);

  EXPECT_EQ(TaxRules::defaults(true, CurrencyCode::eur()), simplified);
  // A lower-case code must count as euros too, or the deduction would be lost over spelling.
  EXPECT_EQ(TaxRules::defaults(true, CurrencyCode("eur")), simplified);
  EXPECT_EQ(TaxRules::defaults(false, CurrencyCode::eur()), plain);
  // The cap is an amount in euros, and with another currency both the cap and the deduction rate
  // stay unset.
  EXPECT_EQ(TaxRules::defaults(true, CurrencyCode::usd()), plain);
  EXPECT_EQ(TaxRules::defaults(false, CurrencyCode::jpy()), plain);
  EXPECT_TRUE(TaxRules::defaults(true, CurrencyCode::eur()).isValid());

  std::unordered_set<TaxRules> set{plain, simplified, plain};
  // The second plain is equal to the first and is dropped, so equal rules must also hash alike.
  EXPECT_EQ(set.size(), 2u);
}

}  // namespace
}  // namespace tax_rule_test
}  // namespace coffer
