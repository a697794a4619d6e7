// Reading a typed query into terms, one amount and one date window.
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <memory>
#include <string_view>

#include "core/assistant/period_reading.h"
#include "core/assistant/period_windows.h"
#include "core/assistant/period_words.h"
#include "core/assistant/question_words.h"
#include "core/money/amount_text.h"
#include "core/search/search_reading.h"
#include "core/support/icu_text_internal.h"
#include "core/support/unicode_text.h"

namespace coffer {

namespace {

// Group 1 is a sign before the number, group 2 the number, group 3 a currency after it, with the
// optional space inside the group. The lookarounds keep a match from starting or ending inside a
// longer word or digit run: "12abc" gives nothing, and neither does an unbroken run of eight
// digits, since the first block takes at most seven. In "1.234,56 eur", group 2 is "1.234,56" and
// group 3 is " eur".
constexpr const char* kAmountPattern =
    "(?<![\\p{L}\\d.,])([€$£]\\s?)?(\\d{1,7}(?:[.,]\\d{3})*(?:[.,]\\d{1,2})?)"
    "(\\s?(?:€|\\$|£|eur|euros?|usd|gbp|d[oó]lares|dollars))?(?![\\p{L}\\d])";

constexpr std::array<std::string_view, 2> kDayMonthConnectors = {"de", "of"};
// Entries are lower case and unaccented because they are compared directly with folded query
// words. Each one marks a window word by itself in isWindowWord, but mentionsWindow still has to
// find a fuller phrase, or a count with a unit, before a period is read.
constexpr std::array<std::string_view, 13> kRelativeWindowWords = {
    "anteayer", "pasado", "pasada", "anterior", "ultimo", "ultima", "ultimos",
    "ultimas",  "last",   "past",   "previous", "finde",  "weekend"};
constexpr std::array<std::string_view, 21> kWindowPhrases = {
    "hoy",           "ayer",      "anteayer",   "today",         "yesterday",  "este mes",
    "esta semana",   "este ano",  "mes pasado", "semana pasada", "ano pasado", "el mes anterior",
    "this month",    "this week", "this year",  "last month",    "last week",  "last year",
    "fin de semana", "finde",     "weekend"};
// These words suggest a window only together with a count before one of kWindowUnits, as in "last
// 3 months"; mentionsWindow requires both.
constexpr std::array<std::string_view, 4> kLastWords = {"ultimos", "ultimas", "last", "past"};
constexpr std::array<std::string_view, 8> kWindowUnits = {"dias", "semanas", "meses",  "anos",
                                                          "days", "weeks",   "months", "years"};

template <std::size_t N>
bool isIn(const std::array<std::string_view, N>& table, std::string_view word) {
  return std::find(table.begin(), table.end(), word) != table.end();
}

// ASCII digits only, as an integer.
std::optional<std::int64_t> integerValue(std::string_view text) {
  // Eighteen decimal digits always fit in 64 bits, so a longer text is refused before parsing.
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses a partly numeric word such as "12a", which from_chars would read as 12.
  // The sign check is needed because from_chars accepts a leading minus.
  if (error != std::errc() || end != text.data() + text.size() || text.front() == '-') {
    return std::nullopt;
  }
  return value;
}

bool isDayNumber(std::string_view word) {
  auto value = integerValue(word);
  return value && *value >= 1 && *value <= 31;
}

std::string searchQueryReaderJoined(const std::vector<std::string>& words) {
  std::string out;
  for (const auto& word : words) {
    if (!out.empty()) out += ' ';
    out += word;
  }
  return out;
}

std::string padded(const std::vector<std::string>& words) {
  return " " + searchQueryReaderJoined(words) + " ";
}

// Compiled once, on first use, and shared by later calls. A failed compilation is kept as null,
// which amountMatches turns into an empty list, so queries then simply have no amount.
const icu::RegexPattern* amountPattern() {
  static const std::unique_ptr<icu::RegexPattern> pattern = [] {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
        icu::UnicodeString::fromUTF8(kAmountPattern), UREGEX_CASE_INSENSITIVE, parseError, status));
    return U_SUCCESS(status) ? std::move(compiled) : nullptr;
  }();
  return pattern.get();
}

struct AmountMatch {
  std::string whole;
  std::string number;
  std::optional<std::string> currency;
};

