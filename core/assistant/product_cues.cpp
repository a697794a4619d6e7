/*
 * Sorts questions about product prices and purchases into figure cues by matching fixed lists of
 * phrases and word beginnings. The lists are lower case and without accents, so the text and words
 * passed in must be folded the same way and come from one question. readProducts runs its tests in
 * a fixed order and the first that fits decides, so moving a test changes the answers.
 * asksPriceNow shares two of its lists but judges without looking for a product, and
 * productsByFirstWord searches the catalogue instead of the reading.
 */
#include "core/assistant/product_cues.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "core/assistant/figure_cues_internal.h"
#include "core/assistant/name_cues.h"
#include "core/assistant/word_families.h"
#include "core/support/unicode_text.h"
#include "core/wording/question_words.h"

namespace coffer::AssistantCues {

namespace {

using detail::cue;
using detail::holds;
using detail::startsWith;
using F = AssistantFunction;

// "mas caro que antes" needs its "que antes": a plain "mas caro" asks for the dearest and belongs
// to kDearest.
constexpr std::array<std::string_view, 12> kRise = {
    "subido", "subio", "subiendo", "encarecido", "encarecio", "mas caro que antes",
    "risen",  "rose",  "gone up",  "went up",    "increased", "more expensive than"};
constexpr std::array<std::string_view, 10> kDrop = {
    "bajado",    "bajo de precio", "abaratado",           "abarato",  "fallen", "dropped",
    "gone down", "went down",      "cheaper than before", "decreased"};
constexpr std::array<std::string_view, 11> kWhichProducts = {
    "que producto",     "que productos", "which product",          "which products",
    "cual ha",          "cuales han",    "que ha subido",          "que ha bajado",
    "what has gone up", "what went up",  "what got more expensive"};
constexpr std::array<std::string_view, 4> kProductPricePrefixes = {"precio", "price", "cost",
                                                                   "cuest"};
constexpr std::array<std::string_view, 2> kProductOrBuyPrefixes = {"product", "compr"};
// Stems of "gasto", "spend" and "spent"; they keep questions about money spent out of the price
// change and current price cues.
constexpr std::array<std::string_view, 2> kSpendPrefixes = {"gast", "spen"};
constexpr std::array<std::string_view, 9> kQuantity = {
    "cuantos kilos",   "cuantos litros",  "cuantas unidades",
    "cuanta cantidad", "how many kilos",  "how many kilograms",
    "how many litres", "how many liters", "how much weight"};
constexpr std::array<std::string_view, 8> kBasket = {
    "cesta",      "mi cesta",    "basket",   "lo que compro", "lo que suelo comprar",
    "what i buy", "my shopping", "mi compra"};
constexpr std::array<std::string_view, 5> kOrWords = {"o", "or", "vs", "contra", "versus"};
constexpr std::array<std::string_view, 4> kProductCheapPrefixes = {"barat", "cheap", "car",
                                                                   "expens"};
constexpr std::array<std::string_view, 14> kPerUnit = {
    "por kilo", "por kilos", "el kilo", "al kilo",   "por litro", "el litro", "al litro",
    "per kilo", "per kg",    "a kilo",  "per litre", "per liter", "a litre",  "por kg"};
// Looked at only when no kPerUnit phrase was found, and then only for a product question.
constexpr std::array<std::string_view, 6> kHowMuchPer = {"a cuanto sale",       "a cuanto me sale",
                                                         "sale el litro",       "sale el kilo",
                                                         "how much is a litre", "how much per"};
constexpr std::array<std::string_view, 6> kDearest = {"mas caro", "mas cara", "most expensive",
                                                      "dearest",  "priciest", "highest"};
constexpr std::array<std::string_view, 6> kProductLastTime = {
    "la ultima vez", "last time", "ultimo precio", "latest price", "last paid", "ultima compra"};
// "ultimo precio" and "latest price" stand here and in kProductLastTime, so either one alone is
// enough for the latest price.
constexpr std::array<std::string_view, 8> kPaid = {
    "cuanto pague",       "cuanto me costo", "cuanto costo",  "a cuanto pague",
    "how much did i pay", "what did i pay",  "ultimo precio", "latest price"};
// Weaker than kPaid: in a last-time question these count only when a product is mentioned too.
constexpr std::array<std::string_view, 6> kPaidPrefixes = {"pag",   "paid",   "cost",
                                                           "cuest", "precio", "price"};
// What a product costs now, its latest price: a phrase that asks the price
// on its own, or one that asks it with a price word ("how much does bread
// cost").
constexpr std::array<std::string_view, 8> kPriceNow = {
    "cuanto vale", "cuanto valen", "a cuanto esta", "a cuanto va",
    "precio del",  "precio de la", "precio de los", "precio de las"};
constexpr std::array<std::string_view, 5> kHowMuchCosts = {"cuanto", "how much does", "how much do",
                                                           "what does", "price of"};
constexpr std::array<std::string_view, 7> kPurchases = {
    "mis compras de", "cuando compre", "cuando he comprado", "show my",
    "compras de",     "purchases of",  "when did i buy"};
// Keeps a question about the last purchase from being answered with the list of purchases.
constexpr std::array<std::string_view, 3> kNotPurchases = {"ultima vez", "last time", "por ultima"};

// A product of the reading whose name, up to a plural ending, is a plain
// substring of the question's words.
bool mentionsProduct(std::span<const std::string> words, const AssistantReading& reading) {
  if (!reading.products) return false;
  // The words are joined with single spaces so that a product name of several words can match
  // across them.
  std::string question;
  for (const std::string& word : words) {
    if (!question.empty()) question += ' ';
    question += word;
  }
  for (const std::string& name : *reading.products) {
    const std::string folded = text::normalizedSearchText(name);
    // An empty form would be found at position 0 of any question, and a generic name would claim
    // questions that mean no product.
    if (folded.empty() || isGenericPhrase(name)) continue;
    for (const std::string& form : wordForms(folded))
      if (question.find(form) != std::string::npos) return true;
  }
  return false;
}

// Called with at least one of the two set; when a question holds both, the rise wins.
FigureCue ranking(bool rise, bool drop) {
  return cue(F::rankProducts, drop && !rise ? "priceDrop" : "priceRise");
}

}  // namespace

std::optional<FigureCue> readProducts(std::string_view text, std::span<const std::string> words,
                                      const AssistantReading& reading) {
  // Either a product the reading names or a common product word makes this a product question,
  // even when the reading has no products.
  const bool productQuestion = mentionsProduct(words, reading) || mentionsCommonProduct(words);
  const bool rise = holds(text, kRise);
  const bool drop = holds(text, kDrop);
  const bool priceWord = startsWith(words, kProductPricePrefixes);
  const bool spending = startsWith(words, kSpendPrefixes);

  if (rise || drop) {
    // Tested before the single product, so "que producto ha subido de precio" becomes a priceRise
    // ranking even if some product is also mentioned.
    if (holds(text, kWhichProducts) && (priceWord || startsWith(words, kProductOrBuyPrefixes)) &&
        !spending)
      return ranking(rise, drop);
    // With a product the cue is that product's change; with just a price word it is a ranking. A
    // question with neither, or one about spending, goes on to the tests below.
    if ((priceWord || productQuestion) && !spending)
      return productQuestion ? cue(F::price, "change") : ranking(rise, drop);
  }
  if (holds(text, kQuantity)) return cue(F::rankProducts, "quantity");
  if (holds(text, kBasket)) {
    // A basket comparison needs two sides, given by two payees in the reading or by a word such as
    // "or" or "vs", and a word for cheap or dear. Otherwise the basket phrase decides nothing.
    const bool severalPayees = reading.payees && reading.payees->size() >= 2;
    if ((severalPayees || holds(text, kOrWords)) && startsWith(words, kProductCheapPrefixes))
      return cue(F::price, "basket");
  }
  if (holds(text, kPerUnit)) {
    if (productQuestion) return cue(F::price, "perPackage");
    // Without a product, a per-unit phrase means a ranking only if the dearest is asked for;
    // otherwise the later tests still get their turn.
    if (holds(text, kDearest)) return cue(F::rankProducts, "highestPerUnit");
  } else if (productQuestion && holds(text, kHowMuchPer)) {
    return cue(F::price, "perPackage");
  }
  // "how much does bread cost" passes through kHowMuchCosts and the price word "cost"; a phrase of
  // kPriceNow needs no further price word.
  if (productQuestion && !spending &&
      (holds(text, kPriceNow) ||
       (holds(text, kHowMuchCosts) && startsWith(words, kProductPricePrefixes))))
    return cue(F::price, "latest");
  if (holds(text, kProductLastTime)) {
    // A phrase such as "how much did i pay" settles a last-time question without a product; the
    // weaker price words are tried after the product check.
    if (holds(text, kPaid)) return cue(F::price, "latest");
    if (!productQuestion) return std::nullopt;
    if (startsWith(words, kPaidPrefixes)) return cue(F::price, "latest");
  } else if (!productQuestion) {
    return std::nullopt;
  }
  // Both branches above return when no product is mentioned, so purchases are listed for product
  // questions only.
  if (holds(text, kPurchases) && !holds(text, kNotPurchases)) return cue(F::price, "purchases");
  return std::nullopt;
}

namespace {

constexpr std::array<std::string_view, 8> kCostsNow = {
    "cuanto cuesta", "cuanto cuestan", "how much does", "how much do",
    "what does",     "what do",        "price of",      "cost of"};
// Compared as whole words, so "costly" does not count.
constexpr std::array<std::string_view, 2> kCostWords = {"cost", "costs"};
constexpr std::size_t kFirstWordLength = 4;

}  // namespace

bool asksPriceNow(std::string_view text, std::span<const std::string> words) {
  // The veto comes first so that a spending question is turned down even when it holds a price
  // phrase.
  if (startsWith(words, kSpendPrefixes)) return false;
  if (holds(text, kPriceNow)) return true;
  if (!holds(text, kCostsNow)) return false;
  // "how much does bread cost": the English ones end in a word of cost.
  if (holds(text, std::array<std::string_view, 2>{"cuanto cuesta", "cuanto cuestan"}) ||
      holds(text, std::array<std::string_view, 2>{"price of", "cost of"}))
    return true;
  // "how much does bread cost" passes by its word "cost"; "how much does it weigh" holds the same
  // opening but has no word of cost and fails.
  return std::any_of(words.begin(), words.end(), [](const std::string& w) {
    return std::find(kCostWords.begin(), kCostWords.end(), w) != kCostWords.end();
  });
}

// The pointers refer to entries inside the catalogue, which must outlive the result. Products come
// in catalogue order.
std::vector<const AssistantCatalogue::Entry*> productsByFirstWord(
    std::span<const std::string> words, const AssistantCatalogue& catalogue) {
  std::vector<const AssistantCatalogue::Entry*> found;
  AssistantCatalogue::FoldedNames scratch;
  for (const AssistantCatalogue::Entry& entry : catalogue.products) {
    const AssistantCatalogue::FoldedNames& folded = foldedNamesOf(entry, scratch);
    const std::string_view name = folded.name.words;
    // For a name of one word find gives npos, and substr then takes the whole name.
    const std::string_view first = name.substr(0, name.find(' '));
    // The minimum applies to the product's word and to the question's word alike: "Pan integral"
    // begins with a word of 3 letters and is not found this way.
    if (first.size() < kFirstWordLength) continue;
    if (std::any_of(words.begin(), words.end(), [&](const std::string& w) {
          return w.size() >= kFirstWordLength && sameWordForm(w, first);
        }))
      found.push_back(&entry);
  }
  return found;
}

}  // namespace coffer::AssistantCues
