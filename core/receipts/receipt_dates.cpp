/*
 * Finds dates in receipt text along two paths. Dates with a month word are read directly from a
 * line's folded words, in day-month or month-day order with a four-digit year. Numeric dates take
 * two steps: dateTokens cuts date-shaped texts out of a line, and candidateDates turns such a text
 * into each distinct date that some field order gives. Both paths leave the final parsing to
 * DateFormatDetector and keep years from 1990 to 2100.
 */
#include "core/receipts/receipt_dates.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <charconv>

#include "core/dates/date_format.h"
#include "core/receipts/receipt_text_internal.h"
#include "core/receipts/receipt_words.h"
#include "core/support/unicode_text.h"

namespace coffer::ReceiptText {

namespace {

using detail::isNumberCharacter;

bool isDateSeparator(char32_t c) { return c == U'/' || c == U'-' || c == U'.'; }

// A whole word of ASCII digits, small enough to hold.
std::optional<int> smallInteger(std::string_view word) {
  // Nine digits reach at most 999999999, which fits a 32-bit int.
  if (word.empty() || word.size() > 9) return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // Parsing stops at the first character that is not a digit, so the end has to be compared too;
  // otherwise «12A» would pass as 12.
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

// «12. 03. 2024» → «12.03.2024»: blanks after a dot between digits go.
std::u32string joiningDottedDigits(std::u32string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] != U'.' || i == 0 || !u_isdigit(static_cast<UChar32>(text[i - 1]))) continue;
    std::size_t next = i + 1;
    while (next < text.size() && u_isUWhiteSpace(static_cast<UChar32>(text[next]))) ++next;
    // The index moves to the last blank, and the loop's own increment then lands on the digit.
    // Blanks that no digit follows stay, so a dot ending a sentence is not glued to the next word.
    if (next > i + 1 && next < text.size() && u_isdigit(static_cast<UChar32>(text[next])))
      i = next - 1;
  }
  return out;
}

std::vector<std::u32string_view> piecesOf(std::u32string_view run) {
  std::vector<std::u32string_view> pieces;
  std::size_t start = 0;
  // The index runs one past the end so that the last piece is closed like the others. Empty pieces
  // are dropped: «12..03» gives two. The pieces are views into the run and must not outlive it.
  for (std::size_t i = 0; i <= run.size(); ++i) {
    if (i < run.size() && !isDateSeparator(run[i])) continue;
    if (i > start) pieces.push_back(run.substr(start, i - start));
    start = i + 1;
  }
  return pieces;
}

// A date text kept from one run of number characters and separators.
std::optional<std::u32string> dateText(std::u32string run) {
  while (!run.empty() && !isNumberCharacter(run.back())) run.pop_back();
  // A third separator ends the date, so «12.03.2024-14» is cut to «12.03.2024». With at most two
  // separators left, three pieces mean that both stand between pieces.
  int separators = 0;
  for (std::size_t i = 0; i < run.size(); ++i)
    if (isDateSeparator(run[i]) && ++separators == 3) {
      run.resize(i);
      break;
    }
  if (run.empty() || piecesOf(run).size() != 3) return std::nullopt;
  if (!isNumberCharacter(run.front()) || !isNumberCharacter(run.back())) return std::nullopt;
  return run;
}

}  // namespace

// The position in the array is the month number less one. Lookup compares whole words exactly, so
// new entries must be in the folded form used here: capitals without accents, as in «MARZ» or
// «AOUT». A word may belong to one month only, since the earlier list would win; LISTOPAD is
// October as in Croatian, though it means November in Polish.
const std::array<std::vector<std::string>, 12>& monthWords() {
  static const std::array<std::vector<std::string>, 12> words = {{
      {"JAN", "JANUAR", "JANUARY", "JANVIER", "ENERO", "GENER", "GENNAIO", "JANEIRO", "SIJECANJ"},
      {"FEB", "FEBRUAR", "FEBRUARY", "FEVRIER", "FEV", "FEBRERO", "FEBRER", "FEBBRAIO", "FEVEREIRO",
       "VELJACA"},
      {"MAR", "MARZ", "MARCH", "MARS", "MARZO", "MARC", "MARCO", "OZUJAK"},
      {"APR", "APRIL", "AVRIL", "AVR", "ABRIL", "APRILE", "TRAVANJ"},
      {"MAI", "MAY", "MAYO", "MAIG", "MAGGIO", "MAIO", "SVIBANJ"},
      {"JUN", "JUNI", "JUNE", "JUIN", "JUNIO", "JUNY", "GIUGNO", "JUNHO", "LIPANJ"},
      {"JUL", "JULI", "JULY", "JUILLET", "JUIL", "JULIO", "JULIOL", "LUGLIO", "JULHO", "SRPANJ"},
      {"AUG", "AUGUST", "AOUT", "AGOSTO", "AGOST", "KOLOVOZ"},
      {"SEP", "SEPT", "SEPTEMBER", "SEPTEMBRE", "SEPTIEMBRE", "SETEMBRE", "SETTEMBRE", "SETEMBRO",
       "RUJAN"},
      {"OKT", "OCT", "OKTOBER", "OCTOBER", "OCTOBRE", "OCTUBRE", "OTTOBRE", "OUTUBRO", "LISTOPAD"},
      {"NOV", "NOVEMBER", "NOVEMBRE", "NOVIEMBRE", "NOVEMBRO", "STUDENI"},
      {"DEZ", "DEC", "DEZEMBER", "DECEMBER", "DECEMBRE", "DICIEMBRE", "DESEMBRE", "DICEMBRE",
       "DEZEMBRO", "PROSINAC"},
  }};
  return words;
}

