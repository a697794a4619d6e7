/*
 * Checks Recurrence with tables and single cases: which date an occurrence number falls on,
 * whether that occurrence exists, what an amount comes to per month, and how the value is written
 * to and read from JSON. The constructor corrects a low interval while fromJson keeps it, so the
 * tests build values by both routes and expect different results from them. The helpers and
 * constants hold no mutable state, so the tests do not depend on their order.
 */
#include "core/rules/recurrence.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/support/json_support.h"
#include "core/tests/support/json_test_support.h"

namespace coffer {
namespace recurrence_test {
namespace {

using Frequency = Recurrence::Frequency;
using End = Recurrence::End;

// The two ends of int64 drive the overflow cases, which expect a clamped date or a failure instead
// of a wrapped value.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

CalendarDate date(const char* text) { return CalendarDate::fromISOString(text).value(); }
Money eur(std::int64_t units) { return Money(units, CurrencyCode::eur()); }

// A recurrence with the interval exactly as given, as stored JSON may hold it.
Recurrence stored(Frequency frequency, std::int64_t interval, End end = End::never()) {
  // The constructor would raise an interval below 1 to 1, so it gets a valid one and the field is
  // overwritten afterwards. Passing the argument straight in would turn a stored 0 into 1.
  Recurrence r(frequency, 1, std::move(end));
  r.interval = interval;
  return r;
}

// Gives the refusal text, or a marker when the JSON was accepted, so one string tells acceptance
// from each kind of refusal. Only DecodingError is caught; another exception leaves the helper and
// fails the calling test.
std::string decodingMessage(const char* text) {
  try {
    Recurrence::fromJson(json::parse(text));
  } catch (const DecodingError& e) {
    return e.message();
  }
  return "(read)";
}

// --- Dates of occurrences ---

TEST(RecurrenceDates, AreComputedFromTheStartSoClampedDaysDoNotDrift) {
  struct Case {
    Frequency frequency;
    std::int64_t interval;
    const char* start;
    std::int64_t n;
    const char* expected;
  };
  // Each date is n × interval units away from the start, not one step from the previous
  // occurrence. From January 31, n = 2 gives March 31, whereas stepping on from the clamped
  // February 29 would give March 29. For the fortnightly row, 3 × 2 × 7 = 42 days lead from
  // January 1 to February 12.
  const std::vector<Case> cases = {
      {Frequency::monthly, 1, "2024-01-31", 0, "2024-01-31"},
      {Frequency::monthly, 1, "2024-01-31", 1, "2024-02-29"},
      {Frequency::monthly, 1, "2024-01-31", 2, "2024-03-31"},
      {Frequency::monthly, 1, "2024-01-31", 3, "2024-04-30"},
      {Frequency::monthly, 1, "2024-01-31", 4, "2024-05-31"},
      {Frequency::monthly, 1, "2025-01-31", 1, "2025-02-28"},
      {Frequency::monthly, 3, "2025-11-30", 1, "2026-02-28"},
      {Frequency::yearly, 1, "2024-02-29", 1, "2025-02-28"},
      {Frequency::yearly, 1, "2024-02-29", 4, "2028-02-29"},
      {Frequency::yearly, 2, "2020-06-15", 3, "2026-06-15"},
      {Frequency::weekly, 2, "2025-01-01", 3, "2025-02-12"},
      {Frequency::weekly, 1, "2025-12-29", 1, "2026-01-05"},
      {Frequency::daily, 1, "2025-03-09", 0, "2025-03-09"},
      {Frequency::daily, 1, "2024-12-31", 1, "2025-01-01"},
      {Frequency::daily, 30, "2024-01-01", 3, "2024-03-31"},
      // An occurrence before the start has a date, though it never exists.
      {Frequency::monthly, 1, "2025-03-31", -1, "2025-02-28"},
  };
  for (const auto& c : cases) {
    Recurrence r(c.frequency, c.interval, End::never());
    EXPECT_EQ(r.occurrenceDate(c.n, date(c.start)), date(c.expected))
        << toText(c.frequency) << " every " << c.interval << " from " << c.start << " #" << c.n;
  }
}

TEST(RecurrenceDates, StoredIntervalOfZeroKeepsEveryOccurrenceOnTheStart) {
  // With interval 0 the distance is n × 0 = 0 days, so even n = kMax neither overflows nor leaves
  // the calendar.
  Recurrence r = stored(Frequency::weekly, 0);
  // Guards the helper: had the constructor's correction applied, the interval would be 1 and the
  // checks below would test something else.
  EXPECT_EQ(r.interval, 0);
  for (std::int64_t n : std::vector<std::int64_t>{0, 1, 500, kMax})
    EXPECT_EQ(r.occurrenceDate(n, date("2025-04-10")), date("2025-04-10"));
  EXPECT_TRUE(r.hasOccurrence(kMax, date("2025-04-10")));
}

TEST(RecurrenceDates, OccurrencesBeyondTheCalendarOrInt64DoNotExist) {
  // One day before the last calendar date, so occurrence 1 just fits and occurrence 2 is the first
  // that does not.
  const CalendarDate start = date("9999-12-30");
  Recurrence daily(Frequency::daily, 1, End::never());
  EXPECT_TRUE(daily.hasOccurrence(1, start));
  EXPECT_FALSE(daily.hasOccurrence(2, start));
  // occurrenceDate still answers for an occurrence that does not exist, with the nearest end of
  // the calendar. A caller who needs to know the difference has to ask hasOccurrence or use
  // existingOccurrenceDate.
  EXPECT_EQ(daily.occurrenceDate(2, start), date("9999-12-31"));

  // n × interval, or that times 7 or 12, leaving int64.
  for (Frequency frequency : Recurrence::frequencyAllCases) {
    // kMax / 2 is 4611686018427387903; doubled it still fits int64, tripled it does not. So n = 3
    // overflows in the first product, whichever unit the frequency adds.
    Recurrence huge(frequency, kMax / 2, End::never());
    EXPECT_FALSE(huge.hasOccurrence(3, date("2025-01-01"))) << toText(frequency);
    EXPECT_EQ(huge.occurrenceDate(3, date("2025-01-01")), date("9999-12-31"));
    // The sign of n × interval picks the end: 3 lands on the last date, -3 on the first.
    EXPECT_EQ(huge.occurrenceDate(-3, date("2025-01-01")), date("0001-01-01"));
  }
  // 1 × kMin still fits int64, but turning those years into months does not. The direction follows
  // the negative interval, so a positive n ends at the first date.
  Recurrence backwards = stored(Frequency::yearly, kMin);
  EXPECT_FALSE(backwards.hasOccurrence(1, date("2025-01-01")));
  EXPECT_EQ(backwards.occurrenceDate(1, date("2025-01-01")), date("0001-01-01"));

  // A start that is no date of the calendar has occurrence 0 only.
  Recurrence monthly(Frequency::monthly, 1, End::never());
  const CalendarDate junk{kMax, 1, 1};
  EXPECT_TRUE(monthly.hasOccurrence(0, junk));
  EXPECT_FALSE(monthly.hasOccurrence(1, junk));
  // There is no valid date to count from, so the start comes back unchanged instead of being
  // clamped to an end of the calendar.
  EXPECT_EQ(monthly.occurrenceDate(1, junk), junk);
}

// --- Existence under the end rule ---

TEST(RecurrenceOccurrence, FollowsTheEndRule) {
  const CalendarDate start = date("2025-01-15");
  struct Case {
    End end;
    std::int64_t n;
    bool exists;
  };
  // after(3) counts the start as the first, so it allows occurrences 0, 1 and 2. on() includes its
  // own date: monthly from January 15, occurrence 2 falls on March 15 and exists, while 3 falls on
  // April 15 and does not. A negative n is refused under each of the three end rules.
  const std::vector<Case> cases = {
      {End::after(3), 0, true},
      {End::after(3), 2, true},
      {End::after(3), 3, false},
      {End::after(0), 0, false},
      {End::on(date("2025-01-14")), 0, false},
      {End::on(date("2025-03-15")), 2, true},
      {End::on(date("2025-03-15")), 3, false},
      {End::never(), 10000, true},
      {End::never(), -1, false},
      {End::after(3), -1, false},
      {End::on(date("2030-01-01")), -1, false},
  };
  for (const auto& c : cases) {
    Recurrence r(Frequency::monthly, 1, c.end);
    EXPECT_EQ(r.hasOccurrence(c.n, start), c.exists) << r.end.toJson().dump() << " #" << c.n;
    // Both methods must agree: the optional is filled exactly when hasOccurrence says true.
    EXPECT_EQ(r.existingOccurrenceDate(c.n, start).has_value(), c.exists);
  }
  Recurrence r(Frequency::monthly, 1, End::on(date("2025-03-15")));
  // The table checks only whether a date is present; this checks which date it is.
  EXPECT_EQ(r.existingOccurrenceDate(2, start), date("2025-03-15"));
}

// The correction belongs to construction alone. Values read from JSON keep a zero or negative
// interval, as the JSON tests show.
TEST(RecurrenceMaking, RaisesAnIntervalBelowOneToOne) {
  EXPECT_EQ(Recurrence(Frequency::daily, 0, End::never()).interval, 1);
  EXPECT_EQ(Recurrence(Frequency::daily, -5, End::never()).interval, 1);
  EXPECT_EQ(Recurrence(Frequency::daily, kMin, End::never()).interval, 1);
  EXPECT_EQ(Recurrence(Frequency::daily, 2, End::never()).interval, 2);
}

TEST(RecurrenceEquality, ComparesCasesAndPayloads) {
  EXPECT_EQ(End::on(date("2025-12-31")), End::on(date("2025-12-31")));
  EXPECT_NE(End::on(date("2025-12-31")), End::on(date("2025-12-30")));
  EXPECT_NE(End::after(0), End::never());
  EXPECT_NE(Recurrence(Frequency::monthly, 1, End::never()),
            Recurrence(Frequency::monthly, 2, End::never()));
  // The first two elements are equal and must also hash alike to collapse into one; the third
  // differs only in its count of 5, which leaves two entries.
  std::unordered_set<Recurrence> set = {Recurrence(Frequency::weekly, 2, End::after(4)),
                                        Recurrence(Frequency::weekly, 2, End::after(4)),
                                        Recurrence(Frequency::weekly, 2, End::after(5))};
  EXPECT_EQ(set.size(), 2u);
}

// --- Amount per month ---

TEST(RecurrenceMonthlyEquivalent, ScalesByFrequencyAndIntervalHalfToEven) {
  struct Case {
    Frequency frequency;
    std::int64_t interval;
    std::int64_t amount;
    std::int64_t expected;
  };
  // A year counts as 52 weeks or 365 days, spread over 12 months. Weekly 1200 gives 1200 × 52 / 12
  // = 5200; daily 1000 gives 365000 / 12 = 30416.67, rounded to 30417; every second week, -1200
  // gives -62400 / 24 = -2600. The 54 row is 1.5, a half that goes up to the even 2.
  const std::vector<Case> cases = {
      {Frequency::weekly, 1, 1200, 5200},
      {Frequency::daily, 1, 1000, 30417},
      {Frequency::monthly, 3, 30000, 10000},
      {Frequency::yearly, 1, 12000, 1000},
      {Frequency::weekly, 2, -1200, -2600},
      // 12 × 3 / 36: 1, and 18 / 36 is a half that rounds to even 0.
      {Frequency::yearly, 3, 36, 1},
      {Frequency::yearly, 3, 18, 0},
      {Frequency::yearly, 3, 54, 2},
      // A divisor beyond int64 still gives the exact rounded quotient.
      {Frequency::daily, kMax, kMax, 30},
  };
  for (const auto& c : cases) {
    Recurrence r(c.frequency, c.interval, End::never());
    EXPECT_EQ(r.monthlyEquivalent(eur(c.amount)), eur(c.expected))
        << toText(c.frequency) << " every " << c.interval << " of " << c.amount;
  }
}

TEST(RecurrenceMonthlyEquivalent, FailsForAZeroIntervalAndResultsBeyondInt64) {
  // The interval is part of the divisor, so zero has no answer. It has to come from stored(),
  // since the constructor would make it 1.
  EXPECT_THROW((void)stored(Frequency::monthly, 0).monthlyEquivalent(eur(100)), MoneyError);
  // A daily amount grows about thirtyfold per month, so kMax cannot fit. The try block is there to
  // check the kind of MoneyError as well as the throw.
  try {
    (void)Recurrence(Frequency::daily, 1, End::never()).monthlyEquivalent(eur(kMax));
    FAIL() << "expected a failure";
  } catch (const MoneyError& e) {
    EXPECT_TRUE(e.is<MoneyError::AmountOutOfBounds>());
  }
}

// --- Frequency texts and JSON ---

TEST(RecurrenceFrequency, TextsAreExact) {
  std::vector<std::string> texts;
  // Covers both directions for each listed frequency; the comparison below then fixes the spelling
  // and the order of the list.
  for (Frequency f : Recurrence::frequencyAllCases) {
    texts.emplace_back(toText(f));
    EXPECT_EQ(Recurrence::frequencyFromText(toText(f)), f);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"daily", "weekly", "monthly", "yearly"}));
  // Lookup is case-sensitive, and an unknown text gives nullopt instead of throwing.
  EXPECT_EQ(Recurrence::frequencyFromText("Monthly"), std::nullopt);
  EXPECT_EQ(Recurrence::frequencyFromText(""), std::nullopt);
}

TEST(RecurrenceJson, WritesEachEndAsAnObjectWithOneKey) {
  Recurrence monthly(Frequency::monthly, 1, End::never());
  Recurrence fortnightly(Frequency::weekly, 2, End::on(date("2025-12-31")));
  Recurrence counted(Frequency::yearly, 1, End::after(5));
  // The comparison is on the dumped text, so key order and the absence of spaces count. An end
  // without a payload is still written as an object, {}.
  const char* monthlyText = R"({"end":{"never":{}},"frequency":"monthly","interval":1})";
  const char* fortnightlyText = testing::kFortnightlyUntilYearEndJson;
  const char* countedText =
      R"({"end":{"after":{"occurrences":5}},"frequency":"yearly","interval":1})";
  EXPECT_EQ(monthly.toJson().dump(), monthlyText);
  EXPECT_EQ(fortnightly.toJson().dump(), fortnightlyText);
  EXPECT_EQ(counted.toJson().dump(), countedText);
  EXPECT_EQ(Recurrence::fromJson(json::parse(monthlyText)), monthly);
  EXPECT_EQ(Recurrence::fromJson(json::parse(fortnightlyText)), fortnightly);
  EXPECT_EQ(Recurrence::fromJson(json::parse(countedText)), counted);
}

TEST(RecurrenceJson, ReadsTheIntervalAsStoredAndIgnoresOtherKeys) {
  auto zero = Recurrence::fromJson(
      json::parse(R"({"end":{"never":{"x":1}},"frequency":"daily","interval":0,"note":"x"})"));
  // fromJson must not go through the constructor's correction, which would report 1 here.
  EXPECT_EQ(zero.interval, 0);
  EXPECT_EQ(zero.end, End::never());

  auto extra = Recurrence::fromJson(
      json::parse(R"({"end":{"never":{},"note":1},"frequency":"daily","interval":1})"));
  EXPECT_EQ(extra, Recurrence(Frequency::daily, 1, End::never()));

  // A null case key reads as absent.
  auto nullKey = Recurrence::fromJson(json::parse(
      R"({"end":{"never":null,"after":{"occurrences":2}},"frequency":"daily","interval":-3})"));
  // The null "never" is not counted, so "after" is the single case key and the one-key rule holds.
  EXPECT_EQ(nullKey.end, End::after(2));
  EXPECT_EQ(nullKey.interval, -3);
}

TEST(RecurrenceJson, RefusesBadInput) {
  // Only non-null keys that name a case are counted: {} and {"note":{}} count as none, "never"
  // beside "after" as two, and all three get the same message.
  const std::string invalidCount = "Invalid number of keys found, expected one.";
  EXPECT_EQ(decodingMessage(R"({"end":{},"frequency":"daily","interval":1})"), invalidCount);
  EXPECT_EQ(
      decodingMessage(
          R"({"end":{"never":{},"after":{"occurrences":2}},"frequency":"daily","interval":1})"),
      invalidCount);
  EXPECT_EQ(decodingMessage(R"({"end":{"note":{}},"frequency":"daily","interval":1})"),
            invalidCount);

  // These fail for reasons other than the number of case keys: a missing or mistyped field, an
  // unknown frequency, a payload of the wrong shape, or 9223372036854775808, one more than int64
  // holds.
  const char* refused[] = {
      R"({"end":{"never":{}},"frequency":"Daily","interval":1})",
      R"({"end":{"never":{}},"frequency":"fortnightly","interval":1})",
      R"({"end":{"never":{}},"frequency":1,"interval":1})",
      R"({"end":{"never":{}},"interval":1})",
      R"({"end":{"never":{}},"frequency":"daily"})",
      R"({"end":{"never":{}},"frequency":"daily","interval":1.5})",
      R"({"end":{"never":{}},"frequency":"daily","interval":"1"})",
      R"({"end":{"never":{}},"frequency":"daily","interval":9223372036854775808})",
      R"({"frequency":"daily","interval":1})",
      R"({"end":null,"frequency":"daily","interval":1})",
      R"({"end":"never","frequency":"daily","interval":1})",
      R"({"end":{"never":true},"frequency":"daily","interval":1})",
      R"({"end":{"on":{}},"frequency":"daily","interval":1})",
      R"({"end":{"on":{"_0":"2025-12-31"}},"frequency":"daily","interval":1})",
      R"({"end":{"on":{"_0":{"day":31,"month":12}}},"frequency":"daily","interval":1})",
      R"({"end":{"after":{}},"frequency":"daily","interval":1})",
      R"({"end":{"after":{"occurrences":2.5}},"frequency":"daily","interval":1})",
      R"({"end":{"after":5},"frequency":"daily","interval":1})",
      R"([])",
  };
  for (const char* text : refused) {
    std::string message = decodingMessage(text);
    EXPECT_NE(message, "(read)") << text;
    // A refusal for the wrong reason would pass the check above, so the key-count message is ruled
    // out too.
    EXPECT_NE(message, invalidCount) << text;
  }
}

}  // namespace
}  // namespace recurrence_test
}  // namespace coffer
