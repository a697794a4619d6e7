/*
 * Finds the payees a text may name, in steps of falling certainty. The constructor fills exact
 * tables for aliases and names, and a normalised index with lookup tables by whole key and by long
 * word. A lookup returns at once on an exact hit; otherwise it gathers payees with an equal key,
 * adds those with enough words in common, and ranks them by tier, name and id. The lookup tables
 * hold positions that are valid in both the normalised index and the list of entry words, so those
 * two must grow together.
 */
#include "core/categories/payee_matcher.h"

#include <unicode/locid.h>

#include <algorithm>
#include <tuple>
#include <utility>

#include "core/categories/payee_matching_internal.h"
#include "core/support/closed_set.h"
#include "core/support/icu_text_internal.h"
#include "core/support/unicode_text.h"

namespace coffer {

namespace detail {

std::vector<std::string> sortedWordSet(std::vector<std::string> words) {
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  return words;
}

bool isLongWord(std::string_view word) {
  // The byte count is a cheap first test, as no word has more characters than bytes. A
  // three-letter word with one two-byte letter passes it and is refused by the real count.
  return word.size() >= 4 && text::characterCount(word) >= 4;
}

// Walks both lists side by side, which counts correctly only if each is sorted and has no repeats.
// ACME MADRID against ACME MADRID SHOP has 2 common words of 3, which gives 66, rounded down.
int similarity(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::size_t common = 0;
  bool longCommon = false;
  auto i = a.begin();
  auto j = b.begin();
  while (i != a.end() && j != b.end()) {
    if (*i < *j) {
      ++i;
    } else if (*j < *i) {
      ++j;
    } else {
      ++common;
      longCommon = longCommon || isLongWord(*i);
      ++i;
      ++j;
    }
  }
  // Also keeps the division below from meeting two empty lists, since a common word means neither
  // is empty.
  if (!longCommon) return 0;
  return static_cast<int>(100 * common / std::max(a.size(), b.size()));
}

bool RankedPayee::operator<(const RankedPayee& other) const {
  // The id comes last so that two payees with the same tier and name still have a fixed order.
  return std::tie(tier, rankName, payeeID) < std::tie(other.tier, other.rankName, other.payeeID);
}

}  // namespace detail

std::string_view toText(PayeeMatchTier tier) {
  switch (tier) {
    case PayeeMatchTier::alias:
      return "alias";
    case PayeeMatchTier::normalized:
      return "normalized";
    case PayeeMatchTier::similar:
      return "similar";
  }
  // Reached only by a value that is none of the declared cases.
  return {};
}

std::optional<PayeeMatchTier> payeeMatchTierFromText(std::string_view text) {
  return caseFromText<PayeeMatchTier>(payeeMatchTierAllCases, text);
}

std::string PayeeMatcher::exactKey(std::string_view text) {
  const std::string_view trimmed = text::trimmed(text);
  std::string key(trimmed);
  // Plain ASCII, the empty text included, is lower-cased here without ICU.
  if (std::all_of(key.begin(), key.end(), [](char c) { return (c & 0x80) == 0; })) {
    for (char& c : key)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
  }
  icu::UnicodeString u = text::detail::fromUtf8(trimmed);
  u.toLower(icu::Locale::getRoot());
  return text::detail::toUtf8(u);
}

PayeeMatcher::PayeeMatcher(std::vector<Payee> payees, const std::vector<PayeeAlias>& aliases,
                           std::unordered_set<SuggestionKey> declined, PayeeTextSource source)
    : payees_(std::move(payees)), declined_(std::move(declined)) {
  std::unordered_set<Uuid> payeeIDs;
  // Reads the member, because the parameter of the same content has already been moved from.
  for (const Payee& payee : payees_) {
    namesByID_.emplace(payee.id, payee.name);
    // `emplace` keeps the entry already there, so of two payees with the same exact name the first
    // one answers. The aliases below are assigned instead, and the last one stays.
    namesByKey_.emplace(exactKey(payee.name), payee.id);
    payeeIDs.insert(payee.id);
  }
  for (const PayeeAlias& alias : aliases) aliases_[exactKey(alias.rawText)] = alias.payeeID;

  auto enter = [&](std::string_view text, const Uuid& payeeID) {
    std::string key = PayeeNormalizer::normalize(text, source);
    if (key.empty()) return;
    // Taken before anything is added; the two pushes at the end then put the words and the entry
    // at this same position.
    const std::size_t position = normalizedIndex_.size();
    std::vector<std::string> words = detail::sortedWordSet(PayeeNormalizer::keyWords(key));
    for (const std::string& word : words)
      if (detail::isLongWord(word)) entriesByLongWord_[word].push_back(position);
    // The key is copied here and moved only in the last step, so that step must stay last.
    entriesByText_[key].push_back(position);
    entryWords_.push_back(std::move(words));
    normalizedIndex_.push_back({std::move(key), payeeID});
  };
  for (const Payee& payee : payees_) enter(payee.name, payee.id);
  for (const PayeeAlias& alias : aliases)
    if (payeeIDs.count(alias.payeeID) != 0) enter(alias.rawText, alias.payeeID);
}

std::vector<PayeeMatch> PayeeMatcher::candidates(std::string_view text, PayeeTextSource source,
                                                 int limit) const {
  // Also keeps a negative limit from becoming a huge unsigned count further down.
  if (limit < 1) return {};

  const std::string key = exactKey(text);
  // Aliases are asked before names, so a text that is one payee's alias and another's name gives
  // the alias's payee.
  if (auto alias = aliases_.find(key); alias != aliases_.end())
    return {PayeeMatch{alias->second, PayeeMatchTier::alias}};
  if (auto named = namesByKey_.find(key); named != namesByKey_.end())
    return {PayeeMatch{named->second, PayeeMatchTier::alias}};

  const std::string normalized = PayeeNormalizer::normalize(text, source);
  if (normalized.empty() || payees_.empty()) return {};

  std::string declinedSubject;
  // The subject is the receipt reading whatever `source` is, so a declined suggestion counts for
  // lookups from either source.
  if (!declined_.empty())
    declinedSubject = PayeeNormalizer::normalize(text, PayeeTextSource::receipt);
  auto isDeclined = [&](const Uuid& payeeID) {
    return !declined_.empty() &&
           declined_.count(SuggestionKey(SuggestionKind::payeeForPrintedName, declinedSubject,
                                         payeeID.uuidString())) != 0;
  };

  // One tier per payee, even when its name and several aliases all match.
  std::unordered_map<Uuid, PayeeMatchTier> found;
  auto addEqual = [&](const std::string& indexText) {
    auto entries = entriesByText_.find(indexText);
    if (entries == entriesByText_.end()) return;
    for (std::size_t position : entries->second) {
      const Uuid& payeeID = normalizedIndex_[position].payeeID;
      if (isDeclined(payeeID)) continue;
      // Only a similar entry can be bettered here.
      found[payeeID] = PayeeMatchTier::normalized;
    }
  };
  addEqual(normalized);
  // A statement text is also tried without its last word: ACME SHOP MADRID finds an entry ACME
  // SHOP at tier normalized.
  if (source == PayeeTextSource::statement)
    if (std::optional<std::string> shortened = PayeeNormalizer::shortenedKey(normalized))
      addEqual(*shortened);

  const std::vector<std::string> words =
      detail::sortedWordSet(PayeeNormalizer::keyWords(normalized));
  std::vector<std::size_t> sharing;
  for (const std::string& word : words) {
    if (!detail::isLongWord(word)) continue;
    if (auto entries = entriesByLongWord_.find(word); entries != entriesByLongWord_.end())
      sharing.insert(sharing.end(), entries->second.begin(), entries->second.end());
  }
  std::sort(sharing.begin(), sharing.end());
  sharing.erase(std::unique(sharing.begin(), sharing.end()), sharing.end());
  for (std::size_t position : sharing) {
    const Uuid& payeeID = normalizedIndex_[position].payeeID;
    // Payees found by an equal key keep that tier, which is why the equal keys are looked up
    // first.
    if (found.count(payeeID) != 0 || isDeclined(payeeID)) continue;
    if (detail::similarity(words, entryWords_[position]) >= 50)
      found.emplace(payeeID, PayeeMatchTier::similar);
  }

  // The map has no dependable order, so the full ranking is what makes equal lookups give equal
  // lists.
  std::vector<detail::RankedPayee> ranked;
  ranked.reserve(found.size());
  for (const auto& [payeeID, tier] : found) {
    const std::optional<std::string> payeeName = name(payeeID);
    ranked.push_back({payeeID, tier, payeeName ? text::nfc(*payeeName) : std::string()});
  }
  const std::size_t count = std::min(ranked.size(), static_cast<std::size_t>(limit));
  // Only the first `count` places are put in order; the rest are left as they fall and not read.
  std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(count),
                    ranked.end());
  std::vector<PayeeMatch> matches;
  matches.reserve(count);
  for (std::size_t i = 0; i < count; ++i) matches.push_back({ranked[i].payeeID, ranked[i].tier});
  return matches;
}

std::optional<PayeeMatch> PayeeMatcher::bestMatch(std::string_view text,
                                                  PayeeTextSource source) const {
  std::vector<PayeeMatch> best = candidates(text, source, 1);
  if (best.empty()) return std::nullopt;
  return best.front();
}

std::optional<std::string> PayeeMatcher::name(const Uuid& payeeID) const {
  auto found = namesByID_.find(payeeID);
  if (found == namesByID_.end()) return std::nullopt;
  return found->second;
}

int PayeeMatcher::similarity(const WordSet& a, const WordSet& b) {
  // A `std::set` iterates in ascending order without repeats, which is what the shared function
  // requires.
  return detail::similarity(std::vector<std::string>(a.begin(), a.end()),
                            std::vector<std::string>(b.begin(), b.end()));
}

}  // namespace coffer
