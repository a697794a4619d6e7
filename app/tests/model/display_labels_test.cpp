/*
 * Pins the exact wording of dates, months, weekdays, name tables and import failures in English
 * and Spanish. The labels depend on process-wide state, namely the published language, ICU's
 * default locale and its default time zone, so small scope objects set that state and put it back
 * when a test ends. Tests that pass a locale explicitly need no such scope.
 */
#include "app/model/display_labels.h"

#include <gtest/gtest.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>

#include "core/support/app_language.h"

namespace coffer {
namespace display_labels_test {
namespace {

using namespace std::chrono;

// The device's time zone for one test.
class ZoneScope {
 public:
  // createDefault returns a copy that the caller owns, while adoptDefault takes over the zone it
  // is given.
  explicit ZoneScope(const char* zone) : saved_(icu::TimeZone::createDefault()) {
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(zone));
  }
  // Hands the saved zone back to ICU, which owns it from then on, so it must not be deleted here.
  ~ZoneScope() { icu::TimeZone::adoptDefault(saved_); }

 private:
  icu::TimeZone* saved_;
};

// Restores the previous language even when an assertion leaves the test early.
class LanguageScope {
 public:
  explicit LanguageScope(AppLanguage language) : saved_(publishedLanguage()) {
    publishLanguage(language);
  }
  ~LanguageScope() { publishLanguage(saved_); }

 private:
  AppLanguage saved_;
};

// Replaces ICU's default locale, standing in for the system's own setting while the scope lives.
class LocaleScope {
 public:
  explicit LocaleScope(const char* name) : saved_(icu::Locale::getDefault()) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(name), status);
  }
  ~LocaleScope() {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(saved_, status);
  }

 private:
  icu::Locale saved_;
};

// Builds a moment in UTC regardless of any ZoneScope, so expectations do not shift with the zone
// under test.
Moment utc(int year, int month, int day, int hour, int minute) {
  return sys_days(std::chrono::year(year) / month / day) + hours(hour) + minutes(minute);
}

TEST(DisplayLabels, ShortLabelAddsTheYearOnlyOutsideTheCurrentYear) {
  const icu::Locale english("en_US");
  EXPECT_EQ(shortLabel({2024, 3, 5}, english, 2024), "Mar 05");
  EXPECT_EQ(shortLabel({2024, 3, 5}, english, 2025), "Mar 05, 2024");
}

// The app's language is combined with the system's region: Spanish on en_US gives es_US and not
// plain es.
TEST(DisplayLabels, SpanishOnAnAmericanSystemSpeaksEsUs) {
  LocaleScope system("en_US");
  LanguageScope spanish(AppLanguage::spanish);
  ZoneScope zone("Europe/Madrid");
  EXPECT_EQ(interfaceLocale().getName(), std::string("es_US"));
  EXPECT_EQ(dayMonthLabel({2024, 3, 5}), "5 de marzo");
  EXPECT_EQ(fullLabel({2024, 3, 5}), "martes, 5 de marzo de 2024");
}

TEST(DisplayLabels, MonthLabelsAndDatesThatAreNone) {
  const icu::Locale english("en_US");
  EXPECT_EQ(monthTitle({2026, 8}, english), "August 2026");
  EXPECT_EQ(monthName({2026, 8}, true, english), "Aug");
  EXPECT_EQ(monthName({2026, 8}, false, icu::Locale("es")), "agosto");
  // 30 February and month 13 do not exist, so the label falls back to plain ISO text rather than
  // rolling over to another date.
  EXPECT_EQ(shortLabel({2023, 2, 30}, english, 2023), "2023-02-30");
  EXPECT_EQ(monthTitle({2026, 13}, english), "2026-13");
}

TEST(DisplayLabels, DatesAndMomentsFollowTheDevicesTimeZone) {
  ZoneScope zone("America/New_York");
  // 00:30 in New York is 05:30 UTC, still the same civil day there.
  EXPECT_EQ(calendarDateOf(utc(2024, 3, 5, 5, 30)), (CalendarDate{2024, 3, 5}));
  // New York is five hours behind UTC on this date, so 04:30 UTC is 23:30 on the previous day.
  EXPECT_EQ(calendarDateOf(utc(2024, 3, 5, 4, 30)), (CalendarDate{2024, 3, 4}));
  // Noon in New York is 17:00 UTC. Staying in the middle of the day, the moment converts back to
  // the same date.
  EXPECT_EQ(noonDate({2024, 3, 5}), utc(2024, 3, 5, 17, 0));
  EXPECT_EQ(calendarDateOf(noonDate({2024, 3, 5})), (CalendarDate{2024, 3, 5}));
  // Taken before the call, because an impossible date gives the current moment. Rolling over into
  // March 2024 would give an earlier one and fail.
  const auto before = system_clock::now();
  EXPECT_GE(noonDate({2024, 2, 30}), before);
}

TEST(DisplayLabels, WeekdayNames) {
  // Valid days run from 0, Sunday, to 6. Values on either side give no name.
  EXPECT_FALSE(weekdayName(7, icu::Locale("en")));
  EXPECT_FALSE(weekdayName(-1, icu::Locale("en")));
  EXPECT_EQ(weekdayName(0, icu::Locale("en")), "Sunday");
  // Spanish normally writes weekdays in lower case, so the capital has to be added by the label.
  EXPECT_EQ(weekdayName(3, icu::Locale("es")), "Miércoles");
}

TEST(DisplayLabels, NameTables) {
  LanguageScope english(AppLanguage::english);
  EXPECT_EQ(accountTypeTitle(BuiltInAccountType::asset), "Property");
  EXPECT_EQ(accountTypeTitle(BuiltInAccountType::creditCard), "Credit card");
  EXPECT_EQ(frequencyTitle(Recurrence::Frequency::yearly), "Yearly");
}

TEST(DisplayLabels, ImportFailureSentences) {
  LanguageScope english(AppLanguage::english);
  using F = ImportFailure;
  // The column index counts from zero but is shown from one, so MissingColumn{0} reads "column 1".
  const struct {
    F::Reason reason;
    std::string sentence;
  } cases[] = {
      {F::UnreadableDate{"31/02"}, "Could not read the date \"31/02\""},
      {F::AmbiguousAmount{"1.234"}, "\u201C1.234\u201D could mean two different amounts"},
      {F::MissingColumn{0}, "The row is missing column 1"},
      {F::OtherCurrency{"USD"}, "This row is in USD, not in its account's currency"},
      // Outside text is a value, never a pattern.
      {F::UnknownAccount{"{x} it's"}, "The export has no account called \"{x} it's\""},
      {F::SameAccount{}, "This transfer goes from an account to itself, so nothing moves"},
  };
  for (const auto& c : cases) {
    F failure;
    // The line number is set but does not appear in any of the expected sentences.
    failure.line = 7;
    failure.reason = c.reason;
    EXPECT_EQ(importFailureMessage(failure), c.sentence);
  }
}

}  // namespace
}  // namespace display_labels_test
}  // namespace coffer
