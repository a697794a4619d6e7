/*
 * Derives fingerprints from ledger transactions, counts a plan's candidates by their flags, and
 * trims text for the readers.
 */
#include "services/importexport/import_records.h"

#include <algorithm>

#include "core/support/unicode_text.h"

namespace coffer {

std::vector<ImportFingerprint> ImportFingerprint::fingerprints(
    const std::vector<LedgerTransaction>& transactions, const Uuid& accountID) {
  std::vector<ImportFingerprint> result;
  for (const auto& transaction : transactions) {
    // A transaction that gives no amount for this account leaves no fingerprint, so the result can
    // be shorter than the input.
    if (auto amount = transaction.amountForAccount(accountID)) {
      result.push_back({transaction.date, *amount});
    }
  }
  return result;
}

std::int64_t ImportPlan::duplicateCount() const {
  return std::count_if(candidates.begin(), candidates.end(),
                       [](const ImportCandidate& c) { return c.isDuplicate; });
}

// Counted afresh at each call, so a change to isSelected shows at once.
std::int64_t ImportPlan::selectedCount() const {
  return std::count_if(candidates.begin(), candidates.end(),
                       [](const ImportCandidate& c) { return c.isSelected; });
}

std::int64_t ImportPlan::totalCount() const {
  return std::count_if(candidates.begin(), candidates.end(),
                       [](const ImportCandidate& c) { return c.isTotal; });
}

std::optional<std::string> nonEmptyTrimmed(std::string_view text) {
  auto trimmed = text::trimmed(text);
  if (trimmed.empty()) return std::nullopt;
  // Returns its own copy, which may outlive the caller's text.
  return std::string(trimmed);
}

}  // namespace coffer
