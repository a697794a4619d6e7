/*
 * Tells phrases that name just a kind of thing from particular names, and finds whether a question
 * excludes a name. Both checks split text with text::searchWords and compare single words with
 * fixed Spanish and English lists written in lower case without accents. Generic words are
 * compared through their word forms, while qualifiers, exclusion words and articles have to match
 * exactly.
 */
#include "core/assistant/name_cues.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "core/support/unicode_text.h"
#include "core/wording/question_words.h"

namespace coffer::AssistantCues {

namespace {

// The size is part of the type: a word added without raising it does not compile, and a size set
// too high leaves empty entries at the end. The same holds for the lists below.
constexpr std::array<std::string_view, 97> kGenericWords = {
    "producto",   "articulo",  "cosa",        "comercio",   "tienda",     "sitio",    "lugar",
    "categoria",  "cuenta",    "etiqueta",    "gasto",      "ingreso",    "compra",   "ticket",
    "recibo",     "factura",   "dinero",      "todo",       "total",      "fijo",     "variable",
    "recurrente", "puntual",   "mes",         "ano",        "dia",        "semana",   "product",
    "item",       "prod",      "thing",       "shop",       "store",      "merchant", "place",
    "category",   "categorie", "account",     "tag",        "spending",   "expense",  "purchase",
    "payee",      "vendor",    "presupuesto", "budget",     "limite",     "limit",    "objetivo",
    "goal",       "meta",      "saldo",       "patrimonio", "deuda",      "debt",     "compromiso",
    "commitment", "precio",    "price",       "coste",      "cost",       "importe",  "amount",
    "descuento",  "discount",  "oferta",      "impuesto",   "tax",        "veces",    "times",
    "dos veces",  "twice",     "money",       "everything", "all",        "receipt",  "stuff",
    "kilo",       "kilos",     "kg",          "kilogramo",  "kilogramos", "gramo",    "gramos",
    "litro",      "litros",    "l",           "unidad",     "unidades",   "kilogram", "kilograms",
    "litre",      "litres",    "liter",       "liters",     "unit",       "units"};

// Plurals and genders are listed one by one because these words are looked up as written, not by
// their forms.
constexpr std::array<std::string_view, 42> kQualifierWords = {
    "grande", "grandes",   "pequeno", "pequenos", "pequena",  "pequenas", "mis",   "mi",    "todos",
    "todas",  "los",       "las",     "el",       "la",       "de",       "del",   "big",   "small",
    "large",  "my",        "all",     "the",      "of",       "mas",      "menos", "caro",  "caros",
    "cara",   "caras",     "barato",  "baratos",  "barata",   "baratas",  "mayor", "menor", "most",
    "least",  "expensive", "cheap",   "cheapest", "priciest", "dearest"};

// "menos" and "but" are left out because isExcluded accepts them under a stricter condition.
constexpr std::array<std::string_view, 10> kExclusionWords = {
    "sin",    "excepto", "salvo",  "quitando", "excluyendo",
    "contar", "ni",      "except", "without",  "excluding"};
constexpr std::array<std::string_view, 6> kArticles = {"el", "la", "los", "las", "lo", "the"};

bool isOneOf(std::string_view word, std::span<const std::string_view> list) {
  return std::find(list.begin(), list.end(), word) != list.end();
}

bool hasGenericForm(const std::string& word) {
  const auto& generic = genericWords();
  const auto forms = wordForms(word);
  return std::any_of(forms.begin(), forms.end(),
                     [&](const std::string& form) { return generic.contains(form); });
}

}  // namespace

const std::unordered_set<std::string_view>& genericWords() {
  // Built once, at the first call. The views point to string literals, so they stay valid for the
  // whole run.
  static const std::unordered_set<std::string_view> set(kGenericWords.begin(), kGenericWords.end());
  return set;
}

const std::unordered_set<std::string_view>& qualifierWords() {
  static const std::unordered_set<std::string_view> set(kQualifierWords.begin(),
                                                        kQualifierWords.end());
  return set;
}

// The first pass marks the generic words and the second checks the rest. "la tienda mas cara"
// passes: "tienda" is generic and the other three words are qualifiers. "mas cara" fails for want
// of a generic word, and so does an empty text.
bool isGenericPhrase(std::string_view text) {
  const std::vector<std::string> words = text::searchWords(text);
  std::vector<bool> generic(words.size());
  bool any = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    generic[i] = hasGenericForm(words[i]);
    any = any || generic[i];
  }
  if (!any) return false;
  for (std::size_t i = 0; i < words.size(); ++i)
    if (!generic[i] && !qualifierWords().contains(words[i])) return false;
  return true;
}

bool isExcluded(std::string_view name, std::span<const std::string> words) {
  const std::vector<std::string> nameWords = text::searchWords(name);
  const std::string first = nameWords.empty() ? std::string() : nameWords.front();
  const auto at = std::find_if(words.begin(), words.end(),
                               [&](const std::string& word) { return sameWordForm(word, first); });
  if (at == words.end()) return false;
  const std::size_t b = static_cast<std::size_t>(at - words.begin());
  // The index is unsigned, so it is compared before subtracting: a name at index 5 gets words 2 to
  // 4, one at index 1 gets word 0, and one at index 0 gets an empty window.
  const std::size_t start = b >= 3 ? b - 3 : 0;
  const std::span<const std::string> window = words.subspan(start, b - start);
  for (const std::string& word : window)
    if (isOneOf(word, kExclusionWords)) return true;
  for (std::size_t k = 0; k < window.size(); ++k) {
    if (window[k] != "menos" && window[k] != "but") continue;
    // With nothing between "menos" and the name the range is empty and all_of is true, so "menos
    // alquiler" excludes as well.
    const bool onlyArticles =
        std::all_of(window.begin() + static_cast<std::ptrdiff_t>(k) + 1, window.end(),
                    [](const std::string& w) { return isOneOf(w, kArticles); });
    if (onlyArticles) return true;
  }
  return false;
}

}  // namespace coffer::AssistantCues
