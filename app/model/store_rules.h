// The app model's rule writes and rule suggestions. Kept by CofferStore,
// which each operation runs through.
#pragma once

#include <QFuture>
#include <optional>
#include <vector>

#include "app/model/app_environment.h"
#include "app/model/categories_area.h"
#include "core/rules/rule.h"
#include "core/rules/rule_suggestion.h"
#include "core/support/uuid.h"
#include "services/receipts/transaction_saving.h"
#include "services/rules/rule_backfill.h"

namespace coffer {

class CofferStore;

class StoreRules {
 public:
  explicit StoreRules(CofferStore& store) noexcept : store_(store) {}
  StoreRules(const StoreRules&) = delete;
  StoreRules& operator=(const StoreRules&) = delete;

  // Rules and rule suggestions.
  QFuture<void> saveRule(Rule rule);
  // The same, answering whether the rule was stored (a failure has been
  // reported by then).
  QFuture<bool> storeRule(Rule rule);
  QFuture<void> deleteRule(Uuid ruleID);
  // Stores the priorities 0, 1, 2… down `ordered` in one write, only for the
  // rules whose priority differs; a failure is reported and stores none.
  QFuture<void> reorderRules(std::vector<Rule> ordered);
  QFuture<RuleBackfill::Outcome> applyRulesToExistingTransactions();
  QFuture<void> loadRuleSuggestions(AppEnvironment environment, CategoriesArea::NameMap payeeNames);
  std::optional<Rule> ruleForSuggestion(const RuleSuggestion& suggestion) const;
  QFuture<void> acceptRuleSuggestion(RuleSuggestion suggestion);
  QFuture<void> declineRuleSuggestion(RuleSuggestion suggestion);

 private:
  CofferStore& store_;
};

}  // namespace coffer