// Returns the matches from left to right, so that readAmount can pass over one that is a year or a
// day and try the next.
std::vector<AmountMatch> amountMatches(std::string_view query) {
  std::vector<AmountMatch> out;
  const auto* pattern = amountPattern();
  if (pattern == nullptr) return out;
  // The matcher refers to this string without copying it, so the string has to outlive the
  // matcher.
  const icu::UnicodeString text = text::detail::fromUtf8(query);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(text, status));
  if (U_FAILURE(status)) return out;
  auto group = [&](int32_t n) -> std::optional<std::string> {
    UErrorCode groupStatus = U_ZERO_ERROR;
    // A start below zero means the optional group took no part in the match; that becomes nullopt
    // rather than an empty string, which lets the currency fall back to group 3.
    if (matcher->start(n, groupStatus) < 0 || U_FAILURE(groupStatus)) return std::nullopt;
    return text::detail::toUtf8(matcher->group(n, groupStatus));
  };
  while (matcher->find(status) && U_SUCCESS(status)) {
    AmountMatch match{group(0).value_or(""), group(2).value_or(""), group(1)};
    // A sign before the number wins over a currency after it.
    if (!match.currency) match.currency = group(3);
    out.push_back(std::move(match));
  }
  return out;
}

}  // namespace

// Rewrites a written number with at most one '.', the decimal mark readAmount passes to
// parsingMoney. The length of the text after the last separator decides: "12,5" has the tail "5"
// and gives "12.5", while "1,234" has a three-digit tail and gives "1234". Point and comma are
// treated alike, and a number with no separator comes back unchanged.
std::string SearchReading::normalizedNumber(std::string_view number) {
  const auto scalars = text::detail::fromUtf8(number);
  std::u32string characters;
  for (int32_t i = 0; i < scalars.length();) {
    const UChar32 c = scalars.char32At(i);
    characters.push_back(static_cast<char32_t>(c));
    i += U16_LENGTH(c);
  }
  const auto last = characters.find_last_of(U".,");
  if (last == std::u32string::npos) return std::string(number);
  const std::u32string tail = characters.substr(last + 1);
  std::u32string digits;
  for (std::size_t i = 0; i < last; ++i) {
    if (characters[i] != U'.' && characters[i] != U',') digits.push_back(characters[i]);
  }
  std::u32string result = tail.size() == 3 ? digits + tail : digits + U"." + tail;
  icu::UnicodeString out;
  for (char32_t c : result) out.append(static_cast<UChar32>(c));
  return text::detail::toUtf8(out);
}

bool SearchReading::isYearNumber(std::string_view text) {
  if (text.size() != 4) return false;
  auto value = integerValue(text);
  return value && *value >= 1990 && *value <= 2100;
}

std::optional<CurrencyCode> SearchReading::currencyCode(std::string_view word) {
  std::string key = text::normalizedSearchText(word);
  // When normalizing leaves nothing of the word, the trimmed original is compared instead, so a
  // bare currency sign can still be recognised.
  if (key.empty()) key = std::string(text::trimmed(word));
  if (key == "€" || key == "eur" || key == "euro" || key == "euros") return CurrencyCode("EUR");
  if (key == "$" || key == "usd" || key == "dolares" || key == "dollars") {
    return CurrencyCode("USD");
  }
  if (key == "£" || key == "gbp") return CurrencyCode("GBP");
  return std::nullopt;
}

// Tries the month right after the day, then after a connector, then right before the day, so a
// following month wins over a preceding one. For "5 de abril" with index 0, "de" is no month but
// is a connector, and the word at 2 gives month 4 with positions 0, 1 and 2. readWindow uses the
// positions to know which words the date consumed.
std::optional<SearchReading::DayMonth> SearchReading::dayMonthDate(
    std::size_t index, const std::vector<std::string>& words) {
  if (index >= words.size() || !isDayNumber(words[index])) return std::nullopt;
  const std::int64_t day = *integerValue(words[index]);
  // Signed, so that the word before index 0 becomes -1, which monthNamed answers with nothing
  // instead of wrapping round.
  const auto i = static_cast<std::ptrdiff_t>(index);
  if (auto month = monthNamed(i + 1, words)) return DayMonth{day, *month, {index, index + 1}};
  if (index + 1 < words.size() && isIn(kDayMonthConnectors, words[index + 1])) {
    if (auto month = monthNamed(i + 2, words)) {
      return DayMonth{day, *month, {index, index + 1, index + 2}};
    }
  }
  if (auto month = monthNamed(i - 1, words)) return DayMonth{day, *month, {index - 1, index}};
  return std::nullopt;
}

