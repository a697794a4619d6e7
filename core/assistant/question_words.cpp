/*
 * Folds a typed question into a list of words and one text with a single blank around each word,
 * and offers the tests that look for cues in it. foldQuestion builds both from the same words, and
 * containsPhrase depends on those blanks to match whole words. The phrase tables tie the words
 * that name a grouping to its key, and since matching is exact they are written in lower case
 * without accents.
 */
#include "core/assistant/question_words.h"

#include "core/support/unicode_text.h"

namespace coffer {

namespace AssistantCues {

namespace {

constexpr std::array<std::string_view, 8> kProductPhrases = {
    "producto", "productos", "articulo", "articulos", "product", "products", "item", "items"};
// Kinds of shop appear only behind "que" or "which": "que bar" asks which payee, while "bar" alone
// does not.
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

}  // namespace

// The blanks on both sides keep "net" from matching inside "netflix". The text must begin and end
// with a blank, as foldQuestion leaves it, or a phrase at either end is missed.
bool containsPhrase(std::string_view text, std::string_view phrase) {
  std::string padded;
  padded.reserve(phrase.size() + 2);
  padded.push_back(' ');
  padded.append(phrase);
  padded.push_back(' ');
  return text.find(padded) != std::string_view::npos;
}

// An empty prefix would match every word, so tables passed here must have no blank entries.
bool anyWordStarts(std::span<const std::string_view> prefixes, std::span<const std::string> words) {
  for (const std::string& word : words)
    for (std::string_view prefix : prefixes)
      if (std::string_view(word).starts_with(prefix)) return true;
  return false;
}

// Gives the word and its possible singulars: "bares" yields "bares", "bare" and "bar". The minimum
// lengths leave short words such as "gas" whole.
std::set<std::string> wordForms(std::string_view word) {
  std::set<std::string> forms{std::string(word)};
  // Length is counted in characters, not bytes, so an accented letter does not make a short word
  // look longer.
  const std::size_t characters = text::characterCount(word);
  if (characters >= 4 && word.ends_with('s')) forms.emplace(word.substr(0, word.size() - 1));
  if (characters >= 5 && word.ends_with("es")) forms.emplace(word.substr(0, word.size() - 2));
  return forms;
}

// Two words match when their sets of forms meet: "bares" and "bar" share "bar". The relation does
// not chain, as "bares" also matches "bare", yet "bare" and "bar" do not match.
bool sameWordForm(std::string_view a, std::string_view b) {
  const auto left = wordForms(a);
  for (const std::string& form : wordForms(b))
    if (left.contains(form)) return true;
  return false;
}

std::span<const DimensionWords> dimensionWords() { return kDimensionWords; }

}  // namespace AssistantCues

AssistantCues::Words foldQuestion(std::string_view question) {
  AssistantCues::Words result;
  result.words = text::searchWords(question);
  result.text = " ";
  for (const std::string& word : result.words) {
    result.text += word;
    result.text.push_back(' ');
  }
  // Without words the loop adds nothing, so the closing blank is supplied here.
  if (result.words.empty()) result.text = "  ";
  return result;
}

}  // namespace coffer
