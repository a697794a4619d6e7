/*
 * Turns date text into checked CalendarDates and works out which field order a set of samples
 * uses. Text is cut into pieces, the pieces become integers, and the hint decides which of them is
 * year, month and day; the result stands if that day exists. parseExportDate tries this plain path
 * first, then drops a time of day, then reads eight digits in a row, and last looks for a month
 * name. detect runs parseExportDate over the samples under each hint and compares the results. No
 * state is kept between calls.
 */
#include "core/dates/date_format.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "core/support/blank_text.h"
#include "core/support/closed_set.h"

namespace coffer {

std::string_view toText(DateFormatHint hint) {
  switch (hint) {
    case DateFormatHint::iso:
      return "iso";
    case DateFormatHint::dayFirst:
      return "dayFirst";
    case DateFormatHint::monthFirst:
      return "monthFirst";
  }
  return "iso";
}

std::optional<DateFormatHint> dateFormatHintFromText(std::string_view text) {
  return caseFromText<DateFormatHint>(dateFormatHintAllCases, text);
}

namespace DateFormatDetector {

namespace {

bool isSeparator(char c) { return c == '-' || c == '/' || c == '.'; }

// The digit loop runs first because from_chars would accept a leading minus. An empty piece gives
// it nothing to convert and a number beyond int64 is out of range, so both come back absent.
std::optional<std::int64_t> number(std::string_view piece) {
  for (char c : piece) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
  if (ec != std::errc{} || end != piece.data() + piece.size()) return std::nullopt;
  return value;
}

}  // namespace

// The returned pieces are views into `text` and must not outlive it. The loop runs one step past
// the last character so that the final piece is closed like the others: "2024-01-02" gives "2024",
// "01" and "02".
std::vector<std::string_view> dateParts(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || isSeparator(text[i])) {
      if (i > start) parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

namespace {

// A year written with one or two digits: 2000...2099, or 1900...1999 when
// that would lie more than 20 years after today's year.
std::int64_t shortYear(std::int64_t year, std::optional<CalendarDate> today) {
  // With today in 2026 the limit is 2046: 46 stays 2046, while 47 becomes 2047 and drops to 1947.
  // Without `today` the year stays in 2000...2099.
  year += 2000;
  if (today && year > today->year + 20) year -= 100;
  return year;
}

std::optional<CalendarDate> checkedDate(std::int64_t year, std::int64_t month, std::int64_t day) {
  // The ledger holds the years 1...9999 only; a longer year is not a date.
  if (year < CalendarDate::kFirstSupportedYear || year > CalendarDate::kLastSupportedYear) {
    return std::nullopt;
  }
  // The month is tested before daysInMonth is asked about it. 2023-02-29 passes this line and
  // fails the next, since that February has 28 days.
  if (month < 1 || month > 12) return std::nullopt;
  if (day < 1 || day > CalendarDate::daysInMonth(year, month)) return std::nullopt;
  return CalendarDate{year, month, day};
}

// Day-first and month-first years 0...99 are short years.
std::int64_t writtenYear(std::string_view piece, std::int64_t year,
                         std::optional<CalendarDate> today) {
  // The length of the piece matters as well as its value: with today in 2026, "98" goes through
  // shortYear and becomes 1998, while "0098" was written out in full and becomes 2098.
  if (year > 99) return year;
  return piece.size() <= 2 ? shortYear(year, today) : year + 2000;
}

std::optional<CalendarDate> fromPieces(std::string_view first, std::string_view second,
                                       std::string_view third, DateFormatHint hint,
                                       std::optional<CalendarDate> today) {
  auto a = number(first), b = number(second), c = number(third);
  if (!a || !b || !c) return std::nullopt;
  switch (hint) {
    case DateFormatHint::iso:
      return checkedDate(*a, *b, *c);
    case DateFormatHint::dayFirst:
      // The third piece is passed as text along with its number, because writtenYear needs to know
      // how many digits were written.
      return checkedDate(writtenYear(third, *c, today), *b, *a);
    case DateFormatHint::monthFirst:
      return checkedDate(writtenYear(third, *c, today), *a, *b);
  }
  return std::nullopt;
}

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// 1...12 for an English or Spanish month name or abbreviation, a trailing dot
// allowed; 0 for anything else.
int monthNumber(std::string_view word) {
  if (word.ends_with('.')) word.remove_suffix(1);
  if (word.size() < 3 || word.size() > 10) return 0;
  std::string lower;
  for (char c : word) {
    if (!isAsciiLetter(c)) return 0;
    lower += asciiLower(c);
  }
  struct Name {
    std::string_view text;
    int month;
  };
  static constexpr Name kNames[] = {
      {"jan", 1},        {"january", 1},   {"ene", 1},        {"enero", 1},     {"feb", 2},
      {"february", 2},   {"febrero", 2},   {"mar", 3},        {"march", 3},     {"marzo", 3},
      {"apr", 4},        {"april", 4},     {"abr", 4},        {"abril", 4},     {"may", 5},
      {"mayo", 5},       {"jun", 6},       {"june", 6},       {"junio", 6},     {"jul", 7},
      {"july", 7},       {"julio", 7},     {"aug", 8},        {"august", 8},    {"ago", 8},
      {"agosto", 8},     {"sep", 9},       {"sept", 9},       {"september", 9}, {"set", 9},
      {"septiembre", 9}, {"setiembre", 9}, {"oct", 10},       {"october", 10},  {"octubre", 10},
      {"nov", 11},       {"november", 11}, {"noviembre", 11}, {"dec", 12},      {"december", 12},
      {"dic", 12},       {"diciembre", 12}};
  for (const auto& name : kNames) {
    if (name.text == lower) return name.month;
  }
  return 0;
}

// `text` without a time of day after the date: a blank, a comma or a 'T' and
// then hours and minutes, optionally seconds with a fraction, optionally "Z"
// or an offset; the text unchanged when what follows is anything else.
std::string_view withoutTime(std::string_view text) {
  // Each blank, comma or 'T' is tried in turn as the cut between date and time. In "02 Jan 2024
  // 10:15" the first two blanks leave "Jan 2024 10:15" and "2024 10:15", which do not have the
  // shape of a time; the third leaves "10:15" and the date is "02 Jan 2024".
  std::size_t cut = text.find_first_of(" ,T");
  while (cut != std::string_view::npos) {
    std::string_view rest = text::trimmedBlanks(text.substr(cut + 1));
    std::size_t i = 0;
    // Takes up to `most` digits from position `i` and tells whether there were at least `least`.
    // It moves `i` forward, so the calls below must run in the order of the text.
    auto digits = [&](std::size_t least, std::size_t most) {
      std::size_t start = i;
      while (i < rest.size() && isDigit(rest[i]) && i - start < most) ++i;
      return i - start >= least;
    };
    bool fits = digits(1, 2) && i < rest.size() && rest[i++] == ':' && digits(2, 2);
    if (fits && i < rest.size() && rest[i] == ':') {
      ++i;
      fits = digits(2, 2);
      if (fits && i < rest.size() && rest[i] == '.') {
        ++i;
        fits = digits(1, 9);
      }
    }
    if (fits && i < rest.size() && (rest[i] == 'Z' || rest[i] == 'z')) {
      ++i;
    } else if (fits && i < rest.size() && (rest[i] == '+' || rest[i] == '-')) {
      ++i;
      fits = digits(2, 2);
      // The colon is optional and so are the offset's minutes: "+02", "+0200" and "+02:00" are all
      // accepted.
      if (fits && i < rest.size() && rest[i] == ':') ++i;
      if (fits && i < rest.size()) fits = digits(2, 2);
    }
    // The time must use up the rest of the text. Anything left over, such as a word after the
    // minutes, rejects this cut and the search goes on to the next one.
    if (fits && i == rest.size()) {
      std::string_view date = text::trimmedBlanks(text.substr(0, cut));
      if (date.ends_with(',')) date = text::trimmedBlanks(date.substr(0, date.size() - 1));
      return date;
    }
    cut = text.find_first_of(" ,T", cut + 1);
  }
  return text;
}

// A date with a month name: its pieces cut at blanks, commas and the date
// separators, the Spanish "de" left out.
std::optional<CalendarDate> namedMonthDate(std::string_view text,
                                           std::optional<CalendarDate> today) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ' ' || text[i] == ',' || text[i] == '\t' ||
        isSeparator(text[i])) {
      std::string_view piece = text.substr(start, i - start);
      if (!piece.empty() && piece != "de" && piece != "DE" && piece != "De")
        pieces.push_back(piece);
      start = i + 1;
    }
  }
  // "2 de enero de 2024" has five words but three pieces once both "de" are dropped.
  if (pieces.size() != 3) return std::nullopt;
  int named = -1;
  for (int i = 0; i < 3; ++i) {
    if (!pieces[i].empty() && isAsciiLetter(pieces[i].front())) {
      // Two pieces that begin with a letter, such as a weekday next to a month, leave no certain
      // reading.
      if (named >= 0) return std::nullopt;
      named = i;
    }
  }
  if (named < 0) return std::nullopt;
  const int month = monthNumber(pieces[static_cast<std::size_t>(named)]);
  if (month == 0) return std::nullopt;
  auto yearOf = [&](std::string_view piece) -> std::optional<std::int64_t> {
    auto value = number(piece);
    if (!value) return std::nullopt;
    return writtenYear(piece, *value, today);
  };
  std::optional<std::int64_t> day, year;
  // Four characters before the month mean the year comes first. It is taken as written, without
  // the short-year rule that yearOf applies in the other two orders.
  if (named == 1 && pieces[0].size() == 4) {  // 2024-Jan-02
    year = number(pieces[0]);
    day = pieces[2].size() <= 2 ? number(pieces[2]) : std::nullopt;
  } else if (named == 1) {  // 02 Jan 2024
    // The length test keeps a longer number, such as "002", from being read as a day.
    day = pieces[0].size() <= 2 ? number(pieces[0]) : std::nullopt;
    year = yearOf(pieces[2]);
  } else if (named == 0) {  // Jan 2, 2024
    day = pieces[1].size() <= 2 ? number(pieces[1]) : std::nullopt;
    year = yearOf(pieces[2]);
  }
  // A month name in last place matches none of the branches above, so day and year are still empty
  // and the text is refused here.
  if (!day || !year) return std::nullopt;
  return checkedDate(*year, month, *day);
}

}  // namespace

