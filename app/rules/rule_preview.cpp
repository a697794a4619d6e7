/*
 * Narrows the ledger's rows to candidates once in `setRows()`, then runs each rule passed to
 * `matching()` against those prepared subjects.
 */
#include "app/rules/rule_preview.h"

#include <algorithm>

namespace coffer {

void RulePreview::setRows(const std::vector<TransactionRowItem>& rows) {
  candidates_.clear();
  for (const TransactionRowItem& row : rows) {
    if (row.isTransfer || row.categoryIDs.size() > 1 || row.status == TransactionStatus::reconciled)
      continue;
    RuleSubject subject{
        .payeeName = row.payeeID ? std::optional<std::string>(row.payee) : std::nullopt,
        .memo = row.memo,
        // Without an account no account condition may match.
        .accountID = row.accountIDs.empty() ? Uuid::random() : *row.accountIDs.begin(),
        .amount = row.amount};
    candidates_.push_back({row, ComparedSubject::of(subject)});
  }
}

RulePreview::Matches RulePreview::matching(const Rule& rule, std::size_t kept) const {
  Matches matches;
  // An empty list would pass `all_of`, so it is ruled out separately.
  if (rule.conditions.empty() ||
      !std::all_of(rule.conditions.begin(), rule.conditions.end(),
                   [](const RuleCondition& condition) { return condition.isCoherent(); }))
    return matches;
  const SingleRuleMatcher matcher(rule);
  for (const Candidate& candidate : candidates_) {
    if (!matcher.matches(candidate.subject)) continue;
    // Every match is counted, but only the first `kept` rows are copied: 12 matches with `kept` at
    // 5 give a count of 12 and five rows.
    ++matches.count;
    if (matches.first.size() < kept) matches.first.push_back(candidate.row);
  }
  return matches;
}

}  // namespace coffer
