// A question as the assistant's cue readers see it: folded words and the
// blank-padded text, and the two tests every reader makes on them (a whole
// phrase in the text, a word beginning with a stem).
//
// Word and phrase tables are stored folded (lower case, no accents, one blank
// between words) and compared with folded text as they stand.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace coffer {

namespace AssistantCues {

// The folded question.
struct Words {
  // " " + words joined by one blank + " "; two blanks when there are none.
  std::string text = "  ";
  std::vector<std::string> words;

  friend bool operator==(const Words&, const Words&) = default;
};

// True when `text` (a padded text) holds " " + phrase + " ".
bool containsPhrase(std::string_view text, std::string_view phrase);

// True when some word begins with some prefix; false when either is empty.
bool anyWordStarts(std::span<const std::string_view> prefixes, std::span<const std::string> words);

// The word, and the word less a final "s" (4 characters or more) or less a
// final "es" (5 characters or more); characters are grapheme clusters.
std::set<std::string> wordForms(std::string_view word);

// True when the two words share a form: the same word up to a plural ending.
bool sameWordForm(std::string_view a, std::string_view b);

// The decimal integer a word spells as a whole: an optional sign, then ASCII
// digits (leading zeros allowed), within int64; nothing otherwise.
std::optional<std::int64_t> integerValue(std::string_view word);

// The integer a word stands for: a decimal integer (optional sign, leading
// zeros allowed, within int64) or a number word ("tres", "twelve", ...).
std::optional<std::int64_t> numberValue(std::string_view word);

// True when the word at `at` is an amount: a currency word written beside it
// ("3000 euros", "eur 2000"), or a currency sign, which the folded question
// writes as that word ("2000 €").
bool isAmountAt(std::span<const std::string> words, std::size_t at);

// Whether the word is one of the currency words an amount is written with
// ("euros", "usd").
bool isAmountCurrencyWord(std::string_view word);

// A currency sign as typed and the folded currency word it stands for.
struct CurrencySign {
  std::string_view sign;
  std::string_view word;
};
inline constexpr std::array<CurrencySign, 3> currencySigns = {
    {{"\u20ac", "eur"}, {"$", "usd"}, {"\u00a3", "gbp"}}};

// True when some word stands for `value` (digits or a number word).
bool mentionsNumber(std::int64_t value, std::span<const std::string> words);

// The count a unit word of the question carries: for the first position
// after the first word that holds one of `units`, the number the word before
// stands for, else 1 after a "last" word or before a "previous" word; nothing
// when no position gives a count.
std::optional<std::int64_t> countBeforeUnit(std::span<const std::string_view> units,
                                            std::span<const std::string> words);

// One grouping dimension and the phrases that ask for it.
struct DimensionWords {
  std::string_view key;
  std::span<const std::string_view> phrases;
};

// The grouping vocabulary, scanned in this order.
std::span<const DimensionWords> dimensionWords();

// Phrases that say the user spent more than they should have.
inline constexpr std::array<std::string_view, 8> overspendPhrases = {
    "me he pasado", "me pase",    "me he excedido", "overspent",
    "overspend",    "in the red", "en rojo",        "numeros rojos"};

}  // namespace AssistantCues

// The question folded, blanked and cut into words; a currency sign written
// against a number ("2000 €", "€2000", "$ 45") is the word of its currency.
// Never fails.
AssistantCues::Words foldQuestion(std::string_view question);

}  // namespace coffer