std::optional<CalendarDate> parseDate(std::string_view text, DateFormatHint hint,
                                      std::optional<CalendarDate> today) {
  // A time of day stays attached to the last piece: "2024-01-02 10:15" gives "02 10:15", which
  // number() refuses. parseExportDate relies on that refusal to reach its own handling of times.
  auto parts = dateParts(text::trimmedBlanks(text));
  if (parts.size() != 3) return std::nullopt;
  return fromPieces(parts[0], parts[1], parts[2], hint, today);
}

std::optional<CalendarDate> parseExportDate(std::string_view text, DateFormatHint hint,
                                            std::optional<CalendarDate> today) {
  if (auto date = parseDate(text, hint, today)) return date;
  std::string_view date = withoutTime(text::trimmedBlanks(text));
  // The cuts follow the hint: "20240102" under iso is 2024, 01, 02, and "02012024" under dayFirst
  // is 02, 01, 2024. The year has four digits either way, so `today` does not shift it. An
  // impossible date ends here, without trying another form.
  if (date.size() == 8 && std::all_of(date.begin(), date.end(), isDigit)) {
    if (hint == DateFormatHint::iso) {
      return fromPieces(date.substr(0, 4), date.substr(4, 2), date.substr(6, 2), hint, today);
    }
    return fromPieces(date.substr(0, 2), date.substr(2, 2), date.substr(4, 4), hint, today);
  }
  // A shorter text means a time was removed, so the numeric form is worth a second try. With equal
  // lengths parseDate has already refused this same text.
  if (date.size() != text::trimmedBlanks(text).size()) {
    if (auto found = parseDate(date, hint, today)) return found;
  }
  return namedMonthDate(date, today);
}

