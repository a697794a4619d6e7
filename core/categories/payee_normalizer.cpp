/*
 * Reduces a payee text to a key of upper-case words joined by single spaces, so that different
 * wordings of one name compare equal. The text is split into folded words; statement texts then
 * lose leading bank words and trailing numbers, and every text loses its company suffixes. Each
 * dropping step keeps at least one word, so a text that has words never ends with an empty key.
 * Finished keys can be split again or shortened by their last word.
 */
#include "core/categories/payee_normalizer.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/support/unicode_text.h"

namespace coffer::PayeeNormalizer {

namespace {

bool isOneCharacter(const std::string& word) {
  return word.size() == 1 || text::characterCount(word) == 1;
}

// At least three characters, every one of them numeric (any numeric type).
bool isLongNumber(const std::string& word) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(word.data());
  const auto length = static_cast<std::int32_t>(word.size());
  std::size_t scalars = 0;
  for (std::int32_t i = 0; i < length;) {
    UChar32 c;
    // Moves `i` past the character it reads and gives a negative `c` for malformed UTF-8, which
    // makes the word no number.
    U8_NEXT(bytes, i, length, c);
    if (c < 0 || u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) == U_NT_NONE) return false;
    ++scalars;
  }
  // An empty word passes the loop and is refused here.
  return scalars >= 3 && text::characterCount(word) >= 3;
}

std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& word : words) {
    if (!out.empty()) out.push_back(' ');
    out += word;
  }
  return out;
}

std::string concatenated(std::vector<std::string>::const_iterator first,
                         std::vector<std::string>::const_iterator last) {
  std::string out;
  for (auto it = first; it != last; ++it) out += *it;
  return out;
}

}  // namespace

const std::unordered_set<std::string>& bankWords() {
  // Entries must be upper case and without accents, the form `words` produces; an entry written
  // with an accent would not match.
  static const std::unordered_set<std::string> words = {
      "COMPRA", "COMPRAS",  "PAGO",    "PAGOS",      "TARJ",          "TARJETA",
      "TARG",   "TARGETA",  "RECIBO",  "ADEUDO",     "DOMICILIACION", "TRANSFERENCIA",
      "TRANSF", "BIZUM",    "CARGO",   "MOVIMIENTO", "OPERACION",     "EN",
      "DE",     "PURCHASE", "PAYMENT", "CARD"};
  return words;
}

const std::unordered_set<std::string>& companySuffixes() {
  static const std::unordered_set<std::string> suffixes = {
      "SA",  "SL",   "SLU", "SAU", "SLNE", "SC",   "SCP", "SCOOP", "CB", "SAT",
      "INC", "LTD",  "LLC", "LLP", "PLC",  "CORP", "CO",  "GMBH",  "AG", "BV",
      "NV",  "SARL", "SAS", "AB",  "OY",   "AS",   "APS", "OU"};
  return suffixes;
}

std::vector<std::string> words(std::string_view textIn) {
  // Operación becomes OPERACION, the form in which the word lists are written.
  const std::string folded = text::upperCased(text::folded(text::latinizeLookalikes(textIn)));
  return text::splitIntoWords(folded, text::kUnlimitedSplits, true);
}

std::vector<std::string> dropLeadingBankWords(std::vector<std::string> words) {
  const auto& bank = bankWords();
  // The last word stays even if it is a bank word: COMPRA TARJETA ACME gives ACME, and PAGO
  // TARJETA gives TARJETA.
  std::size_t dropped = 0;
  while (words.size() - dropped >= 2 && bank.count(words[dropped]) != 0) ++dropped;
  words.erase(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(dropped));
  return words;
}

// ACME 0423 1187 becomes ACME, while ACME 24 keeps its number, which is shorter than three digits.
std::vector<std::string> dropTrailingNumbers(std::vector<std::string> words) {
  while (words.size() >= 2 && isLongNumber(words.back())) words.pop_back();
  return words;
}

std::vector<std::string> dropCompanySuffixes(std::vector<std::string> words) {
  const auto& suffixes = companySuffixes();
  // A name that is only a spelled-out suffix is joined, so S L U gets the same key as SLU. The
  // loop below could not do this, as it has to leave a word in front.
  if (words.size() >= 2 && std::all_of(words.begin(), words.end(), isOneCharacter)) {
    std::string whole = concatenated(words.begin(), words.end());
    if (suffixes.count(whole) != 0) return {std::move(whole)};
  }
  // Removing one suffix can uncover another: ACME CO LTD loses LTD, then CO.
  bool removed = true;
  while (removed && words.size() >= 2) {
    removed = false;
    // Tries the last three words first, then two, then one, leaving at least one word in front.
    // Several words count as a suffix only if each is a single character, so ACME S L U becomes
    // ACME.
    for (std::size_t k = std::min<std::size_t>(words.size() - 1, 3); k >= 1; --k) {
      const auto first = words.end() - static_cast<std::ptrdiff_t>(k);
      if (k >= 2 && !std::all_of(first, words.end(), isOneCharacter)) continue;
      if (suffixes.count(concatenated(first, words.end())) != 0) {
        words.erase(first, words.end());
        removed = true;
        break;
      }
    }
  }
  return words;
}

std::string normalize(std::string_view textIn, PayeeTextSource source) {
  std::vector<std::string> w = words(textIn);
  // Numbers go before suffixes, so that a suffix in front of a number is reached: COMPRA ACME SL
  // 0423 becomes ACME. Read as a receipt, ACME SL 0423 stays whole.
  if (source == PayeeTextSource::statement)
    w = dropTrailingNumbers(dropLeadingBankWords(std::move(w)));
  return joined(dropCompanySuffixes(std::move(w)));
}

std::vector<std::string> keyWords(std::string_view key) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < key.size()) {
    // Skips a whole run of spaces, so no empty word is produced.
    const std::size_t start = key.find_first_not_of(' ', at);
    if (start == std::string_view::npos) break;
    std::size_t end = key.find(' ', start);
    if (end == std::string_view::npos) end = key.size();
    out.emplace_back(key.substr(start, end - start));
    at = end;
  }
  return out;
}

std::optional<std::string> shortenedKey(std::string_view key) {
  std::vector<std::string> w = keyWords(key);
  // A single word has no shorter form, and from two words up at least one remains.
  if (w.size() < 2) return std::nullopt;
  w.pop_back();
  // Numbers uncovered by removing the last word go too: ACME 0423 MADRID gives ACME.
  return joined(dropTrailingNumbers(std::move(w)));
}

}  // namespace coffer::PayeeNormalizer
