// The typed payload of an answer: one case per kind of facts, from which the
// screens phrase their sentences and cards. Plain statistics answers carry
// their rows and totals in the answer itself, and help answers carry nothing.
#pragma once

#include <type_traits>
#include <utility>
#include <variant>

#include "core/assistant/balance_facts.h"
#include "core/assistant/commitment_facts.h"
#include "core/assistant/ledger_facts.h"
#include "core/assistant/movement_facts.h"
#include "core/assistant/price_facts.h"

namespace coffer {

struct AssistantFactsCases {
  // The rows and totals of the answer are the payload.
  struct Statistics {
    friend bool operator==(const Statistics&, const Statistics&) = default;
  };
  // Nothing is read.
  struct Help {
    friend bool operator==(const Help&, const Help&) = default;
  };
};

class AssistantFacts : public AssistantFactsCases {
 public:
  // In declared order; movements answers both the movements and the search
  // requests.
  using Case =
      std::variant<AssistantShare, AssistantRate, AssistantTypicalMonth, AssistantChanges,
                   AssistantPlaces, AssistantMovements, AssistantWhen, AssistantBalances,
                   AssistantBudget, AssistantCommitments, AssistantSubscriptions, AssistantPrice,
                   AssistantBasket, AssistantProductChanges, AssistantQuantities, AssistantFlow,
                   AssistantProjection, AssistantAlerts, AssistantUsual, AssistantReceipts,
                   AssistantLedgerFacts, Statistics, Help, AssistantShopRanking>;

  template <class C>
  requires(std::is_constructible_v<Case, C>) AssistantFacts(C factsCase)
      : case_(std::move(factsCase)) {}  // NOLINT: a payload is its facts

  const Case& factsCase() const noexcept { return case_; }
  template <class C>
  bool is() const noexcept {
    return std::holds_alternative<C>(case_);
  }
  template <class C>
  const C* get() const noexcept {
    return std::get_if<C>(&case_);
  }

 private:
  Case case_;
};

}  // namespace coffer
