// A typed search query once read: the words left to look for, the amount it
// names (once per currency it may be in), the date window it names, and the
// texts of the query that named them.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/dates/date_window.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"

namespace coffer {

struct SearchReading {
  // The query as typed, trimmed.
  std::string text;
  // Search words left to look for, in query order; the amount's number
  // words stay among them.
  std::vector<std::string> terms;
  std::vector<Money> amounts;
  std::optional<std::string> amountText;
  std::vector<std::string> amountWords;
  std::optional<DateWindow> window;
  // The pieces of the query, as typed, that named the window.
  std::optional<std::string> windowText;

  // The terms joined are longer than one character, or there is an amount
  // or a window.
  bool hasContent() const;
  // The terms with one equal term taken out per amount word, in order.
  std::vector<std::string> termsWithoutAmountWords() const;

  // The first month (1...12) the word at `index` names; nothing out of range.
  static std::optional<std::int64_t> monthNamed(std::ptrdiff_t index,
                                                const std::vector<std::string>& words);

  // Reading a query: the words left, at most one amount (once per candidate
  // currency) and at most one date window. `currencies` are the candidates
  // for an amount written without a currency; `names` are the catalogue's
  // folded names (a run of words that is a name is no date). Never fails.
  static SearchReading read(std::string_view query, const std::vector<CurrencyCode>& currencies,
                            const std::set<std::string>& names, const CalendarDate& today);

  struct AmountRead {
    std::vector<Money> amounts;
    std::string text;
    std::vector<std::string> words;
  };
  // The first match of the amount pattern in the trimmed query that gives
  // an amount above zero in some candidate currency.
  static std::optional<AmountRead> readAmount(std::string_view trimmedQuery,
                                              const std::vector<CurrencyCode>& currencies,
                                              const std::vector<std::string>& words);

  struct WindowRead {
    DateWindow window;
    std::set<std::string> words;
  };
  // A written day and month, else the period the words name; nothing when
  // a time word is part of a name.
  static std::optional<WindowRead> readWindow(std::string_view paddedText,
                                              const std::vector<std::string>& words,
                                              const std::set<std::string>& names,
                                              const CalendarDate& today);

  // «1.234» and «12.345.678» drop their thousands separators; otherwise the
  // last separator is the decimal one: «1.234,56» gives «1234.56».
  static std::string normalizedNumber(std::string_view number);
  // Four characters reading as 1990...2100.
  static bool isYearNumber(std::string_view text);
  struct DayMonth {
    std::int64_t day = 0;
    std::int64_t month = 0;
    std::vector<std::size_t> positions;
    bool operator==(const DayMonth&) const = default;
  };
  // «5 abril», «5 de abril», «5 of april», «april 5» with the day at `index`.
  static std::optional<DayMonth> dayMonthDate(std::size_t index,
                                              const std::vector<std::string>& words);
  // The word's first occurrence is the day of a written date.
  static bool isDayOfDate(std::string_view word, const std::vector<std::string>& words);
  // EUR, USD or GBP for their signs and words.
  static std::optional<CurrencyCode> currencyCode(std::string_view word);
  static bool isWindowWord(std::string_view word, std::string_view paddedText,
                           const std::vector<std::string>& words);
  static bool mentionsWindow(std::string_view paddedText, const std::vector<std::string>& words);

  // Taken out of the terms: after a window, after an amount, always.
  static const std::unordered_set<std::string>& windowConnectorWords();
  static const std::unordered_set<std::string>& currencyWords();
  static const std::unordered_set<std::string>& stopWords();

  friend bool operator==(const SearchReading&, const SearchReading&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::SearchReading> {
  std::size_t operator()(const coffer::SearchReading& r) const noexcept;
};
