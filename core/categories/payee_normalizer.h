// Payee texts turned into comparable keys: a shop name printed on a receipt,
// a payee's own name or the payee column of a bank statement. A key is the
// text's folded upper-case words joined by one blank; statement texts also
// lose the bank's own words at their start and reference numbers at their
// end, and every text loses a company legal-form suffix.
//
// Every function is pure; the word sets are built once, on first use, and
// shared by every thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace coffer {

enum class PayeeTextSource {
  // A printed receipt name, or a payee's own name.
  receipt,
  // A payee text of a bank statement.
  statement,
};

namespace PayeeNormalizer {

// Upper-case words compared whole: COMPRA, TARJETA, PAYMENT and the like.
const std::unordered_set<std::string>& bankWords();
// Upper-case legal forms: SA, SL, GMBH, INC and the like.
const std::unordered_set<std::string>& companySuffixes();

// The key of `text`: its words, for a statement without leading bank words
// and trailing numbers, without company suffixes, joined by one blank.
// Empty when the text holds no letter or number.
std::string normalize(std::string_view text, PayeeTextSource source);

// Look-alike letters replaced, case and diacritics folded, upper-cased, cut
// at every character that is neither a letter nor a number.
std::vector<std::string> words(std::string_view text);

// Leading bank words removed while at least two words remain.
std::vector<std::string> dropLeadingBankWords(std::vector<std::string> words);

// Trailing words of at least three numeric characters removed while at
// least two words remain.
std::vector<std::string> dropTrailingNumbers(std::vector<std::string> words);

// Company suffixes removed from the end, also when spelled as up to three
// one-character words (S L U); the first word stays. A text made only of
// one-character words that together spell a suffix becomes that suffix.
std::vector<std::string> dropCompanySuffixes(std::vector<std::string> words);

// A key without its last word and the numbers that word leaves at the end;
// none for a key of fewer than two words.
std::optional<std::string> shortenedKey(std::string_view key);

// The key cut at blanks, empty pieces left out.
std::vector<std::string> keyWords(std::string_view key);

}  // namespace PayeeNormalizer

}  // namespace coffer
