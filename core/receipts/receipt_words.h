// Receipt words: look-alike letters replaced, text folded into comparable
// upper-case words, the word set of a printed row, whether a row names a
// total, and the fixed keyword lists the receipt readers test rows against.
//
// Every function is pure; the tables are built once, on first use, and
// shared by every thread.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace coffer::ReceiptText {

using WordSet = std::set<std::string>;

// Digits read in place of letters: 0 → O, 1 → L, 5 → S, 8 → B.
const std::vector<std::pair<char, char>>& digitLookalikes();
// TOTAL, SUMME, GESAMT, UKUPNO, YHTEENSA, ZAHLEN.
const std::vector<std::string>& totalTargets();

// Look-alikes replaced, case and diacritics folded, upper-cased, cut at every
// character that is neither a letter nor a number: «Café, 2 x Crème-Brûlée»
// gives CAFE, 2, X, CREME, BRULEE.
std::vector<std::string> foldedWords(std::string_view text);

// The word set of a row: its folded words, spaced-out words joined
// («T O T A L»), all its letters joined when 5 to 10, and SUBTOTAL when a
// variant of it is there.
WordSet keywords(std::string_view text);

// Whether a word set names a total: a word of `totalWords`, NET with a
// net-payable word, or a near total word («T0TAL»).
bool mentionsTotal(const WordSet& words, const WordSet& totalWords);

// Whether `words` holds a word of `list`.
bool sharesWord(const WordSet& words, const WordSet& list);

// Steps of `keywords` and `mentionsTotal`.
WordSet withSubtotalVariants(WordSet words);
bool isNearTotalWord(std::string_view word);

// The keyword lists: upper-case folded words, membership exact.
const WordSet& totalWords();
const WordSet& totalOrSubtotalWords();
const WordSet& notTotalWords();
const WordSet& headerWords();
const WordSet& nonItemWords();
const WordSet& discountWords();
const WordSet& adjustmentWords();
const WordSet& taxWords();

}  // namespace coffer::ReceiptText
