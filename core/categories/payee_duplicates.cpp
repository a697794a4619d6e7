/*
 * Pairs payees whose names read alike. The finder computes every name's keys once and indexes list
 * positions under them, then walks the list in order and looks for each payee's best partner among
 * the later ones still unpaired. Equal normalised keys are tried first, and shared long words only
 * when those give nothing. A pair takes both payees out of the rest of the walk, so list order
 * affects the result. Refused pairs are turned into keys that go back in through the declined set.
 */
#include "core/categories/payee_duplicates.h"

#include <algorithm>
#include <optional>
#include <tuple>

#include "core/categories/payee_matching_internal.h"
#include "core/categories/payee_normalizer.h"
#include "core/support/unicode_text.h"

namespace coffer {

std::string PayeeDuplicatePair::id() const {
  return first.uuidString() + "|" + second.uuidString();
}

namespace PayeeDuplicates {

namespace {

// What a matcher over the later payees would compute for each name, once.
struct Reading {
  std::string exactKey;
  std::string key;
  // Absent when the key has fewer than two words.
  std::optional<std::string> shortened;
  // Sorted and without repeats, as `detail::similarity` needs.
  std::vector<std::string> words;
  // The name in composed form, which decides between candidates of the same tier.
  std::string rankName;
};

using Positions = std::unordered_map<std::string, std::vector<std::size_t>>;

}  // namespace

// The same answers as building a `PayeeMatcher` (statement source, no
// aliases) over the later payees not paired yet and asking it for the best
// match of each name, without normalising every name once per payee.
std::vector<PayeeDuplicatePair> find(const std::vector<Payee>& payees,
                                     const std::unordered_set<SuggestionKey>& declined) {
  std::vector<Reading> readings;
  readings.reserve(payees.size());
  Positions byExactKey, byKey, byLongWord;
  // Positions enter each index in ascending order, and the binary search in `later` depends on
  // that.
  for (std::size_t i = 0; i < payees.size(); ++i) {
    Reading r;
    r.exactKey = PayeeMatcher::exactKey(payees[i].name);
    r.key = PayeeNormalizer::normalize(payees[i].name, PayeeTextSource::statement);
    r.shortened = PayeeNormalizer::shortenedKey(r.key);
    r.words = detail::sortedWordSet(PayeeNormalizer::keyWords(r.key));
    r.rankName = text::nfc(payees[i].name);
    byExactKey[r.exactKey].push_back(i);
    // A name that normalises to nothing stays in the exact index only, so it can be neither side
    // of a pair.
    if (!r.key.empty()) {
      byKey[r.key].push_back(i);
      for (const std::string& word : r.words)
        if (detail::isLongWord(word)) byLongWord[word].push_back(i);
    }
    readings.push_back(std::move(r));
  }

  std::unordered_set<Uuid> paired;
  std::vector<PayeeDuplicatePair> pairs;
  // Positions after `i` whose payee is not paired yet.
  auto later = [&](const Positions& index, const std::string& text, std::size_t i) {
    std::vector<std::size_t> out;
    auto found = index.find(text);
    if (found == index.end()) return out;
    const auto& all = found->second;
    // Skips `i` itself and everything before it: with positions 0, 3 and 7 and `i` = 3, only 7 is
    // left to check.
    for (auto it = std::upper_bound(all.begin(), all.end(), i); it != all.end(); ++it)
      if (paired.count(payees[*it].id) == 0) out.push_back(*it);
    return out;
  };

  for (std::size_t i = 0; i < payees.size(); ++i) {
    const Payee& payee = payees[i];
    if (paired.count(payee.id) != 0) continue;
    const Reading& r = readings[i];
    // A later unpaired payee with the same exact key ends the search for this one, as an exact hit
    // would in the matcher. With Acme, ACME and Acme Madrid in the list, the first gets no pair,
    // not even with the third.
    if (!later(byExactKey, r.exactKey, i).empty()) continue;
    if (r.key.empty()) continue;

    std::string subject;
    // Declined answers are looked up under the receipt reading of the name, although the pairing
    // itself uses the statement reading. With nothing declined the subject stays empty and
    // `isDeclined` returns before using it.
    if (!declined.empty())
      subject = PayeeNormalizer::normalize(payee.name, PayeeTextSource::receipt);
    auto isDeclined = [&](std::size_t j) {
      return !declined.empty() &&
             declined.count(SuggestionKey(SuggestionKind::payeeForPrintedName, subject,
                                          payees[j].id.uuidString())) != 0;
    };

    std::optional<detail::RankedPayee> best;
    std::unordered_set<Uuid> normalized;
    auto consider = [&](std::size_t j, PayeeMatchTier tier) {
      // The rank name is copied into the candidate, so moving the candidate leaves `readings`
      // intact for later rounds.
      detail::RankedPayee candidate{payees[j].id, tier, readings[j].rankName};
      if (!best || candidate < *best) best = std::move(candidate);
    };
    auto addEqual = [&](const std::string& text) {
      for (std::size_t j : later(byKey, text, i)) {
        if (isDeclined(j)) continue;
        normalized.insert(payees[j].id);
        consider(j, PayeeMatchTier::normalized);
      }
    };
    addEqual(r.key);
    // Only the earlier payee's key is shortened. ACME MADRID finds a later ACME here, while ACME
    // finds a later ACME MADRID only by similarity, with one word of two in common, which is 50.
    if (r.shortened) addEqual(*r.shortened);

    // A similar payee can only win when nothing was found at tier normalized.
    if (normalized.empty()) {
      std::vector<std::size_t> sharing;
      for (const std::string& word : r.words) {
        if (!detail::isLongWord(word)) continue;
        std::vector<std::size_t> found = later(byLongWord, word, i);
        sharing.insert(sharing.end(), found.begin(), found.end());
      }
      // A payee that shares two long words was collected twice; sorting brings the repeats
      // together so that each is compared once.
      std::sort(sharing.begin(), sharing.end());
      sharing.erase(std::unique(sharing.begin(), sharing.end()), sharing.end());
      for (std::size_t j : sharing) {
        if (isDeclined(j)) continue;
        if (detail::similarity(r.words, readings[j].words) >= 50)
          consider(j, PayeeMatchTier::similar);
      }
    }

    // A payee without a partner stays unmarked, but no later round can pick it, because `later`
    // only looks ahead.
    if (!best) continue;
    pairs.push_back({payee.id, best->payeeID, best->tier});
    paired.insert(payee.id);
    paired.insert(best->payeeID);
  }

  // Pairs were collected in list order. Sorting puts normalized before similar, since tiers
  // compare in the order they are declared, and the ids settle the rest.
  std::sort(pairs.begin(), pairs.end(),
            [](const PayeeDuplicatePair& a, const PayeeDuplicatePair& b) {
              return std::forward_as_tuple(a.tier, a.first, a.second) <
                     std::forward_as_tuple(b.tier, b.first, b.second);
            });
  return pairs;
}

std::vector<SuggestionKey> declineKeys(const PayeeDuplicatePair& pair,
                                       const std::unordered_map<Uuid, std::string>& names) {
  // Each name is joined with the other payee's id. The search tests the earlier payee's name
  // against the later one's id, so both keys are needed for the answer to hold when the list order
  // changes. A payee missing from `names` adds no key.
  std::vector<SuggestionKey> keys;
  if (auto first = names.find(pair.first); first != names.end())
    keys.push_back(SuggestionKey::printedNamePayee(first->second, pair.second));
  if (auto second = names.find(pair.second); second != names.end())
    keys.push_back(SuggestionKey::printedNamePayee(second->second, pair.first));
  return keys;
}

}  // namespace PayeeDuplicates

}  // namespace coffer