bool SearchReading::isDayOfDate(std::string_view word, const std::vector<std::string>& words) {
  auto found = std::find(words.begin(), words.end(), word);
  if (found == words.end()) return false;
  return dayMonthDate(static_cast<std::size_t>(found - words.begin()), words).has_value();
}

// Judges one word, with the padded text as context. The period check comes first, so a connector
// is refused only if it does not name a period itself. A number from 1 to 31 counts only when the
// text names a month somewhere; otherwise it stays an ordinary search word or an amount.
bool SearchReading::isWindowWord(std::string_view word, std::string_view paddedText,
                                 const std::vector<std::string>& words) {
  (void)words;
  const auto folded = foldQuestion(word);
  if (AssistantCues::mentionsPeriod(folded.text, folded.words)) return true;
  if (windowConnectorWords().count(std::string(word)) != 0) return false;
  if (isIn(kRelativeWindowWords, word)) return true;
  if (isDayNumber(word)) return !AssistantCues::monthsNamed(paddedText).empty();
  return false;
}

// Decides whether the whole text says enough for a period to be read: a month, a year number, a
// fixed phrase, or a "last" word with a counted unit. readWindow asks this after finding window
// words, because a word such as "last" is not enough alone.
bool SearchReading::mentionsWindow(std::string_view paddedText,
                                   const std::vector<std::string>& words) {
  if (!AssistantCues::monthsNamed(paddedText).empty()) return true;
  if (std::any_of(words.begin(), words.end(),
                  [](const std::string& word) { return isYearNumber(word); })) {
    return true;
  }
  for (auto phrase : kWindowPhrases) {
    if (AssistantCues::containsPhrase(paddedText, phrase)) return true;
  }
  const bool saysLast = std::any_of(kLastWords.begin(), kLastWords.end(), [&](auto word) {
    return AssistantCues::containsPhrase(paddedText, word);
  });
  return saysLast && AssistantCues::countBeforeUnit(kWindowUnits, words).has_value();
}

std::optional<SearchReading::AmountRead> SearchReading::readAmount(
    std::string_view trimmedQuery, const std::vector<CurrencyCode>& currencies,
    const std::vector<std::string>& words) {
  const std::string paddedText = padded(words);
  for (const auto& match : amountMatches(trimmedQuery)) {
    const std::string plain = normalizedNumber(match.number);
    std::vector<std::string> amountWords = text::searchWords(match.number);
    // A year in a query that mentions a period belongs to the window, so the search moves on to
    // the next match. Without such a mention, "2024" may still be an amount.
    if (isYearNumber(match.number) && AssistantCues::mentionsPeriod(paddedText, words)) continue;
    // Keeps the 5 of "5 abril" from being read as money as well as a date.
    if (!amountWords.empty() && isDayOfDate(amountWords.front(), words)) continue;

    std::vector<CurrencyCode> candidates;
    std::optional<CurrencyCode> written;
    if (match.currency) written = currencyCode(*match.currency);
    // A recognised written currency is the sole candidate; otherwise each distinct currency of the
    // caller is tried, in the caller's order.
    for (const auto& code : written ? std::vector<CurrencyCode>{*written} : currencies) {
      if (std::find(candidates.begin(), candidates.end(), code) == candidates.end()) {
        candidates.push_back(code);
      }
    }
    std::vector<Money> amounts;
    for (const auto& code : candidates) {
      try {
        Money money = parsingMoney(plain, code, '.', true);
        // Zero is dropped here, and a currency for which parsing throws is skipped, so one failing
        // candidate does not spoil the others. If none is left, the next match is tried.
        if (money.minorUnits > 0) amounts.push_back(std::move(money));
      } catch (const MoneyError&) {
      }
    }
    if (!amounts.empty()) {
      return AmountRead{std::move(amounts), std::string(text::trimmed(match.whole)),
                        std::move(amountWords)};
    }
  }
  return std::nullopt;
}

