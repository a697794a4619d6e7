/*
 * Recognises a retail chain in printed text by comparing normalised words with a fixed table. The
 * text has lookalike characters made Latin and is split into folded words, and the first table
 * entry with a matching word sequence is returned. Separate helpers choose which name to show and
 * map a short run of logo letters to one fixed entry of the same table, so the table's order
 * matters to both lookups.
 */
#include "core/receipts/known_store.h"

#include <algorithm>
#include <utility>

#include "core/receipts/receipt_text_internal.h"
#include "core/receipts/receipt_words.h"

namespace coffer {

namespace {

using Words = std::vector<std::string>;

KnownStore store(std::string name, std::vector<Words> patterns) {
  return KnownStore{std::move(name), std::move(patterns)};
}

bool containsSequence(const Words& words, const Words& pattern) {
  // An empty pattern is refused because std::search finds an empty sequence at the start of any
  // text, which would make its store match every text with words.
  if (pattern.empty() || pattern.size() > words.size()) return false;
  return std::search(words.begin(), words.end(), pattern.begin(), pattern.end()) != words.end();
}

// Patterns are compared with the outcome of these two steps, so a pattern in any other form, such
// as one with an accent, would not match.
Words textWords(std::string_view text) {
  return ReceiptText::foldedWords(text::latinizeLookalikes(text));
}

}  // namespace

// The first match wins, so an earlier entry takes a text that names two stores. The second entry
// must keep its place, as fromLogoLetters picks it by index. DIA is never a pattern by itself: it
// is also the Spanish word for day, so it needs a neighbouring word to count.
const std::vector<KnownStore>& KnownStore::table() {
  static const std::vector<KnownStore> stores = {
      store("Mercadona", {{"MERCADONA"}}),
      store("Lidl", {{"LIDL"}}),
      store("Aldi", {{"ALDI"}}),
      store("Dia", {{"VENDIDOS", "POR", "DIA"},
                    {"GRUPO", "DIA"},
                    {"DIA", "RETAIL"},
                    {"VENTA", "DIA"},
                    {"SUPERMERCADOS", "DIA"},
                    {"DISTRIBUIDORA", "INTERNACIONAL", "DE", "ALIMENTACION"}}),
      store("Carrefour", {{"CARREFOUR"}}),
      store("Alcampo", {{"ALCAMPO"}}),
      store("Eroski", {{"EROSKI"}}),
      store("Consum", {{"CONSUM", "S", "COOP"}, {"SUPERMERCADOS", "CONSUM"}}),
      store("Covirán", {{"COVIRAN"}}),
      store("Esclat", {{"ESCLAT"}}),
      store("Bonpreu", {{"BONPREU"}}),
      store("bonÀrea", {{"BONAREA"}, {"ALIMENTARIA", "GUISSONA"}}),
      store("Caprabo", {{"CAPRABO"}}),
      store("Condis", {{"CONDIS"}}),
      store("Ahorramas", {{"AHORRAMAS"}}),
      store("Alimerka", {{"ALIMERKA"}}),
      store("Froiz", {{"FROIZ"}}),
      store("Gadis", {{"GADIS"}}),
      store("HiperDino", {{"HIPERDINO"}}),
      store("Hipercor", {{"HIPERCOR"}}),
      store("El Corte Inglés", {{"CORTE", "INGLES"}}),
      store("Supeco", {{"SUPECO"}}),
      store("Primaprix", {{"PRIMAPRIX"}}),
      store("Masymas", {{"MASYMAS"}}),
      store("Spar", {{"SPAR"}, {"EUROSPAR"}}),
      store("Makro", {{"MAKRO"}}),
      store("Decathlon", {{"DECATHLON"}}),
      store("Hiper Asia", {{"HIPERASIA"}, {"HIPER", "ASIA"}}),
      store("Auchan", {{"AUCHAN"}}),
      store("E.Leclerc", {{"LECLERC"}}),
      store("Intermarché", {{"INTERMARCHE"}}),
      store("Monoprix", {{"MONOPRIX"}}),
      store("Franprix", {{"FRANPRIX"}}),
      store("Rewe", {{"REWE"}}),
      store("Edeka", {{"EDEKA"}}),
      store("Kaufland", {{"KAUFLAND"}}),
      store("Penny", {{"PENNY"}}),
      store("Rossmann", {{"ROSSMANN"}}),
      store("Delhaize", {{"DELHAIZE"}}),
      store("Colruyt", {{"COLRUYT"}}),
      store("Konzum", {{"KONZUM"}}),
      store("Tesco", {{"TESCO"}}),
      store("Sainsbury's", {{"SAINSBURY"}, {"SAINSBURYS"}}),
      store("Walmart", {{"WALMART"}}),
      store("Costco", {{"COSTCO"}}),
  };
  return stores;
}

std::optional<KnownStore> KnownStore::find(std::string_view text) {
  const Words words = textWords(text);
  for (const auto& candidate : table()) {
    for (const auto& pattern : candidate.patterns)
      if (containsSequence(words, pattern)) return candidate;
  }
  return std::nullopt;
}

std::string KnownStore::preferredName(std::string_view printed, std::string_view store) {
  const Words printedWords = textWords(printed);
  const Words storeWords = ReceiptText::foldedWords(store);
  // Word order and extra printed words do not matter, but each word must match whole: a printed
  // name that runs two words of the store's name together fails and gives the store's name. A
  // store name without words counts as held, so the printed text is returned.
  const bool holdsAll = std::all_of(storeWords.begin(), storeWords.end(), [&](const auto& w) {
    return std::find(printedWords.begin(), printedWords.end(), w) != printedWords.end();
  });
  return std::string(holdsAll ? printed : store);
}

std::optional<KnownStore> KnownStore::fromLogoLetters(std::string_view text) {
  std::string letters;
  for (const auto& word : textWords(text)) {
    const std::u32string s = ReceiptText::detail::scalars(word);
    // Words without a letter, such as a number beside the logo, are skipped; a word with at least
    // one letter is added whole.
    if (std::any_of(s.begin(), s.end(), ReceiptText::detail::isLetter)) letters += word;
  }
  // Counts characters, not bytes, so an accented or non-Latin letter counts as one. "LDL" has 3
  // and passes, while "LIDDL" has 5 and is refused.
  const std::size_t count = ReceiptText::detail::scalars(letters).size();
  if (count < 2 || count > 4 || !letters.ends_with("DL")) return std::nullopt;
  return table()[1];
}

}  // namespace coffer
