/*
 * Finds the amount, the foreign currency and the search text a question speaks of. The three
 * public functions share one path: the reading's value is tried first, and if it is missing or
 * fails its check, the question's own words are searched. Nothing is returned when both fail. The
 * folded words serve most checks, while currency signs are looked for in the question as typed.
 */
#include "core/assistant/question_amounts.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "core/assistant/reading_settling.h"
#include "core/money/amount_text.h"
#include "core/support/unicode_text.h"
#include "core/wording/period_words.h"
#include "core/wording/question_words.h"

namespace coffer::AssistantResolver {

namespace {

constexpr std::int64_t kLargestAmount = 9'999'999;
constexpr std::size_t kLongestSearch = 60;

constexpr std::array<std::string_view, 11> kCountUnits = {
    "dias", "meses", "anos", "veces", "semanas", "days", "months", "years", "times", "weeks", "de"};
constexpr std::array<std::string_view, 5> kMoneyWords = {"euros", "euro", "eur", "dolares",
                                                         "dollars"};
constexpr std::array<std::string_view, 2> kOfWords = {"de", "of"};

struct CurrencyWords {
  std::string_view code;
  std::vector<std::string_view> words;
};

// Order matters, because rateCurrencyNamed keeps the last row that matches: "dolar canadiense"
// matches USD by "dolar" first, and the later CAD row replaces it.
const std::array<CurrencyWords, 7>& currencyWords() {
  static const std::array<CurrencyWords, 7> table = {{
      {"USD", {"dolar", "dolares", "dollar", "dollars", "usd"}},
      {"GBP", {"libra", "libras", "pound", "pounds", "gbp"}},
      {"EUR", {"euro", "euros", "eur"}},
      {"JPY", {"yen", "yenes", "jpy"}},
      {"CHF", {"franco", "francos", "franc", "francs", "chf"}},
      {"MXN", {"peso mexicano", "pesos mexicanos", "mxn"}},
      {"CAD", {"dolar canadiense", "canadian dollar", "cad"}},
  }};
  return table;
}

constexpr std::array<std::string_view, 50> kSearchStopWords = {
    "busca", "buscame", "buscar",     "encuentra",   "encuentrame", "localiza", "el",
    "la",    "los",     "las",        "un",          "una",         "gasto",    "gastos",
    "pago",  "pagos",   "movimiento", "movimientos", "cargo",       "de",       "del",
    "en",    "mi",      "mis",        "cuando",      "pague",       "fue",      "ultima",
    "vez",   "que",     "find",       "search",      "for",         "the",      "a",
    "my",    "payment", "payments",   "movement",    "transaction", "look",     "up",
    "when",  "did",     "i",          "pay",         "last",        "time",     "show",
    "me"};

template <std::size_t N>
bool isOneOf(std::string_view word, const std::array<std::string_view, N>& list) {
  return std::find(list.begin(), list.end(), word) != list.end();
}

// Text that does not parse as money becomes nothing, so the caller can go on to the next number.
std::optional<Money> readAmount(const std::string& text, const CurrencyCode& currency) {
  try {
    return parsingMoney(text, currency, '.', false);
  } catch (const MoneyError&) {
    return std::nullopt;
  }
}

// True for an empty text too, so the length has to be checked separately. Lower case letters fail,
// hence the upper-casing before the call.
bool isAsciiLetters(std::string_view code) {
  return std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// The whole numbers the typed question writes beside a currency sign ("60 €",
// "€60", "$ 45"): amounts, whatever word follows them.
std::vector<std::int64_t> numbersBesideSigns(std::string_view question) {
  const auto& signs = AssistantCues::currencySigns;
  const auto signAt = [&](std::size_t at) {
    return std::any_of(signs.begin(), signs.end(), [&](const AssistantCues::CurrencySign& s) {
      return question.substr(at, s.sign.size()) == s.sign;
    });
  };
  // The length test comes first because end minus the sign's size would wrap around near the start
  // of the question.
  const auto signBefore = [&](std::size_t end) {
    return std::any_of(signs.begin(), signs.end(), [&](const AssistantCues::CurrencySign& s) {
      return end >= s.sign.size() && question.substr(end - s.sign.size(), s.sign.size()) == s.sign;
    });
  };
  std::vector<std::int64_t> numbers;
  for (std::size_t i = 0; i < question.size();) {
    if (question[i] < '0' || question[i] > '9') {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < question.size() && question[i] >= '0' && question[i] <= '9') ++i;
    // Looks past the number for a sign without moving i: in "60,50 €" the 60 reaches the sign
    // beyond its cents and the space.
    std::size_t after = i;
    // Cents after a comma or a point stay with the number.
    if (after + 1 < question.size() && (question[after] == ',' || question[after] == '.') &&
        question[after + 1] >= '0' && question[after + 1] <= '9') {
      after += 1;
      while (after < question.size() && question[after] >= '0' && question[after] <= '9') ++after;
    }
    while (after < question.size() && question[after] == ' ') ++after;
    std::size_t before = start;
    while (before > 0 && question[before - 1] == ' ') --before;
    if (signAt(after) || signBefore(before))
      if (const auto n = AssistantCues::integerValue(question.substr(start, i - start)))
        numbers.push_back(*n);
  }
  return numbers;
}

}  // namespace

std::optional<Money> amountOfQuestion(const Context& context) {
  if (context.reading.amount) {
    // Without question words the amount's own text is folded instead, so that confirmedAmount
    // still has words to check against.
    const AssistantCues::Words words =
        context.words ? *context.words : foldQuestion(*context.reading.amount);
    const auto text = AssistantCues::confirmedAmount(context.reading.amount, words.words);
    // A reading that yields no amount is not final; the search through the words follows.
    if (AmountBound bound = amountBound(text, context.currency); bound.amount)
      return std::move(bound.amount);
  }
  if (!context.words) return std::nullopt;
  const std::vector<std::string>& words = context.words->words;
  const bool namesMonth = !AssistantCues::monthsNamed(context.words->text).empty();
  const std::vector<std::int64_t> besideSigns =
      context.question ? numbersBesideSigns(*context.question) : std::vector<std::int64_t>{};
  // The first number that passes the checks and parses is the answer.
  for (std::size_t i = 0; i < words.size(); ++i) {
    const auto n = AssistantCues::integerValue(words[i]);
    if (!n || *n < 1 || *n > kLargestAmount) continue;
    const std::string* next = i + 1 < words.size() ? &words[i + 1] : nullptr;
    std::string cents = "00";
    // A following number of exactly two characters is taken as cents: the words "12" and "50" give
    // "12.50", while "12" and "euros" give "12.00".
    if (next && text::characterCount(*next) == 2 && AssistantCues::integerValue(*next))
      cents = *next;
    const bool besideSign =
        std::find(besideSigns.begin(), besideSigns.end(), *n) != besideSigns.end();
    // "3 veces este" counts something and is passed over, but a money word in third place keeps
    // the number. A currency sign beside the number outweighs the unit.
    if (!besideSign && next && isOneOf(*next, kCountUnits) && i + 2 < words.size() &&
        !isOneOf(words[i + 2], kMoneyWords))
      continue;
    // In "5 of march" the 5 is a day. This applies even beside a sign, and it catches "of", which
    // kCountUnits lacks.
    if (*n <= 31 && namesMonth && next && isOneOf(*next, kOfWords)) continue;
    if (auto amount = readAmount(std::to_string(*n) + "." + cents, context.currency)) return amount;
  }
  return std::nullopt;
}

std::optional<std::string> rateCurrencyNamed(const Context& context) {
  const std::string& own = context.currency.code();
  if (context.reading.currency) {
    const std::string code = text::upperCased(*context.reading.currency);
    // Any three letters A to Z are accepted, also a code missing from the table. The own currency
    // is refused, as a rate needs a second one.
    if (code.size() == 3 && isAsciiLetters(code) && code != own) return code;
  }
  if (!context.words) return std::nullopt;
  std::optional<std::string> named;
  for (const CurrencyWords& currency : currencyWords()) {
    // In a question with both euros and dollars and EUR as the own currency, this leaves USD.
    if (currency.code == own) continue;
    const bool occurs = std::any_of(
        currency.words.begin(), currency.words.end(),
        [&](std::string_view w) { return AssistantCues::containsPhrase(context.words->text, w); });
    if (occurs) named = std::string(currency.code);
  }
  return named;
}

std::optional<std::string> searchTextOfQuestion(const Context& context) {
  std::optional<std::string> taken;
  if (context.reading.text) {
    const std::string_view trimmed = text::trimmed(*context.reading.text);
    // The reading's text must occur in the question when there is one, so that words the user did
    // not write are not searched for.
    if (!trimmed.empty() && (!context.question || questionMentions(*context.question, trimmed)))
      taken = std::string(trimmed);
  }
  if (!taken && context.words) {
    std::string kept;
    for (const std::string& word : context.words->words) {
      // "busca el pago del gimnasio" keeps just "gimnasio".
      if (isOneOf(word, kSearchStopWords)) continue;
      // Each word is folded and judged by itself, so a period of several words loses just those
      // words that name a period alone.
      const AssistantCues::Words alone = foldQuestion(word);
      if (AssistantCues::mentionsPeriod(alone.text, alone.words)) continue;
      if (!kept.empty()) kept.push_back(' ');
      kept += word;
    }
    // If nothing is left the result stays absent, not an empty search.
    if (!kept.empty()) taken = std::move(kept);
  }
  if (!taken) return std::nullopt;
  // The cut applies to the reading's text and to the collected words alike.
  return text::characterPrefix(*taken, kLongestSearch);
}

}  // namespace coffer::AssistantResolver