// Names are checked before dates, and an exact day before a period. The second order matters
// because a month name already satisfies mentionsWindow, so "5 abril" would otherwise go to the
// period reading instead of giving a single day.
std::optional<SearchReading::WindowRead> SearchReading::readWindow(
    std::string_view paddedText, const std::vector<std::string>& words,
    const std::set<std::string>& names, const CalendarDate& today) {
  if (words.empty()) return std::nullopt;
  // Covers a query that is a name as a whole, including names longer than the four words checked
  // below.
  if (names.count(searchQueryReaderJoined(words)) != 0) return std::nullopt;
  std::vector<std::size_t> timePositions;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (isWindowWord(words[i], paddedText, words)) timePositions.push_back(i);
  }
  if (timePositions.empty()) return std::nullopt;

  const std::size_t count = words.size();
  for (std::size_t e : timePositions) {
    for (std::size_t n = 1; n <= std::min<std::size_t>(count, 4); ++n) {
      // Visits every run of n words that contains position e and fits in the query. With three
      // words, e = 1 and n = 2, s goes from 0 to 1, giving words 0-1 and 1-2. The test before the
      // subtraction keeps the unsigned start from wrapping below zero.
      for (std::size_t s = e + 1 >= n ? e + 1 - n : 0; s <= e && s + n <= count; ++s) {
        std::vector<std::string> run(words.begin() + static_cast<std::ptrdiff_t>(s),
                                     words.begin() + static_cast<std::ptrdiff_t>(s + n));
        if (names.count(searchQueryReaderJoined(run)) != 0) return std::nullopt;
      }
    }
  }

  for (std::size_t j = 0; j < count; ++j) {
    auto date = dayMonthDate(j, words);
    if (!date) continue;
    // A month later than the current one is taken from last year: in March 2024, "5 april" is 5
    // April 2023. The current month stays in this year whatever the day.
    const std::int64_t year = today.month < date->month ? today.year - 1 : today.year;
    const YearMonth month = YearMonth::make(year, date->month);
    // The day is clamped to the month's length, so "31 april" becomes 30 April rather than an
    // invalid date.
    const CalendarDate day{year, date->month, std::min(date->day, month.lastDay().day)};
    WindowRead read{DateWindow::between(day, day), {}};
    for (auto position : date->positions) read.words.insert(words[position]);
    return read;
  }

  if (mentionsWindow(paddedText, words)) {
    const AssistantCues::Words question{std::string(paddedText), words};
    const auto period = readPeriodWords(std::nullopt, std::nullopt, std::nullopt, question, today);
    if (auto windows = periodWindows(period, today)) {
      WindowRead read{windows->window, {}};
      // Every window word is recorded, so that read can take them all out of the terms and find
      // them in the typed text.
      for (auto position : timePositions) read.words.insert(words[position]);
      return read;
    }
  }
  return std::nullopt;
}

SearchReading SearchReading::read(std::string_view query,
                                  const std::vector<CurrencyCode>& currencies,
                                  const std::set<std::string>& names, const CalendarDate& today) {
  SearchReading reading;
  reading.text = std::string(text::trimmed(query));
  const auto folded = foldQuestion(reading.text);
  // Amount and window are both read from the full folded words, before any term is dropped,
  // because each needs its neighbouring words to tell a day or a year from a price.
  const auto amount = readAmount(reading.text, currencies, folded.words);
  const auto window = readWindow(folded.text, folded.words, names, today);

  auto dropAll = [&](const auto& isDropped) {
    reading.terms.erase(std::remove_if(reading.terms.begin(), reading.terms.end(), isDropped),
                        reading.terms.end());
  };
  reading.terms = folded.words;
  if (window) {
    dropAll([&](const std::string& word) { return window->words.count(word) != 0; });
    // Connectors go only when a window was found; without one, a word such as "this" remains a
    // search term.
    dropAll([](const std::string& word) { return windowConnectorWords().count(word) != 0; });
  }
  if (amount) {
    // "cafe 5 euros" leaves "cafe" and "5", while "euros" without an amount stays searchable.
    dropAll([](const std::string& word) { return currencyWords().count(word) != 0; });
  }
  dropAll([](const std::string& word) { return stopWords().count(word) != 0; });

  if (amount) {
    reading.amounts = amount->amounts;
    reading.amountText = amount->text;
    reading.amountWords = amount->words;
  }
  if (window) {
    reading.window = window->window;
    std::string kept;
    std::size_t start = 0;
    const std::string& text = reading.text;
    // Walks the trimmed text space by space, comparing each piece in normalized form but keeping
    // it as typed. The <= lets the last piece through: its end is the text's size, so the next
    // start lies past it and the loop stops. Empty pieces from doubled spaces are skipped.
    while (start <= text.size()) {
      auto end = text.find(' ', start);
      if (end == std::string::npos) end = text.size();
      const std::string piece = text.substr(start, end - start);
      if (!piece.empty() && window->words.count(text::normalizedSearchText(piece)) != 0) {
        if (!kept.empty()) kept += ' ';
        kept += piece;
      }
      start = end + 1;
    }
    if (!kept.empty()) reading.windowText = kept;
  }
  return reading;
}

}  // namespace coffer
