// Pairs of payees that may name the same shop (Acme and ACME S.L., or a
// bank's wording of a name), so that the payee list can offer to merge them,
// and the keys with which the user answers that two payees are not the same.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/categories/payee.h"
#include "core/categories/payee_matcher.h"
#include "core/categories/suggestion_key.h"
#include "core/support/hashing.h"
#include "core/support/uuid.h"

namespace coffer {

struct PayeeDuplicatePair {
  // The payee met first in the list, and the one proposed as its duplicate.
  Uuid first;
  Uuid second;
  PayeeMatchTier tier = PayeeMatchTier::similar;

  // The two UUID texts joined by "|": 73 characters.
  std::string id() const;

  friend bool operator==(const PayeeDuplicatePair&, const PayeeDuplicatePair&) = default;
};

namespace PayeeDuplicates {

// Every payee, in list order, is paired with its best match among the later
// payees not paired yet, both names read as statement texts; a match by the
// same name up to letter case gives no pair. Each payee is in at most one
// pair. Sorted by tier, then by id as plain text.
std::vector<PayeeDuplicatePair> find(const std::vector<Payee>& payees,
                                     const std::unordered_set<SuggestionKey>& declined);

// The keys that keep the pair from coming back, in either order of the two
// payees: one for each of them that `names` knows.
std::vector<SuggestionKey> declineKeys(const PayeeDuplicatePair& pair,
                                       const std::unordered_map<Uuid, std::string>& names);

}  // namespace PayeeDuplicates

}  // namespace coffer

template <>
struct std::hash<coffer::PayeeDuplicatePair> {
  std::size_t operator()(const coffer::PayeeDuplicatePair& p) const noexcept {
    return coffer::hashing::of(p.first, p.second, static_cast<int>(p.tier));
  }
};
