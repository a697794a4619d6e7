// The rule editor's preview without a widget: the ledger rows a rule would
// match. The rows are prepared once (the ones a rule may change, their
// texts lower-cased), so each keystroke only compares.
#pragma once

#include <cstddef>
#include <vector>

#include "app/kit/transaction_row_item.h"
#include "core/rules/rule.h"
#include "core/rules/rules_engine.h"

namespace coffer {

class RulePreview {
 public:
  struct Matches {
    std::size_t count = 0;
    // The first matches, in the order of the rows.
    std::vector<TransactionRowItem> first;
  };

  // Keeps the candidates among `rows`, in their order: no transfer, at most
  // one category, not reconciled.
  void setRows(const std::vector<TransactionRowItem>& rows);
  std::size_t candidateCount() const noexcept { return candidates_.size(); }

  // The candidates `rule` matches (none while it has no condition or an
  // unfinished one), the first `kept` of them copied. Whether the rule is on
  // and what it does play no part.
  Matches matching(const Rule& rule, std::size_t kept = 5) const;

 private:
  struct Candidate {
    TransactionRowItem row;
    ComparedSubject subject;
  };
  std::vector<Candidate> candidates_;
};

}  // namespace coffer
