// The app model's area of what repeats: commitments (scheduled
// transactions), the subscriptions found in the ledger with the payees that
// recur, and the rules that file transactions with their suggestions.
#pragma once

#include <QObject>
#include <set>
#include <vector>

#include "app/model/store_area.h"
#include "core/rules/rule.h"
#include "core/rules/rule_suggestion.h"
#include "core/rules/scheduled_transaction.h"
#include "core/rules/subscription_candidate.h"
#include "core/support/uuid.h"

namespace coffer {

enum class CommitmentsChange { schedules, subscriptions, recurrentPayees, rules, ruleSuggestions };

class CommitmentsArea final : public QObject {
  Q_OBJECT

 public:
  using Change = CommitmentsChange;

  COFFER_AREA_FIELD(std::vector<ScheduledTransaction>, schedules, setSchedules)
  COFFER_AREA_FIELD(std::vector<SubscriptionCandidate>, subscriptions, setSubscriptions)
  COFFER_AREA_FIELD(std::set<Uuid>, recurrentPayees, setRecurrentPayees)
  COFFER_AREA_FIELD(std::vector<Rule>, rules, setRules)
  COFFER_AREA_FIELD(std::vector<RuleSuggestion>, ruleSuggestions, setRuleSuggestions)

 signals:
  void changed(coffer::CommitmentsChange change);
};

}  // namespace coffer
