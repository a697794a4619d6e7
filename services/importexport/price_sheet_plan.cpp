/*
 * Turns the text of a price sheet into rows of security, day and price, plus a list of the lines
 * that gave none. make() first tries the text as a table with a header and, failing that, as free
 * lines; both readers produce the same Line records, so the rest does not depend on the layout.
 * The dates of the whole sheet are gathered before a line is interpreted, because one order of day
 * and month applies to them all. Each line then passes security, currency, price and date in that
 * order and stops at its first problem.
 */
#include "services/importexport/price_sheet_plan.h"

#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/dates/date_format.h"
#include "core/money/currency_code.h"
#include "core/support/unicode_text.h"
#include "services/importexport/csv_document.h"

namespace coffer {

namespace {

// What a header cell names.
enum class Column { isin, symbol, name, date, price, currency };

// One line of the sheet before it is interpreted.
struct Line {
  int number;
  std::vector<std::string> names;  // tried in this order
  std::optional<std::string> date;
  std::string price;  // possibly empty
  std::optional<std::string> currency;
};

// ---- Regular expressions ---------------------------------------------------

std::unique_ptr<const icu::RegexPattern> compiled(const char* pattern) {
  UErrorCode status = U_ZERO_ERROR;
  UParseError error;
  std::unique_ptr<icu::RegexPattern> built(
      icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(pattern), 0, error, status));
  // ICU reports failure through the status, not by throwing. A pattern that does not compile
  // becomes null, which firstMatch() treats as no match.
  if (U_FAILURE(status)) return nullptr;
  return built;
}

// Anchored at the end of the line, so in "Index 500 12.5 EUR" the 500 is passed over and group 2
// is 12.5. Groups 1 and 3 are the currency before and after the number, both optional. Built once,
// at the first call, and shared afterwards.
const icu::RegexPattern* pricePattern() {
  static const auto pattern = compiled(
      "([€$£¥]|\\b[A-Z]{3}\\b)?\\s*([0-9][0-9.,']*)\\s*([€$£¥]|\\b[A-"
      "Z]{3}\\b)?\\s*$");
  return pattern.get();
}

// Only the shape is checked, so 99/99/99 matches too; make() skips the line when the date then
// cannot be read.
const icu::RegexPattern* datePattern() {
  static const auto pattern =
      compiled("\\b(\\d{4}-\\d{1,2}-\\d{1,2}|\\d{1,2}[/.-]\\d{1,2}[/.-]\\d{2,4})\\b");
  return pattern.get();
}

const icu::RegexPattern* isinPattern() {
  static const auto pattern = compiled("\\b[A-Z]{2}[A-Z0-9]{9}[0-9]\\b");
  return pattern.get();
}

std::string utf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

// A matcher over `subject` at its first match, or nothing. The subject must
// outlive the matcher.
std::unique_ptr<icu::RegexMatcher> firstMatch(const icu::RegexPattern* pattern,
                                              const icu::UnicodeString& subject) {
  if (pattern == nullptr) return nullptr;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(subject, status));
  if (U_FAILURE(status) || !matcher->find(status) || U_FAILURE(status)) return nullptr;
  return matcher;
}

std::optional<icu::UnicodeString> group(icu::RegexMatcher& matcher, int32_t index) {
  UErrorCode status = U_ZERO_ERROR;
  if (matcher.start(index, status) < 0 || U_FAILURE(status)) return std::nullopt;
  icu::UnicodeString text = matcher.group(index, status);
  if (U_FAILURE(status)) return std::nullopt;
  return text;
}

// ---- Text helpers ----------------------------------------------------------

bool isBreak(std::string_view s, std::size_t i, std::size_t& length) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c >= 0x0A && c <= 0x0D) {
    // CR followed by LF is one break of two bytes; counting it twice would put later line numbers
    // out.
    length = c == '\r' && i + 1 < s.size() && s[i + 1] == '\n' ? 2 : 1;
    return true;
  }
  std::string_view rest = s.substr(i);
  if (rest.starts_with("\u0085")) return length = 2, true;
  if (rest.starts_with("\u2028") || rest.starts_with("\u2029")) return length = 3, true;
  return false;
}

