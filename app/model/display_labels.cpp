/*
 * Turns dates, enum values and import failures into text for the screens, and converts between
 * calendar dates and moments. Date labels name the fields they want, such as "EEEEdMMMMy", and the
 * locale decides their order; the other labels look up an English key in the app's language. Where
 * a value is unknown or ICU fails, the functions here fall back to a general title, a stand-by
 * date or no name. Only ShortDateLabeler keeps state between calls: its two formats and its last
 * label.
 */
#include "app/model/display_labels.h"

#include <unicode/calendar.h>
#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/ucasemap.h>
#include <unicode/unistr.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "core/support/app_language.h"
#include "core/support/interface_texts.h"
#include "core/support/overloaded.h"

namespace coffer {

namespace {

std::string utf8Of(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

// `key` has to carry the {value} placeholder, or the value does not show.
std::string withValue(std::string_view key, const std::string& value) {
  return localizedInAppLanguage(key, {{"value", value}});
}

}  // namespace

std::string fullLabel(const CalendarDate& date) {
  return dateLabel(date, "EEEEdMMMMy", interfaceLocale());
}

// The last date's label is kept, so dates in order (rows by day) are
// formatted once per day.
struct ShortDateLabeler::Formats {
  // Without a year, for dates in currentYear_; otherYear spells the year out.
  std::unique_ptr<icu::SimpleDateFormat> thisYear;
  std::unique_ptr<icu::SimpleDateFormat> otherYear;
  std::optional<std::pair<CalendarDate, std::string>> last;
};

// Building an ICU format is slow next to using one, so both are made here and reused by every
// label call.
ShortDateLabeler::ShortDateLabeler(const icu::Locale& locale, std::int64_t currentYear)
    : formats_(std::make_unique<Formats>(Formats{
          bestDateFormat("ddMMM", locale), bestDateFormat("ddMMMyyyy", locale), std::nullopt})),
      currentYear_(currentYear) {}

// Defined here because Formats is complete only in this file, and unique_ptr needs the complete
// type to delete it.
ShortDateLabeler::~ShortDateLabeler() = default;

// Const, yet it writes the last label through formats_, so threads that share one labeler need a
// lock of their own.
std::string ShortDateLabeler::label(const CalendarDate& date) const {
  std::optional<std::pair<CalendarDate, std::string>>& last = formats_->last;
  if (last && last->first == date) return last->second;
  // With 2025 as the current year, a day in 2025 gets day and month, and a day in 2024 gets the
  // year as well.
  const auto& format = date.year == currentYear_ ? formats_->thisYear : formats_->otherYear;
  last.emplace(date, dateText(format.get(), date));
  return last->second;
}

std::string monthTitle(const YearMonth& month, const icu::Locale& locale) {
  return monthLabel(month, "MMMMyyyy", locale);
}

std::string monthName(const YearMonth& month, bool abbreviated, const icu::Locale& locale) {
  return monthLabel(month, abbreviated ? "MMM" : "MMMM", locale);
}

Moment noonDate(const CalendarDate& date) {
  // Noon keeps clear of the clock changes that zones make around midnight, so the moment stays on
  // the intended day.
  const auto moment = localMoment(date, 12);
  if (!moment) return std::chrono::system_clock::now();
  // ICU counts milliseconds since 1970 in a double; the cast drops any fraction before the value
  // goes into the system clock's own unit.
  const auto milliseconds = std::chrono::milliseconds(static_cast<std::int64_t>(*moment));
  return Moment(std::chrono::duration_cast<Moment::duration>(milliseconds));
}

CalendarDate calendarDateOf(Moment moment) {
  const auto milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(moment.time_since_epoch()).count();
  UErrorCode status = U_ZERO_ERROR;
  // The calendar adopts the time zone object and deletes it, so nothing is freed here.
  icu::GregorianCalendar calendar(icu::TimeZone::createDefault(), status);
  if (U_SUCCESS(status)) calendar.setTime(static_cast<UDate>(milliseconds), status);
  // Reads one field, or gives `fallback` when the calendar could not be set up or that field could
  // not be read. With a failed setup all three fall back, which makes 1 January 1970.
  auto field = [&](UCalendarDateFields which, std::int64_t fallback, std::int64_t offset) {
    UErrorCode fieldStatus = U_ZERO_ERROR;
    const int32_t value = calendar.get(which, fieldStatus);
    return U_SUCCESS(status) && U_SUCCESS(fieldStatus) ? value + offset : fallback;
  };
  // ICU counts months from 0: March is 2, and the offset of 1 makes it 3. Years and days need no
  // offset.
  return CalendarDate{field(UCAL_YEAR, 1970, 0), field(UCAL_MONTH, 1, 1), field(UCAL_DATE, 1, 0)};
}

std::optional<std::string> weekdayName(std::int64_t index, const icu::Locale& locale) {
  // Checked first, because the index goes straight into ICU's array below.
  if (index < 0 || index > 6) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  icu::DateFormatSymbols symbols(locale, status);
  if (U_FAILURE(status)) return std::nullopt;
  int32_t count = 0;
  // The array belongs to `symbols` and lives no longer than it. The standalone form comes first
  // because the label stands alone, and some languages inflect a weekday inside a date.
  const icu::UnicodeString* names =
      symbols.getWeekdays(count, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::WIDE);
  // A locale without standalone names uses the form written inside dates.
  if (names == nullptr || count == 0) {
    names =
        symbols.getWeekdays(count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::WIDE);
  }
  // ICU leaves the first slot empty: Sunday is UCAL_SUNDAY (1).
  if (names == nullptr || count != 8) return std::nullopt;
  // A copy, since toTitle changes the text in place. Index 0 reads slot 1, Sunday, and index 6
  // reads slot 7, Saturday, the last of the 8.
  icu::UnicodeString name = names[index + UCAL_SUNDAY];
  // Many languages write weekdays in lower case. The first flag leaves the letters after the
  // capital as the locale has them.
  name.toTitle(nullptr, locale, U_TITLECASE_NO_LOWERCASE | U_TITLECASE_NO_BREAK_ADJUSTMENT);
  return utf8Of(name);
}

std::string accountTypeTitle(BuiltInAccountType type) {
  switch (type) {
    case BuiltInAccountType::checking:
      return localizedInAppLanguage("Checking");
    case BuiltInAccountType::savings:
      return localizedInAppLanguage("Savings");
    case BuiltInAccountType::cash:
      return localizedInAppLanguage("Cash");
    case BuiltInAccountType::creditCard:
      return localizedInAppLanguage("Credit card");
    case BuiltInAccountType::investment:
      return localizedInAppLanguage("Investment");
    case BuiltInAccountType::loan:
      return localizedInAppLanguage("Loan");
    case BuiltInAccountType::asset:
      return localizedInAppLanguage("Property");
    case BuiltInAccountType::other:
      return localizedInAppLanguage("Other");
    case BuiltInAccountType::person:
      return localizedInAppLanguage("Person");
  }
  // Reached only by a value outside the cases above. The switch has no default, so the compiler
  // can warn when a new type lacks its title.
  return localizedInAppLanguage("Other");
}

std::string frequencyTitle(Recurrence::Frequency frequency) {
  switch (frequency) {
    case Recurrence::Frequency::daily:
      return localizedInAppLanguage("Daily");
    case Recurrence::Frequency::weekly:
      return localizedInAppLanguage("Weekly");
    case Recurrence::Frequency::monthly:
      return localizedInAppLanguage("Monthly");
    case Recurrence::Frequency::yearly:
      return localizedInAppLanguage("Yearly");
  }
  // A value outside the cases above reads as monthly.
  return localizedInAppLanguage("Monthly");
}

std::string importFailureMessage(const ImportFailure& failure) {
  using F = ImportFailure;
  // Each reason has its own lambda, so a new reason does not compile until it has a sentence.
  return std::visit(
      Overloaded{
          [](const F::UnreadableDate& c) {
            return withValue("Could not read the date \"{value}\"", c.text);
          },
          [](const F::UnreadableAmount& c) {
            return withValue("Could not read the amount \"{value}\"", c.text);
          },
          [](const F::AmbiguousAmount& c) {
            return withValue("\u201C{value}\u201D could mean two different amounts", c.text);
          },
          [](const F::MissingColumn& c) {
            // The integer format writes the number in the locale's own digits and without
            // decimals.
            return localizedInAppLanguage("The row is missing column {number,number,integer}",
                                          {{"number", c.columnNumber()}});
          },
          [](const F::OtherCurrency& c) {
            return withValue("This row is in {value}, not in its account's currency", c.code);
          },
          [](const F::UnknownAccount& c) {
            return withValue("The export has no account called \"{value}\"", c.name);
          },
          [](const F::BudgetCurrency& c) {
            return withValue(
                "This budget is in {value}, and yours counts in another currency, so it was "
                "not brought in",
                c.code);
          },
          [](const F::NoAmountColumn&) {
            return localizedInAppLanguage("No amount column is chosen");
          },
          [](const F::MissingAmount&) { return localizedInAppLanguage("This row has no amount"); },
          [](const F::MissingAccount&) {
            return localizedInAppLanguage("This row has an amount and no account");
          },
          [](const F::SameAccount&) {
            return localizedInAppLanguage(
                "This transfer goes from an account to itself, so nothing moves");
          },
          [](const F::MissingCategory&) {
            return localizedInAppLanguage("This row has no category");
          },
          [](const F::ReferenceTooLong&) {
            return localizedInAppLanguage("The bank's reference for this row is too long to keep");
          },
          [](const F::UnreadableDirection& c) {
            // Quoting an empty text would show a pair of quotes with nothing between them, so it
            // gets a sentence of its own.
            if (c.text.empty())
              return localizedInAppLanguage(
                  "This row does not say whether its amount is money out or money in");
            return withValue("Could not read \"{value}\" as money out or money in", c.text);
          },
      },
      failure.reason);
}

}  // namespace coffer