// "31/12/2024" fits dayFirst alone. "05/05/2024" fits dayFirst and monthFirst with the same date,
// so dayFirst, the earlier in the list, is returned. "05/06/2024" on its own gives 5 June or May
// 6, and the answer is absent.
std::optional<DateFormatHint> detect(const std::vector<std::string>& samples) {
  std::vector<std::string_view> kept;
  for (const auto& sample : samples) {
    if (!text::trimmedBlanks(sample).empty()) kept.push_back(sample);
  }
  if (kept.empty()) return std::nullopt;
  std::optional<DateFormatHint> found;
  std::vector<CalendarDate> foundDates;
  for (DateFormatHint hint : dateFormatHintAllCases) {
    std::vector<CalendarDate> dates;
    dates.reserve(kept.size());
    for (auto sample : kept) {
      // No `today` is passed, so short years fall in 2000...2099 and the detected order does not
      // depend on the day it is run.
      auto date = parseExportDate(sample, hint);
      if (!date) break;
      dates.push_back(*date);
    }
    // The loop above stops at the first sample that does not read, which leaves `dates` short and
    // rules this hint out.
    if (dates.size() != kept.size()) continue;
    if (!found) {
      found = hint;
      foundDates = std::move(dates);
    } else if (dates != foundDates) {
      return std::nullopt;
    }
  }
  return found;
}

}  // namespace DateFormatDetector

}  // namespace coffer