// Every line, empty ones included, so a line's position is its number.
std::vector<std::string_view> allLines(std::string_view s) {
  std::vector<std::string_view> lines;
  std::size_t start = 0, length = 0;
  for (std::size_t i = 0; i < s.size();) {
    if (isBreak(s, i, length)) {
      lines.push_back(s.substr(start, i - start));
      i += length;
      start = i;
    } else {
      ++i;
    }
  }
  if (start < s.size()) lines.push_back(s.substr(start));
  return lines;
}

// Whether a NUL stands among the first `count` characters.
bool nulAmongFirst(std::string_view s, std::size_t count) {
  std::int32_t i = 0;
  const auto length = static_cast<std::int32_t>(s.size());
  for (std::size_t seen = 0; i < length && seen < count; ++seen) {
    UChar32 c;
    U8_NEXT(s.data(), i, length, c);
    if (c == 0) return true;
  }
  return false;
}

std::string trimmedText(std::string_view s) { return std::string(text::trimmed(s)); }

// Trims white space and the marks that separate a name from its price.
std::string trimmedName(const std::string& s) {
  auto isMark = [](char c) { return c == ',' || c == ';' || c == ':' || c == '|' || c == '-'; };
  std::string_view v = s;
  // Repeats because white space and marks can alternate: "Fund - :" loses the colon in the first
  // round, the dash in the second and the last space in the third. The loop ends with a round that
  // removes nothing.
  for (;;) {
    std::string_view before = v;
    v = text::trimmed(v);
    while (!v.empty() && isMark(v.front())) v.remove_prefix(1);
    while (!v.empty() && isMark(v.back())) v.remove_suffix(1);
    if (v.size() == before.size()) return std::string(v);
  }
}

// ---- Table reading ---------------------------------------------------------

std::optional<Column> classify(const std::string& header) {
  const std::string cell = text::folded(text::trimmed(header));
  auto is = [&](std::initializer_list<std::string_view> words) {
    return std::find(words.begin(), words.end(), cell) != words.end();
  };
  if (cell.find("isin") != std::string::npos) return Column::isin;
  if (is({"currency", "divisa", "moneda", "ccy"})) return Column::currency;
  if (is({"date", "fecha", "dia", "as of"}) || cell.starts_with("fecha") ||
      cell.starts_with("date"))
    return Column::date;
  // The order of the tests decides between overlapping headers: "valor liquidativo" contains a
  // price word and is a price, though "valor" alone is a name.
  for (std::string_view word : {"price", "precio", "close", "cierre", "last", "ultimo", "nav",
                                "liquidativo", "cotizacion", "quote", "vl"}) {
    // Words of up to three letters must fill the cell, so "nav" or "vl" inside another word does
    // not make a price column; longer ones match anywhere, as in "closing price".
    if (cell == word || (word.size() > 3 && cell.find(word) != std::string::npos))
      return Column::price;
  }
  if (is({"symbol", "ticker", "simbolo", "code", "codigo"})) return Column::symbol;
  if (is({"name", "nombre", "security", "instrument", "instrumento", "valor", "producto", "fondo",
          "fund", "description", "descripcion"}))
    return Column::name;
  return std::nullopt;
}

