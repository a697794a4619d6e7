/*
 * Lower-cases the searchable texts of the rows once at construction, then answers each query by
 * plain substring search over them. The two vectors run in parallel: position i in one is the same
 * row in the other, and these positions are what callers get back.
 */
#include "app/ledger/join_partners.h"

#include "core/support/unicode_text.h"

namespace coffer {

JoinPartnerIndex::JoinPartnerIndex(std::vector<TransactionRowItem> rows) : rows_(std::move(rows)) {
  folded_.reserve(rows_.size());
  for (const TransactionRowItem& row : rows_) {
    Folded folded{
        text::lowerCased(row.payee), text::lowerCased(row.category), {}, row.memo.has_value()};
    if (row.memo) folded.memo = text::lowerCased(*row.memo);
    folded_.push_back(std::move(folded));
  }
}

std::vector<std::size_t> JoinPartnerIndex::candidates(const Uuid& anchor,
                                                      std::string_view query) const {
  const std::string needle = text::lowerCased(query);
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const TransactionRowItem& row = rows_[i];
    if (row.id == anchor || row.isTransfer || row.status == TransactionStatus::reconciled) continue;
    // An empty query skips the text test, so each row that passed the checks above is found, with
    // or without a memo.
    if (!needle.empty()) {
      const Folded& f = folded_[i];
      const bool matches = f.payee.find(needle) != std::string::npos ||
                           f.category.find(needle) != std::string::npos ||
                           (f.hasMemo && f.memo.find(needle) != std::string::npos);
      if (!matches) continue;
    }
    found.push_back(i);
  }
  return found;
}

}  // namespace coffer
