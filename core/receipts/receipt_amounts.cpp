/*
 * Reads money amounts from printed receipt text. figure takes a line, cleans it and tries amount
 * on it; if that fails, it splits off the last token as a tax class mark and tries amount on the
 * rest. amount mends blanks inside a number, takes off the sign and hands the last token to
 * lastAmount, which picks the rightmost run that fits the currency. Currencies counted in large
 * whole units go through groupedWholeAmount, where separators mark thousands. printedCurrency
 * stands apart and counts currency signs and words over several lines.
 */
#include "core/receipts/receipt_amounts.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "core/money/amount_text.h"
#include "core/receipts/receipt_text_internal.h"
#include "core/receipts/receipt_words.h"
#include "core/support/checked_int.h"

namespace coffer::ReceiptText {

namespace {

using detail::isNumberCharacter;
using detail::isSeparator;
using detail::Pattern;
using detail::scalars;
using detail::utf8;

constexpr std::u32string_view droppedCharacters = U"€$£¥₩₪•·";
constexpr std::u32string_view dashCharacters = U"-\u2010\u2011\u2012\u2013\u2212";
// Narrower than the leading set: with an en dash (U+2013) after «12,50», the dash stays on the
// token and amount returns nothing.
constexpr std::u32string_view trailingMinusCharacters = U"-\u2010\u2212";
constexpr std::u32string_view taxClassPunctuation = U";:'`";
constexpr std::u32string_view figureSymbols = U"€$£";

bool isOneOf(char32_t c, std::u32string_view set) {
  return set.find(c) != std::u32string_view::npos;
}

bool isNumberOrSeparator(char32_t c) { return isNumberCharacter(c) || isSeparator(c); }

bool isNumberScalars(std::u32string_view t) {
  return !t.empty() && std::all_of(t.begin(), t.end(), isNumberOrSeparator);
}

// The scale is tested first, so a currency without minor units needs no entry in the list. The
// list adds those whose printed «15.000» means fifteen thousand.
bool usesWholeUnits(const CurrencyCode& currency) {
  if (currency.minorUnitScale() <= 0) return true;
  const auto& large = largeUnitCurrencies();
  return std::find(large.begin(), large.end(), currency.code()) != large.end();
}

// «12,» «50» → «12,50»: a blank read after the decimal separator.
std::vector<std::u32string> joiningSplitDecimals(std::vector<std::u32string> tokens,
                                                 std::int64_t scale) {
  std::vector<std::u32string> kept;
  for (auto& t : tokens) {
    if (!kept.empty()) {
      const std::u32string& p = kept.back();
      // The digit test stops before the last character, the separator, so a lone «,» joins
      // nothing; testing for an empty token first keeps `end() - 1` valid. At scale 2, «12,» takes
      // «50» but not «5» or «500».
      const bool joins =
          !p.empty() && isSeparator(p.back()) &&
          std::any_of(p.begin(), p.end() - 1, [](char32_t c) { return isNumberCharacter(c); }) &&
          isNumberScalars(p) && static_cast<std::int64_t>(t.size()) == scale &&
          std::all_of(t.begin(), t.end(), [](char32_t c) { return isNumberCharacter(c); });
      if (joins) {
        kept.back() += t;
        continue;
      }
    }
    kept.push_back(std::move(t));
  }
  return kept;
}

// «1» «234,56» → «1234,56»: a thousands group split off by a blank.
std::vector<std::u32string> joiningThousandGroups(std::vector<std::u32string> tokens) {
  std::vector<std::u32string> kept;
  for (auto& t : tokens) {
    if (!kept.empty() && !kept.back().empty() && isNumberCharacter(kept.back().back()) &&
        isNumberScalars(t)) {
      // Exactly three leading digits make a group, and decimals may follow them. «1» «234»
      // «567,89» becomes «1234567,89» in two joins, while «2» «50,00» stays two tokens.
      std::size_t lead = 0;
      while (lead < t.size() && isNumberCharacter(t[lead])) ++lead;
      if (lead == 3) {
        kept.back() += t;
        continue;
      }
    }
    kept.push_back(std::move(t));
  }
  return kept;
}

// Base-10 value of ASCII digits; nothing for other numerals or past `limit`.
std::optional<std::int64_t> asciiInteger(std::u32string_view digits, std::int64_t limit) {
  if (digits.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char32_t c : digits) {
    if (c < U'0' || c > U'9') return std::nullopt;
    value = value * 10 + static_cast<std::int64_t>(c - U'0');
    // Checked after each digit, so `value` never grows past limit × 10 + 9; the limit must stay
    // below a tenth of the int64 range.
    if (value > limit) return std::nullopt;
  }
  return value;
}

}  // namespace

const std::vector<std::string>& largeUnitCurrencies() {
  static const std::vector<std::string> codes = {"IDR", "COP", "HUF", "CLP", "PYG",
                                                 "UGX", "TZS", "IQD", "IRR", "LBP",
                                                 "MMK", "KHR", "LAK", "VND", "KRW"};
  return codes;
}

const std::vector<std::string>& taxClassUnitWords() {
  static const std::vector<std::string> words = {"KG", "G", "GR", "L",  "ML", "CL",
                                                 "UD", "M", "CM", "LB", "OZ", "PK"};
  return words;
}

bool isNumberText(std::string_view text) { return isNumberScalars(scalars(text)); }

std::vector<std::string> numberRuns(std::string_view text) {
  const std::u32string s = scalars(text);
  std::vector<std::string> runs;
  std::size_t i = 0;
  while (i < s.size()) {
    if (!isNumberOrSeparator(s[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < s.size() && isNumberOrSeparator(s[end])) ++end;
    // Separators at the ends are cut off: «1.234,50.» gives «1.234,50». A run of separators alone
    // shrinks to nothing and is dropped, as any_of over an empty run is false.
    std::size_t first = i;
    std::size_t last = end;
    while (first < last && isSeparator(s[first])) ++first;
    while (last > first && isSeparator(s[last - 1])) --last;
    const std::u32string_view run(s.data() + first, last - first);
    if (std::any_of(run.begin(), run.end(), [](char32_t c) { return isNumberCharacter(c); }))
      runs.push_back(utf8(run));
    i = end;
  }
  return runs;
}

// Reads the run as a count of whole units, then scales it to minor units: «15.000» at scale 2
// gives 15000 × 100 = 1500000. «15.00» has no thousands shape and returns nothing, which leaves it
// to the decimal path in lastAmount.
std::optional<Money> groupedWholeAmount(std::string_view run, const CurrencyCode& currency) {
  static const Pattern grouped(R"(\d{1,3}(?:[.,]\d{3})+)");
  if (!usesWholeUnits(currency)) return std::nullopt;
  const std::int64_t scale = currency.minorUnitScale();
  const std::u32string s = scalars(run);
  if (scale <= 0 && std::none_of(s.begin(), s.end(), isSeparator)) return std::nullopt;
  const bool shaped =
      grouped.matchesWhole(run) || (s.size() > 2 && std::all_of(s.begin(), s.end(), [](char32_t c) {
                                      return isNumberCharacter(c);
                                    }));
  if (!shaped) return std::nullopt;
  std::u32string digits;
  for (char32_t c : s)
    if (isNumberCharacter(c)) digits.push_back(c);
  const auto n = asciiInteger(digits, 999'999'999'999);
  if (!n || *n < 1) return std::nullopt;
  const auto minor = checkedMultiply(*n, powerOfTen(std::max<std::int64_t>(scale, 0)));
  if (!minor) return std::nullopt;
  return Money(*minor, currency);
}

// At scale 2, «1.234,56» passes: two digits follow the last separator and a digit stands before
// it. «1.234», «12,5» and «,50» fail. Without minor units, a run holding a separator fails.
bool hasCurrencyDecimals(std::string_view run, const CurrencyCode& currency) {
  const std::int64_t scale = currency.minorUnitScale();
  const std::u32string s = scalars(run);
  if (scale <= 0)
    return std::all_of(s.begin(), s.end(), [](char32_t c) { return isNumberCharacter(c); });
  const auto separator = s.find_last_of(U".,");
  if (separator == std::u32string::npos) return false;
  const std::u32string_view after(s.data() + separator + 1, s.size() - separator - 1);
  const std::u32string_view before(s.data(), separator);
  return static_cast<std::int64_t>(after.size()) == scale &&
         std::all_of(after.begin(), after.end(), [](char32_t c) { return isNumberCharacter(c); }) &&
         std::any_of(before.begin(), before.end(), [](char32_t c) { return isNumberCharacter(c); });
}

std::optional<Money> lastAmount(std::string_view text, const CurrencyCode& currency) {
  const std::vector<std::string> runs = numberRuns(text);
  for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
    // Whole units come first because a run can fit both shapes: in a listed currency of scale 3,
    // «1.500» is read as 1500 units here, not as one and a half.
    if (auto whole = groupedWholeAmount(*it, currency)) return whole;
    if (!hasCurrencyDecimals(*it, currency)) continue;
    try {
      Money parsed = parsingMoney(*it, currency, std::nullopt, false);
      if (parsed.minorUnits >= 0) return parsed;
    } catch (const MoneyError&) {
      // Not an amount: the next run may be.
    }
  }
  return std::nullopt;
}

// For «- 1 234,56 €» at scale 2, the € goes, the groups join to «-» «1234,56», the dash is taken
// off, and 123456 comes back as −123456.
std::optional<Money> amount(std::string_view text, const CurrencyCode& currency) {
  static const Pattern splitThousands(R"((\d[.,])\s+(\d{3})(?!\d))");
  const std::int64_t scale = currency.minorUnitScale();
  // Mends «15. 000» to «15.000» before the split into tokens; joiningThousandGroups could not, as
  // it needs a digit at the end of the left token.
  std::string joined =
      usesWholeUnits(currency) ? splitThousands.replacingAll(text, "$1$2") : std::string(text);

  std::u32string s = scalars(joined);
  std::erase_if(s, [](char32_t c) { return isOneOf(c, droppedCharacters); });
  std::vector<std::u32string> tokens = detail::whitespaceTokens(s);
  if (scale > 0) tokens = joiningSplitDecimals(std::move(tokens), scale);
  tokens = joiningThousandGroups(std::move(tokens));
  if (tokens.empty()) return std::nullopt;

  bool negative = false;
  // A dash standing alone is removed here, one attached to the number below. `negative` is set,
  // not toggled, so two dashes still give a negative amount.
  if (tokens.size() >= 2 && tokens.front().size() == 1 &&
      isOneOf(tokens.front()[0], dashCharacters)) {
    tokens.erase(tokens.begin());
    negative = true;
  }
  std::u32string last = std::move(tokens.back());
  tokens.pop_back();
  if (!last.empty() && isOneOf(last.front(), dashCharacters)) {
    last.erase(last.begin());
    negative = true;
  } else if (!last.empty() && isOneOf(last.back(), trailingMinusCharacters)) {
    last.pop_back();
    negative = true;
  }
  // Tokens before the last are checked but not used: «2 3,00» reads 3,00, while a word or a dash
  // among them makes the text no amount.
  for (const auto& t : tokens)
    if (!isNumberScalars(t)) return std::nullopt;
  if (!isNumberScalars(last)) return std::nullopt;

  auto result = lastAmount(utf8(last), currency);
  if (!result) return std::nullopt;
  if (negative) result->minorUnits = -result->minorUnits;  // never below 0 before
  return result;
}

// The letter check after the word spares «5 EUROPA». The rupiah pattern puts back the blank it
// matched, so the token before stays apart; «Rp. 15.000» becomes «15.000».
std::string strippingCurrencyWords(std::string_view text) {
  static const Pattern afterDigit(R"((?i)(\d)\s*(?:EUROS?|EUR|USD|GBP|CHF|KN|IDR)(?![A-Za-z]))");
  static const Pattern atStart(R"((?i)^\s*(?:EUROS?|EUR|IDR)\s+(?=-?\d))");
  static const Pattern rupiah(R"((?i)(^|\s)R[pr]\.?\s*(?=\d))");
  std::string out = afterDigit.replacingAll(text, "$1");
  out = atStart.replacingAll(out, "");
  return rupiah.replacingAll(out, "$1");
}

// Accepts «A», «AB», «7» and «;», but not «a» or «KG»: letters must be capitals, and a unit word
// would make the number a measure.
bool isTaxClassMark(std::string_view token) {
  const std::u32string t = scalars(token);
  if (t.size() == 1 && (isNumberCharacter(t[0]) || isOneOf(t[0], taxClassPunctuation))) return true;
  if (t.empty() || t.size() > 2) return false;
  if (!std::all_of(t.begin(), t.end(), [](char32_t c) { return c >= U'A' && c <= U'Z'; }))
    return false;
  const auto& units = taxClassUnitWords();
  return std::find(units.begin(), units.end(), token) == units.end();
}

// Tells a tax class G from grams by the decimals before it. At scale 2, «3,49 G» has two and is a
// mark; «0,250 G» has three and «250 G» none, so neither is.
bool isGramTaxClass(std::string_view mark, const std::vector<std::string>& remainingTokens,
                    const CurrencyCode& currency) {
  static const Pattern decimal(R"(-?\d+[.,]\d+)");
  const std::int64_t scale = currency.minorUnitScale();
  if (mark != "G" || scale <= 0 || remainingTokens.empty()) return false;
  const std::string& token = remainingTokens.back();
  if (!decimal.matchesWhole(token)) return false;
  const std::u32string s = scalars(token);
  const auto separator = s.find_last_of(U".,");
  // The pattern ends in digits after a separator: the last piece is non-empty.
  return static_cast<std::int64_t>(s.size() - separator - 1) == scale;
}

std::optional<Figure> figure(std::string_view line, const CurrencyCode& currency) {
  static const Pattern semicolonDecimal(R"((\d);(\d{2})(?!\d))");
  std::string text = text::latinizeLookalikes(line);
  text = semicolonDecimal.replacingAll(text, "$1,$2");
  text = strippingCurrencyWords(text);
  // Runs after the cleaning above, which turns «3;49 EUR» into «3,49». A text that is an amount as
  // it stands gets no mark.
  if (auto whole = amount(text, currency)) return Figure{*whole, std::nullopt};

  std::u32string s = scalars(text);
  const bool hasSymbol =
      std::any_of(s.begin(), s.end(), [](char32_t c) { return isOneOf(c, figureSymbols); });
  std::erase_if(s, [](char32_t c) { return isOneOf(c, figureSymbols); });
  std::vector<std::u32string> tokens = detail::whitespaceTokens(s);
  if (!tokens.empty()) {
    std::u32string& lastToken = tokens.back();
    if (lastToken.size() == 2 && lastToken[1] == U'.' && detail::isLetter(lastToken[0]))
      lastToken.pop_back();
  }
  if (tokens.size() < 2) return std::nullopt;

  const std::string mark = utf8(tokens.back());
  tokens.pop_back();
  std::vector<std::string> remaining;
  remaining.reserve(tokens.size());
  for (const auto& t : tokens) remaining.push_back(utf8(t));

  const std::u32string markScalars = scalars(mark);
  // Two digits count as a mark just when a currency sign was printed: at scale 2, «€3,49 10» gives
  // 3,49 with mark «10», while «3,49 10» gives nothing.
  const bool isMark = isTaxClassMark(mark) || isGramTaxClass(mark, remaining, currency) ||
                      (hasSymbol && markScalars.size() == 2 && isNumberCharacter(markScalars[0]) &&
                       isNumberCharacter(markScalars[1]));
  if (!isMark) return std::nullopt;

  std::string rest;
  for (const auto& t : remaining) {
    if (!rest.empty()) rest += ' ';
    rest += t;
  }
  auto read = amount(rest, currency);
  if (!read) return std::nullopt;
  return Figure{*read, mark};
}

std::optional<std::string> printedCurrency(const std::vector<std::string>& lines) {
  static const std::vector<std::string> words = {"EUR", "USD", "GBP", "CAD", "MXN", "CHF"};
  // A vector keeps the keys in the order first seen, and max_element returns the first of equal
  // counts, so a tie goes to the key seen first.
  std::vector<std::pair<std::string, std::int64_t>> counts;
  auto count = [&](const std::string& key) {
    auto it =
        std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == key; });
    if (it == counts.end()) {
      counts.emplace_back(key, 1);
    } else {
      ++it->second;
    }
  };
  for (const std::string& line : lines) {
    // Signs are counted before the words of the same line, and «€» and «EUR» are separate keys: a
    // single line with one of each yields «€».
    for (char32_t c : scalars(line))
      if (isOneOf(c, figureSymbols)) count(utf8(std::u32string(1, c)));
    for (const std::string& word : foldedWords(line))
      if (std::find(words.begin(), words.end(), word) != words.end()) count(word);
  }
  if (counts.empty()) return std::nullopt;
  const auto best =
      std::max_element(counts.begin(), counts.end(),
                       [](const auto& a, const auto& b) { return a.second < b.second; });
  return best->first;
}

}  // namespace coffer::ReceiptText