std::optional<std::vector<Line>> tableLines(std::string_view text) {
  CSVDocument document;
  try {
    document = CSVDocument::read(text);
  } catch (const ImportError&) {
    return std::nullopt;
  }
  // One slot per Column, indexed by its value, so a new enumerator needs a larger array. When two
  // headers name the same thing, the leftmost column counts.
  std::array<std::optional<std::size_t>, 6> first;
  for (std::size_t i = 0; i < document.headers.size(); ++i) {
    if (auto column = classify(document.headers[i])) {
      auto& slot = first[static_cast<std::size_t>(*column)];
      if (!slot) slot = i;
    }
  }
  auto at = [&](Column c) { return first[static_cast<std::size_t>(c)]; };
  if (!at(Column::price)) return std::nullopt;
  std::vector<std::size_t> nameColumns;
  // This order becomes the order of Line::names, so SecurityIndex::match() tries the ISIN first
  // and the name last.
  for (Column c : {Column::isin, Column::symbol, Column::name})
    if (at(c)) nameColumns.push_back(*at(c));
  if (nameColumns.empty()) return std::nullopt;

  std::vector<Line> lines;
  for (std::size_t r = 0; r < document.rows.size(); ++r) {
    const auto& row = document.rows[r];
    auto cell = [&](std::optional<std::size_t> column) -> std::string {
      return column && *column < row.size() ? row[*column] : std::string();
    };
    auto present = [&](Column c) -> std::optional<std::string> {
      std::string value = trimmedText(cell(at(c)));
      if (value.empty()) return std::nullopt;
      return value;
    };
    Line line{static_cast<int>(r) + 2,
              {},
              present(Column::date),
              cell(at(Column::price)),
              present(Column::currency)};
    for (std::size_t column : nameColumns) {
      std::string name = trimmedText(cell(column));
      if (!name.empty()) line.names.push_back(std::move(name));
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

// ---- Free lines ------------------------------------------------------------

// Whether three capital letters before a price name its currency: a known
// code, or the currency of one of the securities. Any other word ("ETF",
// "ADR") belongs to the name.
bool namesCurrency(const std::string& word, const std::vector<Security>& securities) {
  if (word.size() != 3 || CurrencyCatalogue::isISOCode(word)) return true;
  return std::any_of(securities.begin(), securities.end(),
                     [&word](const Security& s) { return s.currency.code() == word; });
}

// Works by cutting: the date is taken out first, the price is matched at the end of what remains,
// and the text before it is the name. "Global Fund 2024-05-31 12,345 EUR" gives that date, the
// price "12,345", the currency EUR and the name "Global Fund".
std::vector<Line> freeLines(std::string_view text, const std::vector<Security>& securities) {
  std::vector<Line> lines;
  int number = 0;
  for (std::string_view raw : allLines(text)) {
    ++number;
    std::string_view trimmed = text::trimmed(raw);
    if (trimmed.empty()) continue;
    Line line{number, {}, std::nullopt, {}, std::nullopt};
    icu::UnicodeString rest = icu::UnicodeString::fromUTF8(
        icu::StringPiece(trimmed.data(), static_cast<std::int32_t>(trimmed.size())));
    // Without this step "Fund 12.5 2024-05-31" would give the price 31, the last number on the
    // line.
    if (auto date = firstMatch(datePattern(), rest)) {
      UErrorCode status = U_ZERO_ERROR;
      std::int32_t start = date->start(status), end = date->end(status);
      if (U_SUCCESS(status)) {
        line.date = utf8(rest.tempSubStringBetween(start, end));
        // A copy of its own: an alias of `rest` would not survive the assignment.
        icu::UnicodeString left(rest, 0, start);
        left.append(rest, end, rest.length() - end);
        rest = std::move(left);
      }
    }
    std::unique_ptr<icu::RegexMatcher> price = firstMatch(pricePattern(), rest);
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t start = price ? price->start(status) : 0;
    if (price && U_SUCCESS(status)) {
      line.price = utf8(group(*price, 2).value_or(icu::UnicodeString()));
      auto before = group(*price, 1);
      if (before && !namesCurrency(utf8(*before), securities)) {
        // "Global ETF 12.5 EUR" first matches from "ETF". When that is no currency, the name is
        // extended up to the digits and the currency is taken from after the price.
        before.reset();
        start = price->start(2, status);
      }
      if (before) {
        line.currency = utf8(*before);
      } else if (auto after = group(*price, 3)) {
        line.currency = utf8(*after);
      }
      std::string name = trimmedName(utf8(rest.tempSubStringBetween(0, start)));
      if (!name.empty()) line.names.push_back(std::move(name));
    } else {
      std::string name = trimmedText(utf8(rest));
      if (!name.empty()) line.names.push_back(std::move(name));
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

// ---- Interpreting a line ---------------------------------------------------

// Upper-cased, letters, digits and "." only.
std::string symbolKey(std::string_view s) {
  // Spaces, dashes and malformed bytes drop out, so "abc-d" and "ABC D" both become "ABCD", while
  // "ABC.D" keeps its point and stays different.
  std::string upper = text::upperCased(s);
  std::string key;
  const auto length = static_cast<std::int32_t>(upper.size());
  for (std::int32_t i = 0; i < length;) {
    std::int32_t start = i;
    UChar32 c;
    U8_NEXT(upper.data(), i, length, c);
    if (c == '.' || (c >= 0 && (u_isalpha(c) || u_isdigit(c))))
      key.append(upper, static_cast<std::size_t>(start), static_cast<std::size_t>(i - start));
  }
  return key;
}

// The securities by symbol key and by folded name, worked out once per
// plan; the first security given keeps a key several share.
class SecurityIndex {
 public:
  // The maps hold pointers into `securities`, so that vector must outlive the index and stay
  // unchanged.
  explicit SecurityIndex(const std::vector<Security>& securities) {
    for (const Security& s : securities) {
      if (s.symbol) bySymbol_.emplace(symbolKey(*s.symbol), &s);
      byName_.emplace(text::folded(text::trimmed(s.name)), &s);
    }
  }

  const Security* bySymbolKey(const std::string& key) const {
    // A name of symbols alone, such as "***", has an empty key and must not meet a security whose
    // symbol also reduces to nothing.
    if (key.empty()) return nullptr;
    const auto found = bySymbol_.find(key);
    return found == bySymbol_.end() ? nullptr : found->second;
  }

  // Each name goes through all three tests before the next is tried: the whole text as a symbol,
  // an ISIN found inside it, then the folded name.
  const Security* match(const std::vector<std::string>& names) const {
    for (const std::string& name : names) {
      if (const Security* found = bySymbolKey(symbolKey(name))) return found;
      icu::UnicodeString subject = icu::UnicodeString::fromUTF8(name);
      // The ISIN is looked up among the symbols. "Fund A (XS1234567890)" has the key
      // FUNDAXS1234567890, which may find nothing, while the code cut out of it finds a security
      // with that symbol.
      if (auto isin = firstMatch(isinPattern(), subject)) {
        UErrorCode status = U_ZERO_ERROR;
        icu::UnicodeString code = isin->group(status);
        if (U_SUCCESS(status))
          if (const Security* found = bySymbolKey(utf8(code))) return found;
      }
      const auto found = byName_.find(text::folded(text::trimmed(name)));
      if (found != byName_.end()) return found->second;
    }
    return nullptr;
  }

 private:
  std::unordered_map<std::string, const Security*> bySymbol_;
  std::unordered_map<std::string, const Security*> byName_;
};

std::optional<CurrencyCode> codeOf(std::string_view candidate) {
  if (candidate == "€") return CurrencyCode::eur();
  if (candidate == "£") return CurrencyCode::gbp();
  if (candidate == "¥") return CurrencyCode::jpy();
  // "$" comes this far, fails the letter test and gives nothing, so a dollar sign by itself never
  // causes a currency mismatch.
  const auto length = static_cast<std::int32_t>(candidate.size());
  int letters = 0;
  for (std::int32_t i = 0; i < length; ++letters) {
    UChar32 c;
    U8_NEXT(candidate.data(), i, length, c);
    if (c < 0 || !u_isalpha(c)) return std::nullopt;
  }
  if (letters != 3) return std::nullopt;
  return CurrencyCode(candidate);  // upper-cases
}

// A stated currency goes before a sign inside the price, and an unreadable one falls back to the
// sign. An empty result means the line states no currency, and make() accepts it for any security.
std::optional<CurrencyCode> lineCurrency(const Line& line) {
  std::vector<std::string> candidates;
  if (line.currency) candidates.push_back(*line.currency);
  std::size_t sign = std::string::npos;
  std::string found;
  for (std::string_view s : {"€", "£", "¥"}) {
    std::size_t at = line.price.find(s);
    if (at < sign) {
      sign = at;
      found = s;
    }
  }
  if (sign != std::string::npos) candidates.push_back(found);
  for (const std::string& candidate : candidates)
    if (auto code = codeOf(candidate)) return code;
  return std::nullopt;
}

std::optional<UnitPrice> readPrice(const std::string& text, const CurrencyCode& currency,
                                   char callerSeparator) {
  std::string kept;
  for (char c : text)
    if ((c >= '0' && c <= '9') || c == '.' || c == ',' || c == '-') kept.push_back(c);
  if (kept.empty()) return std::nullopt;
  const std::size_t lastPoint = kept.rfind('.'), lastComma = kept.rfind(',');
  char separator = callerSeparator;
  if (lastPoint != std::string::npos && lastComma != std::string::npos) {
    // The later of the two marks is the decimal one: ',' in 1.234,56 and '.' in 1,234.56.
    separator = lastPoint > lastComma ? '.' : ',';
  } else if (lastPoint != std::string::npos || lastComma != std::string::npos) {
    const char mark = lastPoint != std::string::npos ? '.' : ',';
    const char other = mark == '.' ? ',' : '.';
    const std::size_t first = kept.find(mark);
    const bool twoParts = first == kept.rfind(mark);
    // One mark with exactly three digits after it is ambiguous, and the caller's separator
    // decides. For "12,345" a caller's ',' makes the comma decimal, giving 12.345; a caller's '.'
    // selects '.' instead, so the comma is not the decimal mark. In "12,34" the comma is decimal
    // whatever the caller uses.
    if (twoParts && kept.size() - first - 1 == 3) {
      separator = mark == callerSeparator ? mark : other;
    } else {
      separator = mark;
    }
  }
  return UnitPrice::parse(kept, currency, separator);
}

}  // namespace

PriceSheetPlan PriceSheetPlan::make(std::string_view text, const std::vector<Security>& securities,
                                    const CalendarDate& today, char decimalSeparator) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  // Blank text, a PDF file and data with an early NUL give an empty plan, with no skipped lines
  // either.
  if (text::trimmed(text).empty() || text.starts_with("%PDF") || nulAmongFirst(text, 4096))
    return {};
  auto table = tableLines(text);
  const std::vector<Line> lines = table ? std::move(*table) : freeLines(text, securities);

  std::vector<std::string> dates;
  for (const Line& line : lines)
    if (line.date) dates.push_back(*line.date);
  const DateFormatHint order = DateFormatDetector::detect(dates).value_or(DateFormatHint::iso);

  const SecurityIndex index(securities);
  // The row of each security and day so far: a later line replaces it.
  std::map<std::pair<Uuid, CalendarDate>, std::size_t> rowOf;
  std::vector<bool> replaced;
  PriceSheetPlan plan;
  for (const Line& line : lines) {
    auto skip = [&](Problem problem) {
      plan.skipped.push_back({line.number, line.names.empty() ? "" : line.names.front(), problem});
    };
    // The security comes first because the currency check and the price parser both need its
    // currency.
    const Security* security = index.match(line.names);
    if (!security) {
      skip({Problem::UnknownSecurity{}});
      continue;
    }
    if (auto stated = lineCurrency(line); stated && *stated != security->currency) {
      skip({Problem::OtherCurrency{security->currency, *stated}});
      continue;
    }
    auto price = readPrice(line.price, security->currency, decimalSeparator);
    if (!price || price->micros <= 0) {
      skip({Problem::NoPrice{}});
      continue;
    }
    // Only a missing date becomes today; one that is present but unreadable skips the line.
    CalendarDate date = today;
    if (line.date) {
      auto read = DateFormatDetector::parseDate(*line.date, order);
      if (!read) {
        skip({Problem::UnreadableDate{}});
        continue;
      }
      date = *read;
    }
    // rows.size() is the index the new row is about to get, so this must run before the push_back.
    // `plan.rows` and `replaced` grow together, one flag per row.
    const auto [at, added] = rowOf.try_emplace({security->id, date}, plan.rows.size());
    if (!added) {
      // With A, B and A again on one day, row 0 is flagged and the map moves on to row 2, so a
      // third A would flag row 2. The displaced line is not listed as skipped.
      replaced[at->second] = true;
      at->second = plan.rows.size();
    }
    plan.rows.push_back({line.number, *security, date, *price});
    replaced.push_back(false);
  }
  // Closes the gaps in place and keeps the order. For the flags true, false, false, row 1 moves to
  // 0, row 2 to 1, and the tail from index 2 is erased.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < plan.rows.size(); ++i) {
    if (replaced[i]) continue;
    if (kept != i) plan.rows[kept] = std::move(plan.rows[i]);
    ++kept;
  }
  plan.rows.erase(plan.rows.begin() + static_cast<std::ptrdiff_t>(kept), plan.rows.end());
  return plan;
}

std::vector<SecurityPrice> PriceSheetPlan::prices() const {
  std::vector<SecurityPrice> out;
  out.reserve(rows.size());
  for (const Row& row : rows)
    out.push_back({Uuid::timeOrdered(), row.security.id, row.date, row.price});
  return out;
}

}  // namespace coffer
