/*
 * Looks up everyday words in fixed tables and returns the words that go with them. The families
 * are turned into a map from each word to its fellow members, and synonymsOf and familyCore search
 * it in the same order: whole phrase, then tails, then singular forms. relatedTerms scans the
 * small groups directly, and mentionsCommonProduct uses a set. Input text is normalised before the
 * lookup, except for the words given to mentionsCommonProduct, so table entries must be in that
 * normalised form to be found.
 */
#include "core/assistant/word_families.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/support/unicode_text.h"
#include "core/wording/question_words.h"

namespace coffer {

namespace {

using namespace std::string_view_literals;

// The size is written out for each table. Too many entries fail to compile, but too few would
// leave empty strings at the end, so change the number along with the list.
template <std::size_t N>
using FamilyWords = std::array<std::string_view, N>;

// The order inside a family is the order in which synonymsOf returns its members.
constexpr FamilyWords<7> kF1 = {"groceries", "grocery", "supermarket",  "supermercado",
                                "super",     "compra",  "food shopping"};
constexpr FamilyWords<10> kF2 = {"restaurants", "restaurant",   "restaurantes", "restaurante",
                                 "eating out",  "dining out",   "eat out",      "comer fuera",
                                 "cenar fuera", "comidas fuera"};
constexpr FamilyWords<5> kF3 = {"coffee", "coffees", "cafe", "cafes", "cafeteria"};
constexpr FamilyWords<3> kF4 = {"food", "comida", "alimentacion"};
constexpr FamilyWords<3> kF5 = {"rent", "alquiler", "renta"};
constexpr FamilyWords<4> kF6 = {"home", "house", "casa", "hogar"};
// The gas of a home's bills, not a car's fuel ("gas" alone stays fuel).
constexpr FamilyWords<17> kF7 = {
    "utilities",      "electricity", "water",     "luz",         "agua",        "luz y agua",
    "power",          "gas bill",    "gas bills", "natural gas", "gas natural", "factura del gas",
    "recibo del gas", "el gas",      "del gas",   "de gas",      "en gas"};
constexpr FamilyWords<4> kF8 = {"internet", "wifi", "fibra", "broadband"};
// Bare "gas" belongs here and only here, while kF7 holds the longer phrases such as "gas bill" and
// "del gas". Adding "gas" there too would mix fuel words with household bills in its synonyms.
constexpr FamilyWords<7> kF9 = {"fuel",     "gas",         "petrol", "gasoline",
                                "gasolina", "combustible", "diesel"};
constexpr FamilyWords<8> kF10 = {
    "transport",          "transportation", "transporte", "public transport",
    "transporte publico", "metro",          "bus",        "train"};
constexpr FamilyWords<5> kF11 = {"taxi", "taxis", "cab", "cabs", "uber"};
constexpr FamilyWords<5> kF12 = {"leisure", "fun", "entertainment", "ocio", "entretenimiento"};
constexpr FamilyWords<4> kF13 = {"subscriptions", "subscription", "suscripciones", "suscripcion"};
constexpr FamilyWords<5> kF14 = {"cinema", "movies", "movie", "films", "cine"};
constexpr FamilyWords<9> kF15 = {"travel",   "trips",  "trip",  "holidays",  "holiday",
                                 "vacation", "viajes", "viaje", "vacaciones"};
// Matching is exact, so "compras" leads here while "compra" leads to the groceries of kF1.
constexpr FamilyWords<2> kF16 = {"shopping", "compras"};
constexpr FamilyWords<3> kF17 = {"clothes", "clothing", "ropa"};
constexpr FamilyWords<6> kF18 = {"pharmacy", "chemist",  "drugstore",
                                 "farmacia", "medicine", "medicinas"};
constexpr FamilyWords<6> kF19 = {"salary", "wages", "paycheck", "nomina", "sueldo", "salario"};
constexpr FamilyWords<3> kF20 = {"freelance", "freelancing", "autonomo"};
constexpr FamilyWords<4> kF21 = {"savings", "saving", "ahorro", "ahorros"};
constexpr FamilyWords<3> kF22 = {"cash", "efectivo", "metalico"};
constexpr FamilyWords<5> kF23 = {"card", "credit card", "tarjeta", "tarjeta de credito", "visa"};
constexpr FamilyWords<4> kF24 = {"milk", "leche", "whole milk", "leche entera"};
constexpr FamilyWords<4> kF25 = {"eggs", "egg", "huevos", "huevo"};
constexpr FamilyWords<5> kF26 = {"chicken", "pollo", "chicken breast", "pechuga de pollo",
                                 "pechuga"};
constexpr FamilyWords<2> kF27 = {"bread", "pan"};
constexpr FamilyWords<4> kF28 = {"bananas", "banana", "platanos", "platano"};
constexpr FamilyWords<4> kF29 = {"tomatoes", "tomato", "tomates", "tomate"};
// Spanish phrases put the noun first, and tails drop only leading words, so "aceite de oliva"
// would not be found through "aceite" and has to be listed whole.
constexpr FamilyWords<4> kF30 = {"olive oil", "oil", "aceite de oliva", "aceite"};
// Being listed whole keeps "ground coffee" apart from kF3: the full phrase is looked up before its
// tail "coffee".
constexpr FamilyWords<2> kF31 = {"ground coffee", "cafe molido"};
constexpr FamilyWords<5> kF32 = {"yogurt", "yoghurt", "yogur", "yogur natural", "yogures"};
constexpr FamilyWords<2> kF33 = {"rice", "arroz"};
constexpr FamilyWords<4> kF34 = {"pasta", "macaroni", "spaghetti", "macarrones"};
constexpr FamilyWords<2> kF35 = {"cheese", "queso"};
constexpr FamilyWords<3> kF36 = {"ham", "jamon", "jamon serrano"};
// "water" is also in kF7, so its synonyms are the 16 other members of that family followed by the
// two others here. "agua" alone is only in kF7.
constexpr FamilyWords<3> kF37 = {"water", "bottled water", "agua mineral"};
constexpr FamilyWords<3> kF38 = {"detergent", "washing powder", "detergente"};
constexpr FamilyWords<2> kF39 = {"salmon", "salmon fresco"};
constexpr FamilyWords<2> kF40 = {"fruit", "fruta"};
constexpr FamilyWords<3> kF41 = {"vegetables", "verdura", "verduras"};
constexpr FamilyWords<2> kF42 = {"meat", "carne"};
constexpr FamilyWords<2> kF43 = {"fish", "pescado"};
constexpr FamilyWords<2> kF44 = {"beer", "cerveza"};
constexpr FamilyWords<2> kF45 = {"wine", "vino"};

// A new family must be added here and the count raised, or no lookup sees it. A word in several
// families gets their members in this order.
constexpr std::array<std::span<const std::string_view>, 45> kFamilies = {
    kF1,  kF2,  kF3,  kF4,  kF5,  kF6,  kF7,  kF8,  kF9,  kF10, kF11, kF12, kF13, kF14, kF15,
    kF16, kF17, kF18, kF19, kF20, kF21, kF22, kF23, kF24, kF25, kF26, kF27, kF28, kF29, kF30,
    kF31, kF32, kF33, kF34, kF35, kF36, kF37, kF38, kF39, kF40, kF41, kF42, kF43, kF44, kF45};

// These are compared with one word at a time, so a phrase of two words would never match. No
// plural is derived either, which is why "egg" and "eggs" both appear.
constexpr FamilyWords<42> kCommonProductWords = {
    "milk",  "leche",     "eggs",       "egg",     "huevos",   "huevo",    "chicken",
    "pollo", "bread",     "pan",        "bananas", "platanos", "tomatoes", "tomates",
    "oil",   "aceite",    "coffee",     "cafe",    "yogurt",   "yogur",    "rice",
    "arroz", "pasta",     "cheese",     "queso",   "ham",      "jamon",    "water",
    "agua",  "detergent", "detergente", "salmon",  "fruit",    "fruta",    "meat",
    "carne", "fish",      "pescado",    "beer",    "cerveza",  "wine",     "vino"};

// Members of a group belong to one area of spending but need not mean the same, unlike those of a
// family.
constexpr FamilyWords<9> kG1 = {"comer fuera", "cenar fuera",   "salir a comer",
                                "eating out",  "dining out",    "restaurantes",
                                "restaurante", "comida rapida", "takeaway"};
constexpr FamilyWords<6> kG2 = {"tomar algo", "copas", "drinks", "bares", "bar", "cafes"};
constexpr FamilyWords<4> kG3 = {"hacer la compra", "la compra", "food shop", "supermercado"};
// For example, "coche" brings up "gasolina" and "itv", which are costs of a car and not other
// words for it.
constexpr FamilyWords<7> kG4 = {"el coche", "the car",          "coche", "car",
                                "gasolina", "seguro del coche", "itv"};
constexpr FamilyWords<6> kG5 = {"la casa", "gastos de casa", "household",
                                "casa",    "luz y agua",     "alquiler"};
constexpr FamilyWords<4> kG6 = {"salir", "going out", "ocio", "cine"};

constexpr std::array<std::span<const std::string_view>, 6> kGroups = {kG1, kG2, kG3, kG4, kG5, kG6};

using FamilyMap = std::unordered_map<std::string_view, std::vector<std::string>>;

// Built on the first call; C++ makes the initialisation of a local static happen once even with
// several threads. The keys are views of string literals, which live as long as the program.
const FamilyMap& familyMap() {
  static const FamilyMap map = [] {
    FamilyMap built;
    for (std::span<const std::string_view> family : kFamilies)
      for (std::string_view word : family) {
        // Indexing creates the list on first sight and extends it when the word turns up in a
        // later family.
        std::vector<std::string>& others = built[word];
        for (std::string_view other : family)
          if (other != word) others.emplace_back(other);
      }
    return built;
  }();
  return map;
}

const std::unordered_set<std::string_view>& commonProductSet() {
  static const std::unordered_set<std::string_view> set(kCommonProductWords.begin(),
                                                        kCommonProductWords.end());
  return set;
}

// Matches the exact phrase only. The pointer leads into the static map, so it stays valid after
// the call, and null means no family.
const std::vector<std::string>* familyOf(std::string_view phrase) {
  const FamilyMap& map = familyMap();
  const auto found = map.find(phrase);
  return found == map.end() ? nullptr : &found->second;
}

}  // namespace

std::span<const std::span<const std::string_view>> synonymFamilies() { return kFamilies; }
std::span<const std::span<const std::string_view>> relatedTermGroups() { return kGroups; }
std::span<const std::string_view> commonProductWords() { return kCommonProductWords; }

// The first stage that finds something decides, and its list leaves out the phrase it was found
// by: "whole milk" gives "milk", "leche" and "leche entera", without a look at the family of any
// tail.
std::vector<std::string> synonymsOf(std::string_view text) {
  const std::string phrase = text::normalizedSearchText(text);
  if (phrase.empty()) return {};
  if (const auto* family = familyOf(phrase)) return *family;
  // Longer tails come first, which matters for meaning: "pago del gas" stops at "del gas" in kF7
  // and never reaches "gas", the fuel of kF9.
  for (std::size_t blank = phrase.find(' '); blank != std::string::npos;
       blank = phrase.find(' ', blank + 1))
    if (const auto* family = familyOf(std::string_view(phrase).substr(blank + 1))) return *family;
  std::vector<std::string> result;
  // Only forms of the whole phrase are tried, not forms of its tails. Unlike the earlier stages
  // this one does not stop at the first hit but joins the lists of the forms that have a family.
  for (const std::string& form : AssistantCues::wordForms(phrase)) {
    if (form == phrase) continue;
    if (const auto* family = familyOf(form))
      result.insert(result.end(), family->begin(), family->end());
  }
  return result;
}

// Must keep the same lookup order as synonymsOf, or the part returned would no longer be the one
// whose synonyms were given.
std::string familyCore(std::string_view text) {
  const std::string phrase = text::normalizedSearchText(text);
  if (phrase.empty()) return {};
  if (familyOf(phrase)) return phrase;
  for (std::size_t blank = phrase.find(' '); blank != std::string::npos;
       blank = phrase.find(' ', blank + 1))
    if (familyOf(std::string_view(phrase).substr(blank + 1))) return phrase.substr(blank + 1);
  // The form only proves that a family exists; the caller gets the phrase itself, in normalised
  // spelling.
  for (const std::string& form : AssistantCues::wordForms(phrase))
    if (form != phrase && familyOf(form)) return phrase;
  return {};
}

// Does no folding of its own, so an unfolded word such as "Leche" is not recognised. An empty list
// gives false.
bool mentionsCommonProduct(std::span<const std::string> words) {
  const auto& set = commonProductSet();
  for (const std::string& word : words)
    if (set.contains(word)) return true;
  return false;
}

// Tries neither tails nor singular forms: "cine" gives "salir", "going out" and "ocio", but "al
// cine" gives nothing.
std::vector<std::string> relatedTerms(std::string_view text) {
  const std::string phrase = text::normalizedSearchText(text);
  std::vector<std::string> result;
  if (phrase.empty()) return result;
  for (std::span<const std::string_view> group : kGroups) {
    bool holds = false;
    for (std::string_view member : group) holds = holds || member == phrase;
    // Goes on to the next group instead of returning, so a phrase placed in several groups would
    // collect the members of each.
    if (!holds) continue;
    for (std::string_view member : group)
      if (member != phrase) result.emplace_back(member);
  }
  return result;
}

}  // namespace coffer
