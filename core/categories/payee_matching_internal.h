// Pieces shared by the payee matcher, the duplicate finder and the product
// matcher.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/categories/payee_matcher.h"
#include "core/support/uuid.h"

namespace coffer::detail {

// Sorted, without repeats.
std::vector<std::string> sortedWordSet(std::vector<std::string> words);

// Whether a word counts for similarity: four characters or more.
bool isLongWord(std::string_view word);

// `PayeeMatcher::similarity` over two sorted word sets.
int similarity(const std::vector<std::string>& a, const std::vector<std::string>& b);

// A found payee with what ranks it: tier, then name by Unicode scalars after
// canonical composition, then id.
struct RankedPayee {
  Uuid payeeID;
  PayeeMatchTier tier;
  std::string rankName;

  bool operator<(const RankedPayee& other) const;
};

}  // namespace coffer::detail