std::optional<int> monthNumber(std::string_view foldedWord) {
  const auto& months = monthWords();
  for (std::size_t month = 0; month < months.size(); ++month)
    if (std::find(months[month].begin(), months[month].end(), foldedWord) != months[month].end())
      return static_cast<int>(month) + 1;
  return std::nullopt;
}

std::optional<CalendarDate> writtenDate(std::string_view line) {
  // «19 de mayo de 2025», «the 5th of March»: the little words between go.
  std::vector<std::string> words = foldedWords(line);
  std::erase_if(words, [](const std::string& w) { return w == "DE" || w == "DEL" || w == "OF"; });
  const auto year = [&](std::size_t i) {
    // A year must be four characters long, so «12 MARZO 24» gives no date.
    return words[i].size() == 4 ? smallInteger(words[i]) : std::nullopt;
  };
  for (std::size_t i = 0; i + 2 < words.size(); ++i) {
    // Day, month, year («12 MARZO 2024») or month, day, year («March 5,
    // 2024»).
    std::optional<int> day = smallInteger(words[i]);
    std::optional<int> month = monthNumber(words[i + 1]);
    // When the first order fails, both values are read again, so a day from one order is never
    // paired with a month from the other.
    if (!day || !month) {
      month = monthNumber(words[i]);
      day = smallInteger(words[i + 1]);
    }
    if (!day || !month || *day < 1 || *day > 31) continue;
    const auto printedYear = year(i + 2);
    if (!printedYear || *printedYear < 1990 || *printedYear > 2100) continue;
    const std::string iso =
        std::to_string(*printedYear) + '-' + std::to_string(*month) + '-' + std::to_string(*day);
    // The day was only held to 1 to 31, whatever the month. If the parser gives no date, the
    // search goes on with the next three words.
    if (auto date = DateFormatDetector::parseDate(iso, DateFormatHint::iso)) return date;
  }
  return std::nullopt;
}

std::vector<std::string> dateTokens(std::string_view line) {
  const std::u32string text = joiningDottedDigits(detail::scalars(line));
  std::vector<std::string> tokens;
  std::u32string run;
  auto endRun = [&] {
    if (auto kept = dateText(std::move(run))) tokens.push_back(detail::utf8(*kept));
    // A moved-from string has an unspecified value, so it is cleared before the next run is
    // gathered.
    run.clear();
  };
  for (const char32_t c : text) {
    if (isNumberCharacter(c) || isDateSeparator(c))
      run += c;
    else if (!run.empty())
      endRun();
  }
  // A run that reaches the end of the line has no following character to close it.
  if (!run.empty()) endRun();
  return tokens;
}

std::vector<CalendarDate> candidateDates(std::string_view dateText) {
  const std::vector<std::string_view> pieces = DateFormatDetector::dateParts(dateText);
  for (std::string_view piece : pieces) {
    const std::size_t length = text::characterCount(piece);
    if (length != 1 && length != 2 && length != 4) return {};
  }
  const bool fourDigits = std::any_of(pieces.begin(), pieces.end(), [](std::string_view piece) {
    return text::characterCount(piece) == 4;
  });
  // Without a four-digit piece the last one must have two digits, as in «12.03.24»; «1.2.3» is
  // turned down. Text without pieces also ends here.
  if (!fourDigits && (pieces.empty() || text::characterCount(pieces.back()) != 2)) return {};

  std::vector<CalendarDate> dates;
  for (const DateFormatHint order : dateFormatHintAllCases) {
    // A two-digit year counts from 2000 in every order here, ISO included.
    std::string text(dateText);
    // «24-03-05» becomes «2024-03-05» for the ISO order. Missing pieces are filled in as empty
    // text, so a text with fewer than three is not read out of bounds.
    if (order == DateFormatHint::iso && !pieces.empty() && pieces.front().size() <= 2)
      text = "20" + std::string(pieces.front()) + "-" +
             std::string(pieces.size() > 1 ? pieces[1] : "") + "-" +
             std::string(pieces.size() > 2 ? pieces[2] : "");
    auto date = DateFormatDetector::parseDate(text, order);
    if (date && date->year >= 1990 && date->year <= 2100) dates.push_back(*date);
  }
  // Several orders may give the same date, and unique drops only neighbouring equals, so sorting
  // has to come first.
  std::sort(dates.begin(), dates.end());
  dates.erase(std::unique(dates.begin(), dates.end()), dates.end());
  return dates;
}

}  // namespace coffer::ReceiptText
