// Which of the user's payees a text names: a shop name printed on a receipt,
// a payee text of a bank statement or another payee's name. A lookup gives a
// short ranked list of payees, each with the tier that found it: a confirmed
// alias or the payee's own name (sure), the same normalised key, or enough
// words in common to ask the user.
//
// A matcher is an immutable snapshot of the payees, aliases and declined
// suggestions it was built from; it may be read from any thread at once.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/categories/payee.h"
#include "core/categories/payee_normalizer.h"
#include "core/categories/suggestion_key.h"
#include "core/support/uuid.h"

namespace coffer {

// Surest first; the order of the cases is the order of the tiers.
enum class PayeeMatchTier {
  alias,
  normalized,
  similar,
};

inline constexpr std::array<PayeeMatchTier, 3> payeeMatchTierAllCases = {
    PayeeMatchTier::alias, PayeeMatchTier::normalized, PayeeMatchTier::similar};

// "alias", "normalized", "similar".
std::string_view toText(PayeeMatchTier tier);
// Exact texts only.
std::optional<PayeeMatchTier> payeeMatchTierFromText(std::string_view text);

struct PayeeMatch {
  Uuid payeeID;
  PayeeMatchTier tier = PayeeMatchTier::similar;

  bool isSure() const { return tier == PayeeMatchTier::alias; }

  friend bool operator==(const PayeeMatch&, const PayeeMatch&) = default;
};

class PayeeMatcher {
 public:
  using WordSet = std::set<std::string>;

  // One normalised payee name or alias text and the payee it stands for.
  struct IndexEntry {
    std::string text;
    Uuid payeeID;

    friend bool operator==(const IndexEntry&, const IndexEntry&) = default;
  };

  // `source` decides how the payee names and alias texts are normalised.
  // Every alias is entered in the exact table (a later one of the same key
  // wins); only aliases of the given payees enter the normalised index.
  PayeeMatcher(std::vector<Payee> payees, const std::vector<PayeeAlias>& aliases,
               std::unordered_set<SuggestionKey> declined, PayeeTextSource source);

  // Best first, at most `limit` long; empty for a limit below 1. A text that
  // is an alias or a payee's name (trimmed, ignoring letter case) gives that
  // payee alone at tier alias, declined or not.
  std::vector<PayeeMatch> candidates(std::string_view text, PayeeTextSource source,
                                     int limit) const;
  std::optional<PayeeMatch> bestMatch(std::string_view text, PayeeTextSource source) const;
  // The name of the first payee with that id.
  std::optional<std::string> name(const Uuid& payeeID) const;

  // 0 to 100: the common words over the larger set, in whole percent; 0
  // unless a common word has at least four characters.
  static int similarity(const WordSet& a, const WordSet& b);

  // The exact key of a text: trimmed of white space and line breaks, then
  // lower-cased without a locale.
  static std::string exactKey(std::string_view text);

  const std::vector<Payee>& payees() const { return payees_; }
  const std::unordered_map<std::string, Uuid>& aliases() const { return aliases_; }
  const std::unordered_map<std::string, Uuid>& namesByKey() const { return namesByKey_; }
  const std::vector<IndexEntry>& normalizedIndex() const { return normalizedIndex_; }
  const std::unordered_set<SuggestionKey>& declined() const { return declined_; }

 private:
  std::vector<Payee> payees_;
  std::unordered_map<std::string, Uuid> aliases_;
  std::unordered_map<std::string, Uuid> namesByKey_;
  std::vector<IndexEntry> normalizedIndex_;
  std::unordered_set<SuggestionKey> declined_;
  std::unordered_map<Uuid, std::string> namesByID_;

  // The words of each index entry, and the entries by text and by every
  // word of four characters or more, so a lookup reads only what can match.
  std::vector<std::vector<std::string>> entryWords_;
  std::unordered_map<std::string, std::vector<std::size_t>> entriesByText_;
  std::unordered_map<std::string, std::vector<std::size_t>> entriesByLongWord_;
};

}  // namespace coffer
