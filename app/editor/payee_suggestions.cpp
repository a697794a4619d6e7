/*
 * Answers both kinds of suggestion from a fixed list of payees; lowered_ runs parallel to payees_,
 * so one index serves both.
 */
#include "app/editor/payee_suggestions.h"

#include "core/support/blank_text.h"
#include "core/support/unicode_text.h"

namespace coffer {

PayeeSuggestions::PayeeSuggestions(std::vector<Payee> payees) : payees_(std::move(payees)) {
  lowered_.reserve(payees_.size());
  for (std::size_t i = 0; i < payees_.size(); ++i) {
    lowered_.push_back(text::lowerCased(payees_[i].name));
    // try_emplace leaves an existing entry alone, so a repeated id keeps pointing to its first
    // payee.
    firstOfID_.try_emplace(payees_[i].id, i);
  }
}

std::vector<Payee> PayeeSuggestions::recent(std::string_view text,
                                            const std::vector<Uuid>& recentIDs) const {
  std::vector<Payee> found;
  if (!text::trimmedBlanks(text).empty()) return found;
  for (const Uuid& id : recentIDs) {
    const auto at = firstOfID_.find(id);
    // Ids without a payee are skipped, and the order of recentIDs is kept.
    if (at != firstOfID_.end()) found.push_back(payees_[at->second]);
  }
  return found;
}

std::vector<Payee> PayeeSuggestions::matches(std::string_view text) const {
  std::vector<Payee> found;
  const std::string query = text::lowerCased(text::trimmedBlanks(text));
  if (text::characterCount(query) < kShortestQuery) return found;
  for (std::size_t i = 0; i < payees_.size() && found.size() < kMatchLimit; ++i) {
    const std::string& name = lowered_[i];
    // With "market" typed, "supermarket" is found but a payee named exactly "Market" is not, as
    // there is nothing left to complete.
    if (name != query && name.find(query) != std::string::npos) found.push_back(payees_[i]);
  }
  return found;
}

}  // namespace coffer
