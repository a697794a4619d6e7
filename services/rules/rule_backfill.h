// Applying the rules to the transactions already stored: "Apply rules to
// existing transactions".
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/repositories/product_repository.h"
#include "core/repositories/rule_repository.h"
#include "core/repositories/transaction_repository.h"
#include "core/rules/rule.h"
#include "core/support/uuid.h"

namespace coffer {

struct RuleBackfill {
  RuleBackfill() = delete;

  struct Outcome {
    // Transactions stored with a rule's changes.
    std::int64_t changed = 0;
    // Transactions a rule would have changed that were left as they were.
    std::int64_t skipped = 0;
    // Of the changed ones, those whose own changes were stored but whose
    // rule tags could not be set. When a rule only adds tags and they
    // cannot be set, the transaction counts as skipped instead.
    std::int64_t tagsFailed = 0;

    friend bool operator==(const Outcome&, const Outcome&) = default;
  };

  // Visits every transaction not in the trash, newest first, and stores
  // what the first matching rule changes. A transaction that already
  // carries the rule's effect (its tags compared ignoring case) is not
  // written or counted. Reconciled and itemised transactions whose
  // categories a rule would change are skipped. Refusals and failed reads
  // are counted, a failed read of the ledger giving zero counts; a failure of
  // the storage itself (CofferDBError::isOutsideFailure: busy, disk full,
  // ...) throws, and what was stored before it stays. Transactions
  // are read and stored in chunks: one read of tags and of receipt lines and
  // one write per chunk, each transaction stored on its own only when the
  // chunk's write is refused; tags are set one transaction at a time.
  static Outcome run(const std::vector<Rule>& rules, TransactionRepository& transactions,
                     ReceiptLineRepository& receiptLines, TagRepository& tags,
                     const std::unordered_map<Uuid, std::string>& payeeNames);
};

}  // namespace coffer
