/*
 * Turns a typed question into folded words plus a padded text, and supplies the matching
 * primitives that cue readers apply to either form. foldQuestion first spells out currency signs
 * beside digits, then cuts the result into words and joins them with single blanks. containsPhrase
 * relies on that padding to match whole words, while the number and amount readers work on the
 * word list and look at neighbouring positions. The vocabulary tables are constant, and the only
 * object built at run time and kept is numberValue's lookup map.
 */
#include "core/wording/question_words.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <unordered_map>

#include "core/support/unicode_text.h"

namespace coffer {

namespace AssistantCues {

namespace {

// Singular and plural are both listed because containsPhrase compares whole words and does not try
// plural forms.
constexpr std::array<std::string_view, 8> kProductPhrases = {
    "producto", "productos", "articulo", "articulos", "product", "products", "item", "items"};
// Kinds of shop appear only after "que" or "which", so a bare "supermercado" does not ask for this
// grouping. "que super" does not cover "que supermercado", since a phrase must end at a blank.
constexpr std::array<std::string_view, 23> kPayeePhrases = {"comercio",
                                                            "comercios",
                                                            "tienda",
                                                            "tiendas",
                                                            "sitio",
                                                            "sitios",
                                                            "shop",
                                                            "shops",
                                                            "store",
                                                            "stores",
                                                            "merchant",
                                                            "merchants",
                                                            "que supermercado",
                                                            "que super",
                                                            "que restaurante",
                                                            "que bar",
                                                            "que cafeteria",
                                                            "que gasolinera",
                                                            "which supermarket",
                                                            "which restaurant",
                                                            "which cafe",
                                                            "which bar",
                                                            "which petrol station"};
constexpr std::array<std::string_view, 4> kCategoryPhrases = {"categoria", "categorias", "category",
                                                              "categories"};
constexpr std::array<std::string_view, 4> kAccountPhrases = {"cuenta", "cuentas", "account",
                                                             "accounts"};
constexpr std::array<std::string_view, 10> kWeekdayPhrases = {
    "dia de la semana", "dias de la semana", "que dia",   "que dias", "weekday",
    "weekdays",         "day of the week",   "which day", "what day", "entre semana"};

const std::array<DimensionWords, 5> kDimensionWords = {{
    {"product", kProductPhrases},
    {"payee", kPayeePhrases},
    {"category", kCategoryPhrases},
    {"account", kAccountPhrases},
    {"weekday", kWeekdayPhrases},
}};

// The list has gaps: a number word missing from it, such as "thirteen", gives no value, while the
// digits "13" still do.
constexpr std::array<std::pair<std::string_view, std::int64_t>, 32> kNumberWords = {{
    {"un", 1},       {"una", 1},     {"uno", 1},      {"one", 1},     {"dos", 2},
    {"two", 2},      {"tres", 3},    {"three", 3},    {"cuatro", 4},  {"four", 4},
    {"cinco", 5},    {"five", 5},    {"seis", 6},     {"six", 6},     {"siete", 7},
    {"seven", 7},    {"ocho", 8},    {"eight", 8},    {"nueve", 9},   {"nine", 9},
    {"diez", 10},    {"ten", 10},    {"once", 11},    {"eleven", 11}, {"doce", 12},
    {"twelve", 12},  {"quince", 15}, {"fifteen", 15}, {"veinte", 20}, {"twenty", 20},
    {"treinta", 30}, {"thirty", 30},
}};

// Looked for just before a unit ("last month"), while kPreviousWords is looked for just after it
// ("mes pasado"). "pasado" and "pasada" can stand on either side, so both lists hold them.
constexpr std::array<std::string_view, 6> kLastWords = {"ultima", "ultimo", "last",
                                                        "past",   "pasada", "pasado"};
constexpr std::array<std::string_view, 3> kPreviousWords = {"pasada", "pasado", "anterior"};

constexpr std::array<std::string_view, 13> kAmountCurrencyWords = {
    "euro", "euros", "eur",    "dolar", "dolares", "dollar", "dollars",
    "usd",  "libra", "libras", "pound", "pounds",  "gbp"};

bool questionWordsIsOneOf(std::string_view word, std::span<const std::string_view> list) {
  for (std::string_view item : list)
    if (item == word) return true;
  return false;
}

}  // namespace

std::optional<std::int64_t> integerValue(std::string_view word) {
  std::string_view digits = word;
  if (digits.starts_with('+') || digits.starts_with('-')) digits.remove_prefix(1);
  // Checking the whole word first rejects "12a", a lone sign and "+-5", where one sign is removed
  // and another remains.
  const bool allDigits =
      !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
  if (allDigits) {
    // from_chars takes "-" but not "+".
    const std::string_view parsed = word.starts_with('+') ? digits : word;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(parsed.data(), parsed.data() + parsed.size(), value);
    // A number beyond int64 fails here and gives nothing. The minus sign is parsed with the
    // digits, so the lowest int64, whose magnitude has no positive counterpart, is still read.
    if (error != std::errc() || end != parsed.data() + parsed.size()) return std::nullopt;
    return value;
  }
  return std::nullopt;
}

std::optional<std::int64_t> numberValue(std::string_view word) {
  if (auto value = integerValue(word)) return value;
  // Built once, on the first word that is not an integer. The keys are views of string literals,
  // so they stay valid as long as the map.
  static const std::unordered_map<std::string_view, std::int64_t> table(kNumberWords.begin(),
                                                                        kNumberWords.end());
  const auto found = table.find(word);
  if (found == table.end()) return std::nullopt;
  return found->second;
}

bool isAmountCurrencyWord(std::string_view word) {
  return questionWordsIsOneOf(word, kAmountCurrencyWords);
}

// Only the neighbours are tested, not whether the word itself is a number; that is left to the
// caller. One currency word serves both sides: in "2000 eur 30" both numbers count as amounts.
bool isAmountAt(std::span<const std::string> words, std::size_t at) {
  if (at >= words.size()) return false;
  return (at + 1 < words.size() && isAmountCurrencyWord(words[at + 1])) ||
         (at > 0 && isAmountCurrencyWord(words[at - 1]));
}

bool mentionsNumber(std::int64_t value, std::span<const std::string> words) {
  // An empty result never equals `value`, so words that are no number are passed over.
  for (const std::string& word : words)
    if (numberValue(word) == value) return true;
  return false;
}

// In "last 3 months" the word before the unit is 3, so the count is 3; in "last month" it is a
// last word, so 1; in "el mes pasado" the word after the unit gives 1. Zero and negative numbers
// are returned as written.
std::optional<std::int64_t> countBeforeUnit(std::span<const std::string_view> units,
                                            std::span<const std::string> words) {
  // Starting at 1 keeps words[i - 1] in range, and so a unit that opens the question is not
  // considered.
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (!questionWordsIsOneOf(words[i], units)) continue;
    if (auto value = numberValue(words[i - 1])) return value;
    if (questionWordsIsOneOf(words[i - 1], kLastWords)) return 1;
    if (i + 1 < words.size() && questionWordsIsOneOf(words[i + 1], kPreviousWords)) return 1;
  }
  return std::nullopt;
}

// The blanks around the phrase stop "mes" from matching inside " meses ". The text needs its own
// outer blanks, or its first and last words could not match.
bool containsPhrase(std::string_view text, std::string_view phrase) {
  std::string padded;
  padded.reserve(phrase.size() + 2);
  padded.push_back(' ');
  padded.append(phrase);
  padded.push_back(' ');
  return text.find(padded) != std::string_view::npos;
}

// Meant for stems, so "compar" matches "comparado". An empty prefix would match every word.
bool anyWordStarts(std::span<const std::string_view> prefixes, std::span<const std::string> words) {
  for (const std::string& word : words)
    for (std::string_view prefix : prefixes)
      if (std::string_view(word).starts_with(prefix)) return true;
  return false;
}

std::set<std::string> wordForms(std::string_view word) {
  std::set<std::string> forms{std::string(word)};
  const std::size_t characters = text::characterCount(word);
  // Both cuts are tried independently because the ending alone does not tell the singular: "meses"
  // yields "meses", "mese" and "mes". The length limits leave short words such as "gas" whole.
  if (characters >= 4 && word.ends_with('s')) forms.emplace(word.substr(0, word.size() - 1));
  if (characters >= 5 && word.ends_with("es")) forms.emplace(word.substr(0, word.size() - 2));
  return forms;
}

namespace {

// The forms of wordForms, as prefixes of the word; no allocation.
struct Forms {
  // Views into the caller's word, which must outlive them. Three slots suffice: the word and its
  // two cuts.
  std::array<std::string_view, 3> views;
  std::size_t count = 0;
};

Forms formsOf(std::string_view word) {
  Forms forms;
  forms.views[forms.count++] = word;
  if (!word.ends_with('s')) return forms;
  // In an ASCII word the byte count serves as the character count, so characterCount is called
  // only when other bytes are present.
  const bool ascii = std::all_of(word.begin(), word.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  const std::size_t characters = ascii ? word.size() : text::characterCount(word);
  // These limits must stay equal to those in wordForms, or the two would disagree about which
  // words share a form.
  if (characters >= 4) forms.views[forms.count++] = word.substr(0, word.size() - 1);
  if (characters >= 5 && word.ends_with("es"))
    forms.views[forms.count++] = word.substr(0, word.size() - 2);
  return forms;
}

}  // namespace

// "bares" matches "bar" through its form without "es", and "bare" through its form without "s",
// yet "bar" and "bare" do not match each other. The relation is therefore not transitive and
// cannot serve as a grouping key.
bool sameWordForm(std::string_view a, std::string_view b) {
  if (a == b) return true;
  const Forms left = formsOf(a);
  const Forms right = formsOf(b);
  for (std::size_t i = 0; i < left.count; ++i)
    for (std::size_t j = 0; j < right.count; ++j)
      if (left.views[i] == right.views[j]) return true;
  return false;
}

std::span<const DimensionWords> dimensionWords() { return kDimensionWords; }

}  // namespace AssistantCues

namespace {

// The question with each currency sign written against a number, spaces
// allowed between, as the word of its currency.
std::string signsBesideNumbersAsWords(std::string_view question) {
  // The bound check lets this be asked about the position just past the end, where a closing sign
  // leaves `after`.
  const auto digitAt = [&](std::size_t at) {
    return at < question.size() && question[at] >= '0' && question[at] <= '9';
  };
  std::string out;
  out.reserve(question.size());
  // The loop header does not advance `i`: a plain byte moves it by one, a sign by its full byte
  // length.
  for (std::size_t i = 0; i < question.size();) {
    const auto sign =
        std::find_if(AssistantCues::currencySigns.begin(), AssistantCues::currencySigns.end(),
                     [&](const AssistantCues::CurrencySign& s) {
                       return question.substr(i, s.sign.size()) == s.sign;
                     });
    if (sign == AssistantCues::currencySigns.end()) {
      out.push_back(question[i++]);
      continue;
    }
    // Neighbours are looked up in the original question, not in `out`, so words already
    // substituted do not affect later signs.
    std::size_t before = i;
    while (before > 0 && question[before - 1] == ' ') --before;
    std::size_t after = i + sign->sign.size();
    while (after < question.size() && question[after] == ' ') ++after;
    if ((before > 0 && digitAt(before - 1)) || digitAt(after)) {
      // The blanks keep the word apart from the digits: "€2000" becomes " eur 2000", not
      // "eur2000", which isAmountAt could not split.
      out.push_back(' ');
      out += sign->word;
      out.push_back(' ');
    } else {
      // Without a digit on either side the sign is copied as typed.
      out += sign->sign;
    }
    i += sign->sign.size();
  }
  return out;
}

}  // namespace

AssistantCues::Words foldQuestion(std::string_view question) {
  AssistantCues::Words result;
  // Signs are replaced before the cut, while their place beside the digits can still be seen.
  result.words = text::searchWords(signsBesideNumbersAsWords(question));
  result.text = " ";
  for (const std::string& word : result.words) {
    result.text += word;
    result.text.push_back(' ');
  }
  // With no words the loop leaves a single blank; two make the result equal to a default Words.
  if (result.words.empty()) result.text = "  ";
  return result;
}

}  // namespace coffer
